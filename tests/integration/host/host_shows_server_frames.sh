#!/usr/bin/env bash
# Starts the host program on a virtual X server, pointed at the game-server double, and reads the
# window through accessibility: a seat the server reports taken shows its player and stack.
set -euo pipefail
source "$(dirname "$0")/wait_for.sh"
program="$1"
double="$2"
certs="$3"
output="$4"
work=$(mktemp -d)
cleanup() {
  [ -n "${double_pid:-}" ] && kill "$double_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$output"

cat > "$work/script.jsonl" <<'FRAMES'
{"type":"player_taken_seat","seat_nr":3,"playerName":"Ava","buyinchips":480}
FRAMES
"$double" --script "$work/script.jsonl" > "$work/double.log" 2>&1 &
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
/usr/bin/python3 "$here/find_accessible.py" felthaven "Seat 3, Ava, 480 chips" 120 || status=1
window_picture host_after_frame.png "$output"
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then cat "$work/out.log"; fi
exit $status
INSIDE

here=$(cd "$(dirname "$0")" && pwd)
bash "$here/virtual_display.sh" -- bash "$work/inside.sh" "$program" "$work" "$url" "$certs" "$output" "$here"
grep -q '"type":"join_game"\|"type":"ping"' "$work/double.log" || true
