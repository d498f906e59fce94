#!/usr/bin/env bash
# The real program on a virtual X server, driven through accessibility alone: the user takes the open
# seat of a private game the game-server double holds; the double deals a hand in which the user is
# first to act facing the big blind of 20 with 500 chips; the user sets the raise with the "Raise to"
# slider's accessible actions and sends it. The double hears the raise of the amount the slider told.
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
program="$1"
double="$2"
certs="$3"
output="$4"
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$output"

# Seat 3 is the dealer and first to act: seat 1 posts 10, seat 2 posts 20.
cat > "$work/hand.jsonl" <<'HAND'
{"type":"client_game_start"}
{"type":"current_dealer","seatNr":3}
{"type":"new_round","subtype":"preflop","currentDealerSeatNr":3,"smallBlindSeatNr":1,"smallBlind":10,"bigBlindSeatNr":2,"bigBlind":20,"currentTurnseatNr":3,"currentBetSize":20,"potsize":30,"playersTotal":3,"seatStacks":{"1":490,"2":480,"3":500},"chipsPutInBySeat":{"1":10,"2":20,"3":0}}
{"type":"hole_cards","seatNr":3,"cards":["Ah","Kd"]}
{"type":"players_turn","seatNr":3,"canOnlyCall":false,"currentBet":20,"potsize":30.0,"seatStacks":{"1":490,"2":480,"3":500},"chipsPutInBySeat":{"1":10,"2":20,"3":0}}
HAND
start_game_double "$double" --game 4711XY --seat 1:Ava:500 --seat 2:Bo:500 --script "$work/hand.jsonl" \
  --script-after seat_taken

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; here="$5"; output="$6"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
# From 40 (twice the bet) to 500 in 40 steps of whole chips, 11 or 12 apart: steps 1, 2, 3 and back
# to 2, which is 63 chips.
/usr/bin/python3 "$here/drive_raise.py" felthaven Cyra 4711XY 3 40 1 63 1 2 3 2 || status=1
wait_for 120 log_has "$work/double.log" '"subtype":"raise","amount":63,' || { echo "no raise of 63"; status=1; }
window_picture host_raised_through_accessibility.png "$output"
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then cat "$work/out.log"; fi
exit $status
INSIDE

run_in_session "$work/inside.sh" "$program" "$work" "$double_url" "$certs" "$here" "$output"
