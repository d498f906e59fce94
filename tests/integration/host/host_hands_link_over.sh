#!/usr/bin/env bash
# Later starts of the host program hand over to the first over the user's local socket and end at
# once without a window: one started with an e-mail action link hands the link, which the first takes;
# one started without a link, and one with a link over 4,096 bytes (refused with a line in its log),
# only ask the first to come to the front. One started while the first is stopped says on its
# standard error that the program runs but does not answer, and ends with a non-zero status. No log
# shows the link's code; one program runs throughout.
set -euo pipefail
source "$(dirname "$0")/wait_for.sh"
program="$1"
work=$(mktemp -d)
pids=()
cleanup() {
  # A stopped program takes its SIGTERM only once it goes on.
  for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null || true; kill -TERM "$p" 2>/dev/null || true; done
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
wait_for 120 test -S "$XDG_RUNTIME_DIR/felthaven-links" \
  || { echo "the first start does not listen for links"; cat "$work/first.log"; exit 1; }
echo "socket mode: $(stat -c %a "$XDG_RUNTIME_DIR/felthaven-links")"

code="SECRETCODE4711"
start=$(date +%s%N)
timeout 120 "$program" "felthaven://auth?mode=verifyEmail&oobCode=$code" >"$work/second.log" 2>&1 && status=0 || status=$?
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
echo "second start ended with $status after $elapsed ms"
[ "$status" -eq 0 ] || { echo "the second start did not end cleanly"; cat "$work/second.log"; exit 1; }
grep -q "handed the link to the program that is already running" "$work/second.log" || { cat "$work/second.log"; exit 1; }

wait_for 120 log_has "$work/first.log" "received a link from another start of the program" \
  || { echo "the first start got no link"; cat "$work/first.log"; exit 1; }
kill -0 "${pids[0]}" || { echo "the first start ended"; exit 1; }

# A start without a link, and one with an over-long link, hand over and end: never a second program.
long_link="felthaven://auth?mode=verifyEmail&oobCode=$(head -c 5000 /dev/zero | tr '\0' 'a')"
handovers=0
for start in "third:" "fourth:$long_link"; do
  name=${start%%:*}
  link=${start#*:}
  args=()
  [ -n "$link" ] && args=("$link")
  timeout 120 "$program" "${args[@]}" >"$work/$name.log" 2>&1 && status=0 || status=$?
  [ "$status" -eq 0 ] || { echo "the $name start did not end cleanly ($status)"; cat "$work/$name.log"; exit 1; }
  grep -q "handed over to the program that is already running" "$work/$name.log" \
    || { echo "the $name start did not hand over"; cat "$work/$name.log"; exit 1; }
  if grep -q "WebSocket\|\[public\]" "$work/$name.log"; then
    echo "the $name start ran as a program of its own"; cat "$work/$name.log"; exit 1
  fi
  handovers=$((handovers + 1))
  asked() { [ "$(grep -c "another start of the program handed over to this one" "$work/first.log" || true)" -ge "$1" ]; }
  wait_for 120 asked "$handovers" || { echo "the first start was not asked to come to the front"; cat "$work/first.log"; exit 1; }
done
grep -q "refused a link of 50[0-9][0-9] bytes (at most 4096)" "$work/fourth.log" \
  || { echo "the over-long link was not refused with a log line"; cat "$work/fourth.log"; exit 1; }
[ "$(grep -c "received a link from another start of the program" "$work/first.log")" -eq 1 ] \
  || { echo "the first start took a link it should not have"; cat "$work/first.log"; exit 1; }
kill -0 "${pids[0]}" || { echo "the first start ended"; exit 1; }
[ -S "$XDG_RUNTIME_DIR/felthaven-links" ] || { echo "the socket was taken away"; exit 1; }

# A later start while the running program does not answer (stopped here; busy would be the same)
# says so on its standard error and ends with a non-zero status, without a window of its own.
kill -STOP "${pids[0]}"
timeout 120 "$program" "felthaven://auth?mode=verifyEmail&oobCode=$code" >"$work/stopped.log" 2>"$work/stopped.err" \
  && status=0 || status=$?
kill -CONT "${pids[0]}"
echo "a start beside the stopped program ended with $status"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || { echo "it did not end with a non-zero status of its own"; cat "$work/stopped.err"; exit 1; }
grep -q "already running for this user but does not answer" "$work/stopped.err" \
  || { echo "it did not say why on its standard error"; cat "$work/stopped.err"; exit 1; }
if grep -q "WebSocket\|\[public\]" "$work/stopped.log" "$work/stopped.err"; then
  echo "the start beside the stopped program ran as a program of its own"; cat "$work/stopped.err"; exit 1
fi
kill -0 "${pids[0]}" || { echo "the first start ended"; exit 1; }

if grep -q "$code" "$work"/*.log "$work"/*.err; then echo "a log shows the link's code"; exit 1; fi
echo "ok"
