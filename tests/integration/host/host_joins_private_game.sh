#!/usr/bin/env bash
# The real program from its launch to a seat at a private game, on a virtual X server, driven through
# accessibility: the game-server double holds a game with two seated players; the user reads the
# desktop shortcut offer's question and answers "Not now", opens the private games, tries to join
# under a name the game has already and is refused, finds the game code still typed, types only
# another name and joins, sees the two players and takes an open seat under the name typed last.
set -euo pipefail
source "$(dirname "$0")/wait_for.sh"
program="$1"
double="$2"
certs="$3"
output="$4"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cleanup() {
  [ -n "${double_pid:-}" ] && kill "$double_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$output"

"$double" --game 4711XY --seat 1:Ava:500 --seat 2:Bo:500 > "$work/double.log" 2>&1 &
double_pid=$!
wait_for 120 log_has "$work/double.log" "^listening on " || true
url=$(sed -n 's/^listening on //p' "$work/double.log" | head -n1)
[ -n "$url" ] || { echo "the game-server double did not start"; cat "$work/double.log"; exit 1; }

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; output="$5"; here="$6"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$here/drive_start_panel.py" felthaven Cyra 4711XY 3 --taken Ava "Seat 1, Ava, 500 chips" \
  "Seat 2, Bo, 500 chips" || status=1
# "Not now" was remembered; no launcher was made.
[ -f "$XDG_CONFIG_HOME/Felthaven/desktop_shortcut_asked" ] || { echo "the offer's answer was not kept"; status=1; }
[ ! -e "$XDG_DATA_HOME/applications/felthaven.desktop" ] || { echo "a launcher was made after Not now"; status=1; }
sleep 0.5
window_picture host_joined_private_game.png "$output"
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then cat "$work/out.log"; fi
exit $status
INSIDE

status=0
bash "$here/virtual_display.sh" -- bash "$work/inside.sh" "$program" "$work" "$url" "$certs" \
  "$output" "$here" || status=$?
# The double heard the refused join, then the join with the name typed after it and the code kept
# from before (never the refused name again), and the seat taken under that name.
grep -q '"type":"join_game","gameCode":"4711XY","playerName":"Ava","reconnect":false' "$work/double.log" \
  || { echo "no join_game for the refused name"; status=1; }
joins=$(grep -o '"type":"join_game"[^}]*' "$work/double.log" || true)
[ "$(printf '%s\n' "$joins" | grep -c .)" -eq 2 ] || { echo "expected two join_game frames: $joins"; status=1; }
printf '%s\n' "$joins" | tail -n1 | grep -q '"gameCode":"4711XY","playerName":"Cyra","reconnect":false' \
  || { echo "the last join_game does not carry the name typed last"; status=1; }
grep -q '"type":"seat_taken","gameCode":"4711XY","playerName":"Cyra","seat_nr":3' "$work/double.log" \
  || { echo "no seat_taken for seat 3"; status=1; }
[ "$status" -eq 0 ] || cat "$work/double.log"
exit $status
