#!/usr/bin/env bash
# The real program, on a virtual X server, against a game server that floods it without end, as
# fast as the network takes the frames, driven through accessibility meanwhile:
#
#   host_answers_during_a_flood.sh start_panel|table PROGRAM DOUBLE CERTS OUTPUT
#
# start_panel: the flood (rounds of a few hundred characters) starts the moment the program
# connects, and the server never answers the join. table: the server answers the join with its
# seats, then floods with frames just under the 1 MiB limit; the user takes a seat.
#
# The window answers every call (the slowest is printed), the join (and the seat request) reach the
# server while the flood runs and the seat comes back in order, the link stays on its one connection
# (reading stops at the bound of what may wait, so the server's sending waits, instead of the link
# being dropped), the log stays within its bound of bytes a second, and the program ends cleanly
# when its window is closed (exit status 0, under LeakSanitizer in the sanitizer build).
set -euo pipefail
source "$(dirname "$0")/game_double_session.sh"
mode="$1"
program="$2"
double="$3"
certs="$4"
output="$5"
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$output"

case "$mode" in
  start_panel) start_game_double "$double" --flood small ;;
  table) start_game_double "$double" --game 4711XY --seat 1:Ava:500 --seat 2:Bo:500 --flood large \
    --flood-after join_game ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
mode="$1"; program="$2"; work="$3"; url="$4"; certs="$5"; output="$6"; here="$7"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="$url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
# Leaks are errors here.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
started=$SECONDS
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
if [ "$mode" = table ]; then
  /usr/bin/python3 "$here/drive_during_flood.py" felthaven "$work/double.log" Cyra 4711XY \
    3 "Seat 1, Ava, 500 chips" "Seat 2, Bo, 500 chips" || status=1
else
  /usr/bin/python3 "$here/drive_during_flood.py" felthaven "$work/double.log" Cyra 4711XY || status=1
fi
grep -q '^flooding$' "$work/double.log" || { echo "the double never flooded"; status=1; }
window_picture "host_during_a_flood_$mode.png" "$output"
# Closed during the flood.
close_window_and_wait "$pid" || status=1
seconds=$((SECONDS - started + 1))
no_sanitizer_report "$work/out.log" || status=1
# The log's bound: a start of 256 KiB, then 16 KiB a second; a little more for what the sanitizers
# and the process write at its end past the log.
bytes=$(stat -c %s "$work/out.log")
bound=$((256 * 1024 + 16 * 1024 * seconds + 64 * 1024))
echo "the log holds $bytes bytes after $seconds s (bound $bound)"
[ "$bytes" -le "$bound" ] || { echo "the log grew past its bound"; status=1; }
if [ "$status" -ne 0 ]; then tail -c 4000 "$work/out.log"; fi
exit $status
INSIDE

run_in_session "$work/inside.sh" "$mode" "$program" "$work" "$double_url" "$certs" "$output" "$here"
connections=$(grep -c '^client connected$' "$work/double.log" || true)
echo "connections: $connections"
[ "$connections" -eq 1 ] || { echo "the link did not stay on one connection"; exit 1; }
