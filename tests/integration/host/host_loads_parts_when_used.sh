#!/usr/bin/env bash
# The real program starts without the libraries of the parts its first screen does not show (Qt
# Charts, Qt Multimedia, GStreamer, and the modules beside app.so that use them; Qt's image
# plug-ins), and loads each part when it is first used: the sound output with the first action sound
# at a private game, the chart with the first results page. What the program has loaded is read
# from its memory map.
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
program="$1"
double="$2"
certs="$3"
here=$(cd "$(dirname "$0")" && pwd)

# A bet at the table once the player has taken a seat: the table plays its sound.
cat > "$work/script.jsonl" <<'FRAMES'
{"type":"raise","allIn":false,"seatNr":1,"amount":40,"chipStack":460,"sb":false,"bb":false,"potsize":40,"currentBet":40}
FRAMES
start_game_double "$double" --game 4711XY --seat 1:Ava:500 --seat 2:Bo:500 \
  --script "$work/script.jsonl" --script-after seat_taken

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; url="$3"; certs="$4"; here="$5"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
"$program" >"$work/out.log" 2>&1 &
pid=$!

# The shared objects the program has mapped that match a pattern.
mapped() { grep -oE "[^/ ]*($1)[^/ ]*\.so[.0-9]*" "/proc/$pid/maps" | sort -u || true; }
is_mapped() { [ -n "$(mapped "$1")" ]; }
loaded() { wait_for 120 is_mapped "$1" || { echo "not loaded: $1"; return 1; }; }
later='libQt6Charts|libQt6Multimedia|libgst|felthaven_chart|felthaven_sound|felthaven_webrtc'

status=0
# The first screen is up: the home table with its start panel and the shortcut offer over it.
/usr/bin/python3 "$here/find_accessible.py" felthaven "Not now" 120 >/dev/null || status=1
at_start=$(mapped "$later")
[ -z "$at_start" ] || { echo "loaded at start: $at_start"; status=1; }
# The first screen's pictures are PNGs, read by Qt itself: no image plug-in (nor the TIFF, WebP,
# MNG, SVG, ... libraries behind them) is loaded for them.
plugins_at_start=$(mapped 'libq(jpeg|tiff|webp|svg|gif|mng|ico|tga|wbmp|icns)|libtiff|libwebp|libmng|libQt6Svg')
[ -z "$plugins_at_start" ] || { echo "image plug-ins loaded at start: $plugins_at_start"; status=1; }
if [ "$status" -eq 0 ]; then
  /usr/bin/python3 "$here/drive_start_panel.py" felthaven Cyra 4711XY 3 "Seat 1, Ava, 500 chips" \
    "Seat 2, Bo, 500 chips" >/dev/null || status=1
  # The bet after the seat was taken played the first sound.
  loaded 'felthaven_sound' && loaded 'libQt6Multimedia' || status=1
  [ -z "$(mapped 'libQt6Charts|felthaven_chart')" ] || { echo "the chart was loaded before it was shown"; status=1; }
  /usr/bin/python3 - "$here" <<'DRIVE' || status=1
import sys
sys.path.insert(0, sys.argv[1])
import drive_start_panel as ui
ui.press("felthaven", "Menu")
ui.press("felthaven", "Leaderboard")
ui.named("felthaven", "Chip stacks and total buyins")
DRIVE
  loaded 'felthaven_chart' && loaded 'libQt6Charts' || status=1
  # Nothing here used the camera.
  [ -z "$(mapped 'libgst|felthaven_webrtc')" ] || { echo "GStreamer was loaded without a camera"; status=1; }
fi
grep -q '\[sfx\] play -> soundFiles2/bet.mp3' "$work/out.log" || { echo "no bet sound was played"; status=1; }
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then cat "$work/out.log"; fi
exit $status
INSIDE

run_in_session "$work/inside.sh" "$program" "$work" "$double_url" "$certs" "$here"
