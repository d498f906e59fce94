#!/usr/bin/env bash
# Builds the Windows runner with mingw-w64 and runs its tests under Wine, in a fresh Wine prefix
# with its own virtual X display. Called by tools/test.sh; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${FELTHAVEN_RUNNER_BUILD:-build-runner}
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

cmake -S runner -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/runner/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j "$jobs"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  # Only what this script started is stopped.
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

export LC_ALL=C.UTF-8
export WINEDEBUG=-all
export WINEARCH=win64
export WINEPREFIX="$work/prefix"
# No Mono or Gecko: the tests need neither, and asking for them would stall the prefix's set-up.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine draws through X: a private virtual display, large enough for a 168-DPI window.
Xvfb -displayfd 3 -screen 0 3000x2000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "test-runner: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "test-runner: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# A fresh prefix, with Wine's virtual desktop: top-level windows live inside one desktop window,
# so that closing a window never waits on a window manager.
mkdir -p "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
cat >"$work/desktop.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="3000x2000"
EOF
wine regedit "$work/desktop.reg" >/dev/null 2>&1
wineserver -k
wineserver -w

# Wine's server, started before the tests and kept alive for the whole run, with its background
# services started here rather than by the first test: a service started by a test would inherit
# that test's output pipe, and CTest would wait for it until the server ends.
wineserver -p
wineboot >/dev/null 2>&1

(cd "$build" && ctest --output-on-failure --timeout 180)
