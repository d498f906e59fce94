#!/usr/bin/env bash
# The real program at a private game whose seat 2 changes hands twice while the game runs, on a
# virtual X server, read through accessibility: once the user has taken a seat, the game-server
# double starts the game, seats Dee with 1000 chips and lets her leave, seats a player with a long
# marked-up name with 1000 chips and removes him, seats Fay with 700 chips, and Ava raises. No chip
# moved between players, so the chip check finds what is in play equal to what was brought and
# logs no error; seat 2 shows Fay with her 700 chips.
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
program="$1"
double="$2"
certs="$3"
output="$4"
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$output"

eve="<b>Eve</b> $(printf 'e%.0s' $(seq 1 300))"
left='"newGameManager":false,"newGameManagerInt":0,"alone":false,"leave":true'
cat > "$work/script.jsonl" <<FRAMES
{"type":"client_game_start"}
{"type":"player_taken_seat","seat_nr":2,"playerName":"Dee","buyinchips":1000}
{"type":"player_left_seat","seat_nr":2,"playerName":"Dee",$left}
{"type":"player_taken_seat","seat_nr":2,"playerName":"$eve","buyinchips":1000}
{"type":"remove_players","seatNrs":[2],"alone":false}
{"type":"player_taken_seat","seat_nr":2,"playerName":"Fay","buyinchips":700}
{"type":"raise","allIn":false,"seatNr":1,"amount":20,"chipStack":480,"sb":false,"bb":false,"potsize":20.0,"currentBet":20,"seatStacks":{"1":480,"2":700,"3":500,"4":500},"chipsPutInBySeat":{"1":20,"2":0,"3":0,"4":0}}
FRAMES
start_game_double "$double" --game 4711XY --seat 1:Ava:500 --seat 4:Bo:500 \
  --script "$work/script.jsonl" --script-after seat_taken

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; here="$5"; output="$6"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$here/drive_start_panel.py" felthaven Cyra 4711XY 3 "Seat 1, Ava, 500 chips" \
  "Seat 4, Bo, 500 chips" || status=1
if [ "$status" -eq 0 ]; then
  /usr/bin/python3 "$here/find_accessible.py" felthaven "Seat 2, Fay, 700 chips" 120 || status=1
  wait_for 120 log_has "$work/out.log" "\[chip-check\] reason=" || { echo "no chip check was logged"; status=1; }
  # What was brought: 500 for each of Ava, Cyra and Bo, and Fay's 700; Dee and the removed player
  # took what they brought.
  grep -q "\[chip-check\] reason=.* expected=2200 .* delta=0" "$work/out.log" \
    || { echo "the chip check does not find the 2200 chips brought"; status=1; }
  if grep -q "\[chip-check\]\[ERROR\]" "$work/out.log"; then echo "the chip check logged an error"; status=1; fi
  window_picture host_seat_changed_hands.png "$output"
fi
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then grep -a "chip-check\|error\|Error" "$work/out.log" | head -40; fi
exit $status
INSIDE

run_in_session "$work/inside.sh" "$program" "$work" "$double_url" "$certs" "$here" "$output"
