#!/usr/bin/env bash
# The real program at a private game of ten players, on a virtual X server, driven through
# accessibility: the user joins, takes the last open seat, and the hand that follows ends in a
# showdown of all ten hands with one winner. The window is then made 853 x 480 and 420 x 800; at each
# size every seat still shows, and a picture of the window is saved for a person to look at.
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
program="$1"
double="$2"
certs="$3"
output="$4"
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$output"

names=(Ava Bo Cyprian Dee Evangeline Fay Gus Hildegard Ivo Jo)
cards=('"Ah","Kd"' '"7c","7s"' '"Qd","Jd"' '"2h","3h"' '"Ts","9s"' '"5c","5d"' '"Kc","Qh"' '"8h","8d"' '"Jc","Tc"'
  '"4s","4d"')
seats=()
stacks=""
hands=""
chips=""
for n in $(seq 1 10); do
  name=${names[$((n - 1))]}
  [ "$n" -eq 1 ] || seats+=(--seat "$n:$name:500")
  # The own seat keeps its 500 chips: the driver finds it by them once it is taken.
  stack=480
  [ "$n" -eq 1 ] && stack=500
  stacks+="\"$n\":$stack,"
  hands+="{\"seatNr\":$n,\"holeCards\":[${cards[$((n - 1))]}]},"
  if [ "$n" -eq 6 ]; then chips+="\"$n\":680,"; else chips+="\"$n\":$stack,"; fi
done
stacks="{${stacks%,}}"
hands="[${hands%,}]"
chips="{${chips%,}}"
cat > "$work/showdown.jsonl" <<JSON
{"type":"client_game_start"}
{"type":"current_dealer","seatNr":1}
{"type":"new_round","subtype":"preflop","currentDealerSeatNr":1,"smallBlindSeatNr":2,"smallBlind":10,"bigBlindSeatNr":3,"bigBlind":20,"currentTurnseatNr":4,"currentBetSize":20,"potsize":30,"playersTotal":10,"seatStacks":$stacks,"chipsPutInBySeat":{}}
{"type":"hole_cards","seatNr":1,"cards":["Ah","Kd"]}
{"type":"board_cards","flop":["Qs","Jh","Tc"],"turn":"9d","river":"2s","street":"river"}
{"type":"showdown_cards","hands":$hands}
{"type":"winners","seatChipsMap":$chips,"winnersNoSplitPot":[6],"MapWinnersSeatNrs":{},"winningsBySeat":{"6":200},"potSize":200,"amount":200,"splitPot":false}
JSON
start_game_double "$double" --game SHOW01 "${seats[@]}" --script "$work/showdown.jsonl" --script-after seat_taken

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; output="$5"; here="$6"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$here/drive_start_panel.py" felthaven Ava SHOW01 1 "Seat 2, Bo, 500 chips" \
  "Seat 10, Jo, 500 chips" || status=1
# The hand ends with seat 6 the winner.
/usr/bin/python3 "$here/wait_showing.py" felthaven "Seat 6, Fay, 680 chips" 120 >/dev/null || status=1
wid=$(xdotool search --onlyvisible --name '^Felthaven$' | tail -n1)
for size in 853x480 420x800; do
  xdotool windowsize --sync "$wid" "${size%x*}" "${size#*x}" || status=1
  for n in 1 2 3 4 5 6 7 8 9 10; do
    /usr/bin/python3 "$here/wait_showing.py" felthaven "Seat $n, " 120 >/dev/null || { echo "seat $n not shown at $size"; status=1; }
  done
  window_picture "host_showdown_$size.png" "$output"
done
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then tail -n 100 "$work/out.log"; fi
exit $status
INSIDE

run_in_session "$work/inside.sh" "$program" "$work" "$double_url" "$certs" "$output" "$here"
