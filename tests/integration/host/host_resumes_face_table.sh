#!/usr/bin/env bash
# The real program started with a stored seat at a six-seat face table: it resumes that table, whose
# camera brings up the WebRTC layer (its module beside app.so, with GStreamer) for the face tiles and
# greets the table.
set -euo pipefail
program="$1"
double="$2"
certs="$3"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cleanup() {
  [ -n "${double_pid:-}" ] && kill "$double_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$double" --game PUB4711 --seat 1:Ava:500 --seat 2:Bo:500 > "$work/double.log" 2>&1 &
double_pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on //p' "$work/double.log" | head -n1)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the game-server double did not start"; cat "$work/double.log"; exit 1; }

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"
unset QT_QPA_PLATFORM
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/Felthaven"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The seat the lobby stored before the program was closed: a six-seat face table, camera off.
cat > "$XDG_CONFIG_HOME/Felthaven/Felthaven.ini" <<'STORE'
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
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
mapped() { grep -oE "[^/ ]*($1)[^/ ]*\.so[.0-9]*" "/proc/$pid/maps" | sort -u || true; }
for part in felthaven_webrtc libgstreamer libgstwebrtc; do
  for _ in $(seq 1 150); do
    [ -n "$(mapped "$part")" ] && break
    sleep 0.2
  done
  [ -n "$(mapped "$part")" ] || { echo "not loaded: $part"; status=1; }
done
for _ in $(seq 1 150); do
  grep -q '"type":"public_cam".*"action":"hello"' "$work/double.log" && break
  sleep 0.2
done
grep -q '"type":"public_cam".*"action":"hello"' "$work/double.log" || { echo "the camera did not greet the table"; status=1; }
kill -TERM "$pid"
wait "$pid" || true
if [ "$status" -ne 0 ]; then cat "$work/out.log"; fi
exit $status
INSIDE

status=0
xvfb-run -a -s "-screen 0 1600x900x24" bash "$work/inside.sh" "$program" "$work" "$url" "$certs" || status=$?
[ "$status" -eq 0 ] || cat "$work/double.log"
exit $status
