#!/usr/bin/env bash
# The real program, on a virtual X server, against a game server that answers a join with a long
# burst of "new_round" frames: told to end while it works the burst off, the program ends between two
# of its frames, not once the frames it has taken in are done.
#
# Every so many rounds the burst holds a "showdown", which the program answers with "auto_showdown":
# the answers in the double's log show how far the program has come. Once the first answer is there,
# the program is told to end (SIGTERM). It may finish the frame it is on, not the thousands queued
# behind it: the double's log shows the connection closed at most two answers after the signal, and
# well before the burst's end. The seconds from SIGTERM to the end are printed.
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
program="$1"
double="$2"
certs="$3"
output="$4"
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$output"

# Long enough that no build works it off between the first answer and the signal; a showdown every
# `spacing` rounds, far more rounds than a program runs between two turns of its event loop.
rounds=50000
spacing=1000
showdowns=$((rounds / spacing))
# Rounds of the two seated players, the dealer's button going back and forth: each round changes what
# the table holds, and every one adds up to the chips the players bought in with.
awk -v n="$rounds" -v spacing="$spacing" 'BEGIN {
  for (i = 0; i < n; ++i) {
    if (i % spacing == 0)
      print "{\"type\":\"showdown\",\"playersInHand\":[1,2],\"potSize\":30,\"splitPot\":false,\"splitPots\":[]}"
    d = 1 + i % 2; o = 3 - d
    printf "{\"type\":\"new_round\",\"subtype\":\"preflop\",\"currentDealerSeatNr\":%d,\"smallBlindSeatNr\":%d,\"smallBlind\":10,\"bigBlindSeatNr\":%d,\"bigBlind\":20,\"currentTurnseatNr\":%d,\"currentBetSize\":20,\"potsize\":30,\"playersTotal\":2,\"seatStacks\":{\"%d\":490,\"%d\":480},\"chipsPutInBySeat\":{\"%d\":10,\"%d\":20}}\n", d, d, o, d, d, o, d, o
  }
}' > "$work/burst.jsonl"
start_game_double "$double" --game 4711XY --seat 1:Ava:500 --seat 2:Bo:500 \
  --script "$work/burst.jsonl" --script-after join_game

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; here="$5"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
answers() { grep -c '"subtype":"auto_showdown"' "$work/double.log" || true; }
"$program" >"$work/out.log" 2>&1 &
pid=$!
/usr/bin/python3 "$here/drive_join.py" felthaven Cyra 4711XY || { kill -KILL "$pid"; exit 1; }
if ! wait_for 240 log_has "$work/double.log" '"subtype":"auto_showdown"'; then
  echo "the program never answered the burst's first showdown"
  kill -KILL "$pid"; tail -n 50 "$work/out.log"; exit 1
fi
answers > "$work/answers_at_signal"
told=$(date +%s.%N)
kill -TERM "$pid"
# Only a program that never ends is stopped; how long it takes is what is measured.
( wait_for 240 program_ended "$pid" || kill -KILL "$pid" ) &
watchdog=$!
code=0
wait "$pid" || code=$?
ended=$(date +%s.%N)
wait "$watchdog" || true
awk -v told="$told" -v ended="$ended" 'BEGIN { printf "seconds from SIGTERM to the end: %.3f\n", ended - told }'
echo "exit status $code"
[ "$code" -eq 0 ] || { echo "the program did not end cleanly"; tail -n 50 "$work/out.log"; exit 1; }
INSIDE

run_in_session "$work/inside.sh" "$program" "$work" "$double_url" "$certs" "$here"
wait_for 120 log_has "$work/double.log" '^client disconnected' || { echo "the double never saw the program go"; exit 1; }
at_signal=$(cat "$work/answers_at_signal")
answered=$(grep -c '"subtype":"auto_showdown"' "$work/double.log" || true)
echo "showdowns answered: $at_signal when told to end, $answered in all, of $showdowns"
[ "$answered" -le $((at_signal + 2)) ] || { echo "the program worked off what it had taken in before it ended"; exit 1; }
[ "$answered" -lt "$showdowns" ] || { echo "the program worked the whole burst off before it ended"; exit 1; }
