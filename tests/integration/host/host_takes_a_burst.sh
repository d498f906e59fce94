#!/usr/bin/env bash
# The real program against a game server that answers a join with a burst of ten thousand
# "joined_game" frames and then two thousand "new_round" frames, on a virtual X server, driven through
# accessibility: the user joins the game the double holds, the window keeps answering, the user takes
# a seat and plays a whole hand from the action panel, and the program ends at once when told to.
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
program="$1"
double="$2"
certs="$3"
output="$4"
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$output"

{
  for _ in $(seq 10000); do
    echo '{"type":"joined_game","playerName":"Cyra","gameCode":"4711XY","reconnect":false}'
  done
  # Rounds of the two seated players before the hand, the dealer's button going back and forth:
  # every one of them changes the table, and none moves a chip.
  awk 'BEGIN {
    for (i = 0; i < 2000; ++i) {
      d = 1 + i % 2; o = 3 - d
      printf "{\"type\":\"new_round\",\"subtype\":\"preflop\",\"currentDealerSeatNr\":%d,\"smallBlindSeatNr\":%d,\"smallBlind\":10,\"bigBlindSeatNr\":%d,\"bigBlind\":20,\"currentTurnseatNr\":%d,\"currentBetSize\":0,\"potsize\":0,\"playersTotal\":2,\"seatStacks\":{\"1\":500,\"2\":500}}\n", d, d, o, d
    }
  }'
} > "$work/burst.jsonl"
start_game_double "$double" --game 4711XY --seat 1:Ava:500 --seat 2:Bo:500 --hand \
  --script "$work/burst.jsonl" --script-after join_game

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; output="$5"; here="$6"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$here/drive_burst_hand.py" felthaven "$work/double.log" Cyra 4711XY 3 4 "Seat 3, Cyra, 540 chips" \
  "Seat 1, Ava, 500 chips" "Seat 2, Bo, 500 chips" || status=1
grep -q '^hand finished$' "$work/double.log" || { echo "the hand did not finish cleanly"; status=1; }
# No frame of the burst made chips appear or vanish: the log holds the chip check's lines, however
# much the burst logged, and none of them is an error.
grep -q '\[chip-check\] reason=' "$work/out.log" || { echo "the log holds no chip-check line"; status=1; }
if grep -q '\[chip-check\]\[ERROR\]' "$work/out.log"; then echo "the chip check found chips out of place"; status=1; fi
echo "resident memory: $(grep VmRSS /proc/$pid/status 2>/dev/null || echo gone)"
window_picture host_after_burst_hand.png "$output"
# Told to end, the program ends at once.
kill -TERM "$pid" 2>/dev/null || true
wait_for 120 bash -c "! kill -0 $pid" || { echo "the program did not end when told to"; kill -KILL "$pid"; status=1; }
wait "$pid" || true
if [ "$status" -ne 0 ]; then tail -n 100 "$work/out.log"; fi
exit $status
INSIDE

run_in_session "$work/inside.sh" "$program" "$work" "$double_url" "$certs" "$output" "$here"
# The join went out once; the burst and the hand reached the client.
[ "$(grep -c '"type":"join_game"' "$work/double.log")" -eq 1 ] || { echo "expected one join_game"; cat "$work/double.log" | grep -v '"type":"ping"' | head -50; exit 1; }
grep -q '"type":"seat_taken","gameCode":"4711XY","playerName":"Cyra","seat_nr":3' "$work/double.log" \
  || { echo "no seat_taken for seat 3"; exit 1; }
