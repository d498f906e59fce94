#!/usr/bin/env bash
# Measures the program's start against a bare Qt window of the same size, side by side in one run
# on one virtual X server: for each, the time from launch until its window is mapped and until its
# first frame is painted, and its resident and private memory once it has settled. The two are
# started in turns, after one warm-up start each that is not counted; the medians are printed last.
#
#   tools/measure_startup.sh [build-dir] [runs]
#
# build-dir defaults to build-release: a release build, for example
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFELTHAVEN_BUILD_TESTS=OFF \
#     -DFELTHAVEN_BUILD_BENCH=OFF
#   cmake --build build-release --target felthaven felthaven_startup_probe felthaven_bare_window
# (felthaven brings app.so and the modules it loads later). runs defaults to 7.
# The program runs with a fresh preference store and a game server that cannot be reached, so it
# shows the private home table with its start panel, as at a first start. Both run on a session bus
# of their own, as on a desktop: without one, the first user of D-Bus would have a bus started for
# it, which costs either program more than its own start.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-release}")
runs=${2:-7}
for f in felthaven data/app.so data/felthaven_chart.so tools/felthaven_startup_probe tools/felthaven_bare_window; do
  [ -e "$build/$f" ] || { echo "missing $build/$f: build it first (see the head of $0)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
build="$1"; runs="$2"; work="$3"
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}"
export FELTHAVEN_GAME_SERVER_URL="wss://127.0.0.1:9/ws"
probe="$build/tools/felthaven_startup_probe"
program() { "$probe" --title Felthaven --size 1280x720 --maps "$work/maps-$1" --log "$work/log-$1" -- "$build/felthaven"; }
bare() { "$probe" --title "Bare Qt window" --size 1280x720 --maps "$work/maps-bare-$1" -- "$build/tools/felthaven_bare_window"; }
program warm >/dev/null
bare warm >/dev/null
for i in $(seq 1 "$runs"); do
  echo "program $(program "$i")"
  echo "bare $(bare "$i")"
done
INSIDE

bash tests/integration/host/virtual_display.sh -- bash "$work/inside.sh" "$build" "$runs" "$work" \
  | tee "$work/results"

python3 - "$work" "$runs" <<'SUMMARY'
import glob, re, statistics, sys
work, runs = sys.argv[1], int(sys.argv[2])
rows = {"program": [], "bare": []}
for line in open(f"{work}/results"):
    kind, rest = line.split(" ", 1)
    rows[kind].append({k: float(v) for k, v in re.findall(r"(\w+)=([-\d.]+)", rest)})
def median(kind, key):
    return statistics.median(r[key] for r in rows[kind])
print(f"\nmedians of {runs} starts each, in one run")
print(f"{'':10}{'mapped ms':>12}{'painted ms':>12}{'resident MB':>14}{'private MB':>13}")
for kind in ("program", "bare"):
    print(f"{kind:10}{median(kind, 'mapped_ms'):12.1f}{median(kind, 'painted_ms'):12.1f}"
          f"{median(kind, 'rss_kb') / 1024:14.1f}{median(kind, 'private_kb') / 1024:13.1f}")
print(f"ratio     {median('program', 'mapped_ms') / median('bare', 'mapped_ms'):12.2f}"
      f"{median('program', 'painted_ms') / median('bare', 'painted_ms'):12.2f}")
libs = set()
for line in open(f"{work}/maps-1"):
    path = line.split()[-1]
    if ".so" in path:
        libs.add(path.rsplit("/", 1)[-1])
bare_libs = set()
for line in open(f"{work}/maps-bare-1"):
    path = line.split()[-1]
    if ".so" in path:
        bare_libs.add(path.rsplit("/", 1)[-1])
print(f"shared objects mapped: program {len(libs)}, bare window {len(bare_libs)}")
heavy = [l for l in sorted(libs) if re.match(r"lib(Qt6(Charts|Multimedia|OpenGL)|gst|pulse|nice)", l)]
print("of which loaded only for later features:", ", ".join(heavy) if heavy else "none")
SUMMARY
