#!/usr/bin/env bash
# The real program started with a stored seat at a six-seat face table: it resumes that table, whose
# camera brings up the WebRTC layer (its module beside app.so, with GStreamer) for the face tiles and
# greets the table.
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
program="$1"
double="$2"
certs="$3"
here=$(cd "$(dirname "$0")" && pwd)

start_game_double "$double" --game PUB4711 --seat 1:Ava:500 --seat 2:Bo:500

# The seat the lobby stored before the program was closed: a six-seat face table, camera off.
mkdir -p "$work/home/.config/Felthaven"
cat > "$work/home/.config/Felthaven/Felthaven.ini" <<'STORE'
[General]
public_mode=true
game_code=PUB4711
playerName=Cyra
alias=Cyra
game_code_received=true
seatTaken=3
public_max_seats=6
public_with_faces=true
public_camera=false
public_small_blind=5
public_buy_in=500
STORE

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; here="$5"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
"$program" >"$work/out.log" 2>&1 &
pid=$!
is_mapped() { grep -qE "[^/ ]*$1[^/ ]*\.so" "/proc/$pid/maps"; }
status=0
for part in felthaven_webrtc libgstreamer libgstwebrtc; do
  wait_for 60 is_mapped "$part" || { echo "not loaded: $part"; status=1; }
done
wait_for 60 log_has "$work/double.log" '"type":"public_cam".*"action":"hello"' \
  || { echo "the camera did not greet the table"; status=1; }
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then cat "$work/out.log"; fi
exit $status
INSIDE

run_in_session "$work/inside.sh" "$program" "$work" "$double_url" "$certs" "$here"
