#!/usr/bin/env bash
# Two starts of the host program: the second one, started with an e-mail action link, hands the link
# to the first over the user's local socket and ends at once without a window; the first one takes
# it. Neither writes the link's code to its log. A start without a link runs on its own.
set -euo pipefail
source "$(dirname "$0")/wait_for.sh"
program="$1"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export FELTHAVEN_GAME_SERVER_URL="wss://127.0.0.1:9/ws"
# No session bus: the sign-in would be kept in the private file.
unset DBUS_SESSION_BUS_ADDRESS

"$program" >"$work/first.log" 2>&1 &
pids+=($!)
wait_for 60 test -S "$XDG_RUNTIME_DIR/felthaven-links" \
  || { echo "the first start does not listen for links"; cat "$work/first.log"; exit 1; }
echo "socket mode: $(stat -c %a "$XDG_RUNTIME_DIR/felthaven-links")"

code="SECRETCODE4711"
start=$(date +%s%N)
timeout 20 "$program" "felthaven://auth?mode=verifyEmail&oobCode=$code" >"$work/second.log" 2>&1 && status=0 || status=$?
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
echo "second start ended with $status after $elapsed ms"
[ "$status" -eq 0 ] || { echo "the second start did not end cleanly"; cat "$work/second.log"; exit 1; }
grep -q "handed the link to the program that is already running" "$work/second.log" || { cat "$work/second.log"; exit 1; }

wait_for 60 log_has "$work/first.log" "received a link from another start of the program" \
  || { echo "the first start got no link"; cat "$work/first.log"; exit 1; }
kill -0 "${pids[0]}" || { echo "the first start ended"; exit 1; }

# A start without a link runs beside the first one and leaves the socket to it.
"$program" >"$work/third.log" 2>&1 &
pids+=($!)
wait_for 60 log_has "$work/third.log" "another start of the program receives the links" \
  || { echo "a start without a link did not find the first"; cat "$work/third.log"; exit 1; }
kill -0 "${pids[1]}" || { echo "a start without a link ended"; cat "$work/third.log"; exit 1; }
[ -S "$XDG_RUNTIME_DIR/felthaven-links" ] || { echo "the socket was taken away"; exit 1; }

if grep -q "$code" "$work"/*.log; then echo "a log shows the link's code"; exit 1; fi
echo "ok"
