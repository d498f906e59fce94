#!/usr/bin/env bash
# Starts the host program on a virtual X server with a game server that cannot be reached, checks
# its window, that it keeps retrying the link, and that it closes at once when asked.
set -euo pipefail
program="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; here="$3"
source "$here/wait_for.sh"
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config"
# A runtime folder of its own: the program hands over to one already running in the same folder.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export FELTHAVEN_GAME_SERVER_URL="wss://127.0.0.1:9/ws"
"$program" >"$work/out.log" 2>&1 &
pid=$!
# Qt may also name its hidden leader window after the program: look for the visible top-level one.
wid=""
geometry=""
for _ in $(seq 1 1200); do
  for candidate in $(xdotool search --onlyvisible --name '^Felthaven$' 2>/dev/null || true); do
    g=$(xdotool getwindowgeometry "$candidate" 2>/dev/null || true)
    if echo "$g" | grep -q "Geometry: 1280x720"; then wid=$candidate; geometry=$g; break; fi
  done
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no visible 1280x720 window named Felthaven appeared"; xdotool search --name '^Felthaven$' getwindowgeometry %@ 2>/dev/null || true; cat "$work/out.log"; exit 1; }
echo "$geometry"
xwd -id "$wid" -silent > "$work/window.xwd" || true
# The link fails and is retried in the background.
retried() { [ "$(grep -c "WebSocket unavailable" "$work/out.log" || true)" -ge 2 ]; }
wait_for 120 retried || { echo "the link was not retried"; cat "$work/out.log"; exit 1; }
echo "link attempts that failed: $(grep -c "WebSocket unavailable" "$work/out.log" || true)"
kill -0 "$pid" || { echo "the program ended by itself"; exit 1; }
# Asked to close, it closes: its event loop was never blocked by the failing link.
kill -TERM "$pid"
ended() { ! kill -0 "$pid" 2>/dev/null; }
if ! wait_for 120 ended; then
  echo "the program did not close when asked"; kill -KILL "$pid"; exit 1
fi
wait "$pid" && status=0 || status=$?
echo "exit status $status"
[ "$status" -eq 0 ]
INSIDE

here=$(cd "$(dirname "$0")" && pwd)
bash "$here/virtual_display.sh" -- bash "$work/inside.sh" "$program" "$work" "$here"
