#!/usr/bin/env bash
# Starts the host program on a virtual X server, pointed at the game-server double, and reads the
# window through accessibility: a seat the server reports taken shows its player and stack.
set -euo pipefail
source "$(dirname "$0")/wait_for.sh"
program="$1"
double="$2"
certs="$3"
output="$4"
work=$(mktemp -d)
cleanup() {
  [ -n "${double_pid:-}" ] && kill "$double_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$output"

cat > "$work/script.jsonl" <<'FRAMES'
{"type":"player_taken_seat","seat_nr":3,"playerName":"Ava","buyinchips":480}
FRAMES
"$double" --script "$work/script.jsonl" > "$work/double.log" 2>&1 &
double_pid=$!
wait_for 60 log_has "$work/double.log" "^listening on " || true
url=$(sed -n 's/^listening on //p' "$work/double.log" | head -n1)
[ -n "$url" ] || { echo "the game-server double did not start"; cat "$work/double.log"; exit 1; }

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; output="$5"; here="$6"
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config"
# A runtime folder of its own: the program hands over to one already running in the same folder.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && { launcher=$candidate; break; }
done
[ -n "$launcher" ] || { echo "no AT-SPI bus launcher"; exit 1; }
"$launcher" --launch-immediately &
source "$here/wait_for.sh"
wait_for_accessibility_bus || { echo "the accessibility bus did not start"; exit 1; }
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$here/find_accessible.py" felthaven "Seat 3, Ava, 480 chips" 30 || status=1
wid=$(xdotool search --onlyvisible --name '^Felthaven$' 2>/dev/null | tail -n1 || true)
if [ -n "$wid" ]; then
  xwd -id "$wid" -silent > "$work/window.xwd" && /usr/bin/convert "$work/window.xwd" "$output/host_after_frame.png" || true
fi
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then cat "$work/out.log"; fi
exit $status
INSIDE

here=$(cd "$(dirname "$0")" && pwd)
xvfb-run -a -s "-screen 0 1600x900x24" dbus-run-session -- bash "$work/inside.sh" "$program" "$work" "$url" "$certs" "$output" "$here"
grep -q '"type":"join_game"\|"type":"ping"' "$work/double.log" || true
