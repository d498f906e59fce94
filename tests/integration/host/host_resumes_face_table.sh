#!/usr/bin/env bash
# The real program started with a stored seat at a six-seat face table: it resumes that table, whose
# camera brings up the WebRTC layer (its module beside app.so, with GStreamer) for the face tiles and
# greets the table. A bet plays its sound (the sound output's module is loaded), and another
# player's profile sheet is open, its look-up still on its way (the account service takes the
# connection and never answers), when the window is closed. With leak checking on, the program
# frees everything it made: it ends with status 0 and no sanitizer report.
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
program="$1"
double="$2"
certs="$3"
here=$(cd "$(dirname "$0")" && pwd)

# A bet at the table once the camera has greeted it.
cat > "$work/script.jsonl" <<'FRAMES'
{"type":"raise","allIn":false,"seatNr":1,"amount":40,"chipStack":460,"sb":false,"bb":false,"potsize":40,"currentBet":40}
FRAMES
start_game_double "$double" --game PUB4711 --seat 1:Ava:500 --seat 2:Bo:500 \
  --script "$work/script.jsonl" --script-after public_cam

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
# An account service that takes connections and never answers them.
/usr/bin/python3 - > "$work/holder.port" <<'HOLD' &
import socket
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
held = []
while True:
    held.append(server.accept()[0])
HOLD
holder=$!
trap 'kill $holder 2>/dev/null || true' EXIT
wait_for 120 test -s "$work/holder.port" || { echo "the account service stand-in did not start"; exit 1; }
export FELTHAVEN_ACCOUNT_BASE_URL="https://127.0.0.1:$(cat "$work/holder.port")"
export FIREBASE_AUTH_EMULATOR_HOST="127.0.0.1:9"
# Leaks are errors here (the other tests leave them out).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
"$program" >"$work/out.log" 2>&1 &
pid=$!
is_mapped() { grep -qE "[^/ ]*$1[^/ ]*\.so" "/proc/$pid/maps"; }
status=0
for part in felthaven_webrtc libgstreamer libgstwebrtc felthaven_sound; do
  wait_for 120 is_mapped "$part" || { echo "not loaded: $part"; status=1; }
done
wait_for 120 log_has "$work/double.log" '"type":"public_cam".*"action":"hello"' \
  || { echo "the camera did not greet the table"; status=1; }
wait_for 120 log_has "$work/out.log" '\[sfx\] play -> soundFiles2/bet.mp3' || { echo "no bet sound was played"; status=1; }
if [ "$status" -eq 0 ]; then
  /usr/bin/python3 - "$here" <<'DRIVE' || status=1
import sys
sys.path.insert(0, sys.argv[1])
import drive_start_panel as ui

# The desktop shortcut offer comes first; the table under it is not reached while it is open.
ui.press("felthaven", "Not now")
seat = ui.wait_for("felthaven", lambda node, name: name.startswith("Seat 1, Ava") and ui.enabled(node),
                   "'Seat 1, Ava', enabled")
action = seat.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
if "Open profile" not in names:
    print("%r offers %s" % (seat.name, names), file=sys.stderr)
    sys.exit(1)
action.doAction(names.index("Open profile"))
print("sees %r" % ui.named("felthaven", "Player profile").name)
DRIVE
fi
close_window_and_wait "$pid" || status=1
no_sanitizer_report "$work/out.log" || status=1
if [ "$status" -ne 0 ]; then tail -n 60 "$work/out.log"; fi
exit $status
INSIDE

run_in_session "$work/inside.sh" "$program" "$work" "$double_url" "$certs" "$here"
