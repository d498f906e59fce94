#!/usr/bin/env bash
# The real program, on a virtual X server, against a game server that answers the join with a flood
# of long "new_round" frames, more text than the program lets wait, and then closes the connection.
# The close is read only once the program has worked off thousands of the frames, each of which makes
# the program log; the log still holds the line of the drop and the chip check's lines (and says how
# many lines it left out), and the program rejoins on the connection that comes back.
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
program="$1"
double="$2"
certs="$3"
here=$(cd "$(dirname "$0")" && pwd)

# 16,000 frames of about 3,000 characters: some 94 MiB in the program's memory, over the 64 MiB it
# lets wait, so that the reading stops and the close stays behind the rest with the server.
rounds=16000
awk -v n="$rounds" 'BEGIN {
  pad = sprintf("%2900s", ""); gsub(/ /, "p", pad)
  for (i = 0; i < n; ++i) {
    d = 1 + i % 2; o = 3 - d
    printf "{\"type\":\"new_round\",\"subtype\":\"preflop\",\"currentDealerSeatNr\":%d,\"smallBlindSeatNr\":%d,\"smallBlind\":10,\"bigBlindSeatNr\":%d,\"bigBlind\":20,\"currentTurnseatNr\":%d,\"currentBetSize\":20,\"potsize\":30,\"playersTotal\":2,\"seatStacks\":{\"%d\":490,\"%d\":480},\"chipsPutInBySeat\":{\"%d\":10,\"%d\":20},\"pad\":\"%s\"}\n", d, d, o, d, d, o, d, o, pad
  }
}' > "$work/burst.jsonl"
start_game_double "$double" --game 4711XY --seat 1:Ava:500 --seat 2:Bo:500 --hand \
  --script "$work/burst.jsonl" --script-after join_game --close-after-script

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; here="$5"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$here/drive_join.py" felthaven Cyra 4711XY || status=1
# The rejoin goes out once the flood has been worked off, on the connection that came back.
if [ "$status" -eq 0 ] && ! wait_for 600 log_has "$work/double.log" '"type":"join_game".*"reconnect":true'; then
  echo "the program never rejoined after the drop"
  status=1
fi
kill -TERM "$pid" 2>/dev/null || true
( wait_for 120 program_ended "$pid" || kill -KILL "$pid" ) &
watchdog=$!
wait "$pid" || true
wait "$watchdog" || true
# The flood was more than the log writes: lines were left out.
grep -q 'lines left out' "$work/out.log" || { echo "the flood left no line out of the log"; status=1; }
grep -q 'WebSocket unavailable: Connection closed unexpectedly' "$work/out.log" \
  || { echo "the log holds no line of the drop"; status=1; }
grep -q '\[chip-check\] reason=' "$work/out.log" || { echo "the log holds no chip-check line"; status=1; }
if grep -q '\[chip-check\]\[ERROR\]' "$work/out.log"; then echo "the chip check found chips out of place"; status=1; fi
if [ "$status" -ne 0 ]; then grep -a -v 'felthaven.server' "$work/out.log" | tail -n 60; fi
exit $status
INSIDE

run_in_session "$work/inside.sh" "$program" "$work" "$double_url" "$certs" "$here"
grep -q '^closed after the script$' "$work/double.log" || { echo "the double never closed the connection"; exit 1; }
