#!/usr/bin/env bash
# The real program, on a virtual X server, against a game server that answers the join with a long
# burst of "new_round" frames and then closes the connection. Most of the burst still waits its turn
# when the link comes back two seconds later: the program works it off in order, then sends its
# rejoin, once; the user takes a seat through accessibility and plays a whole hand, and the program
# ends cleanly when told to (exit status 0, under LeakSanitizer in the sanitizer build).
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
program="$1"
double="$2"
certs="$3"
output="$4"
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$output"

rounds=60000
# Rounds of the two seated players, the dealer's button going back and forth: each one changes what
# the table holds, and every one adds up to the chips the players bought in with.
awk -v n="$rounds" 'BEGIN {
  for (i = 0; i < n; ++i) {
    d = 1 + i % 2; o = 3 - d
    printf "{\"type\":\"new_round\",\"subtype\":\"preflop\",\"currentDealerSeatNr\":%d,\"smallBlindSeatNr\":%d,\"smallBlind\":10,\"bigBlindSeatNr\":%d,\"bigBlind\":20,\"currentTurnseatNr\":%d,\"currentBetSize\":20,\"potsize\":30,\"playersTotal\":2,\"seatStacks\":{\"%d\":490,\"%d\":480},\"chipsPutInBySeat\":{\"%d\":10,\"%d\":20}}\n", d, d, o, d, d, o, d, o
  }
}' > "$work/burst.jsonl"
start_game_double "$double" --game 4711XY --seat 1:Ava:500 --seat 2:Bo:500 --hand \
  --script "$work/burst.jsonl" --script-after join_game --close-after-script

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; output="$5"; here="$6"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
# Leaks are errors here.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
# The seats are taken once the rejoin is answered: the burst has been worked off by then. Working it
# off takes a while in the sanitizer build on a busy machine: the wait goes on while the program logs
# the frames it works off.
/usr/bin/python3 "$here/drive_burst_hand.py" --before-seat '"reconnect":true' --working-log "$work/out.log" \
  felthaven "$work/double.log" Cyra \
  4711XY 3 4 "Seat 3, Cyra, 540 chips" "Seat 1, Ava, 500 chips" "Seat 2, Bo, 500 chips" || status=1
grep -q '^hand finished$' "$work/double.log" || { echo "the hand did not finish cleanly"; status=1; }
# However much the burst logged, the log holds the drop behind it and the chip check's lines, so that
# the absence of an error below says something.
grep -q 'WebSocket unavailable: Connection closed unexpectedly' "$work/out.log" \
  || { echo "the log holds no line of the drop"; status=1; }
grep -q '\[chip-check\] reason=' "$work/out.log" || { echo "the log holds no chip-check line"; status=1; }
if grep -q '\[chip-check\]\[ERROR\]' "$work/out.log"; then echo "the chip check found chips out of place"; status=1; fi
window_picture host_after_burst_and_rejoin.png "$output"
kill -TERM "$pid" 2>/dev/null || true
( wait_for 120 program_ended "$pid" || kill -KILL "$pid" ) &
watchdog=$!
code=0
wait "$pid" || code=$?
wait "$watchdog" || true
echo "exit status $code"
[ "$code" -eq 0 ] || { echo "the program did not end cleanly"; status=1; }
no_sanitizer_report "$work/out.log" || status=1
if [ "$status" -ne 0 ]; then tail -n 100 "$work/out.log"; fi
exit $status
INSIDE

run_in_session "$work/inside.sh" "$program" "$work" "$double_url" "$certs" "$output" "$here"
grep -q '^closed after the script$' "$work/double.log" || { echo "the double never closed the connection"; exit 1; }
# One join, then one rejoin on the connection that came back.
joins=$(grep -c '"type":"join_game".*"reconnect":false' "$work/double.log" || true)
rejoins=$(grep -c '"type":"join_game".*"reconnect":true' "$work/double.log" || true)
echo "joins: $joins, rejoins: $rejoins"
[ "$joins" -eq 1 ] && [ "$rejoins" -eq 1 ] || { echo "expected one join and one rejoin"; exit 1; }
grep -q '"type":"seat_taken","gameCode":"4711XY","playerName":"Cyra","seat_nr":3' "$work/double.log" \
  || { echo "no seat_taken for seat 3"; exit 1; }
