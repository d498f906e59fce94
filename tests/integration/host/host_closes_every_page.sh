#!/usr/bin/env bash
# Closing the window from the pages that keep work under way, in the real program on a virtual X
# server with leak checking on: each start is closed (SIGTERM closes the window the way its close
# button does) on one page, and must free everything it made: exit status 0, no sanitizer report
# (but for the libraries' own allocations in leak_suppressions.txt).
#   game status   a private game's "Game status" with its chip-stack chart, joined after a visit to
#                 the public lobby;
#   public table  a six-seat face table entered from the public lobby, the camera shared, another
#                 player's camera greeting it and offered a connection;
#   own profile   the own profile page, opened from a ten-seat table entered from the lobby, after
#                 the keyboard focus came back to what opened another player's profile, "Leave
#                 game?" and the own profile page as each closed.
# A player whose sign-in was kept (the sign-in emulator) plays against the game-server double (it is
# also the lobby) and the account-service double; each table's chips go back once.
#   host_closes_every_page.sh PROGRAM GAME_DOUBLE ACCOUNT_DOUBLE CERT_DIR EMULATOR_STATE OUTPUT
set -euo pipefail
source "$(dirname "$0")/wait_for.sh"
program="$1"; game_double="$2"; account_double="$3"; certs="$4"; emulator_state="$5"; output="$6"
here=$(cd "$(dirname "$0")" && pwd)
[ -s "$emulator_state/host" ] || { echo "the sign-in emulator is not running"; exit 77; }
emulator=$(cat "$emulator_state/host")
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$output"

# One game, PUBPAGES: a private game to join with its code, and the lobby's table (seat 5). Each
# start of the double writes a log of its own: a log used before could still show the address of the
# double before it until the new one has truncated it. More arguments go to the double as they are.
start_double() {
  local size=$1
  game_log="$work/game-$2.log"
  shift 2
  "$game_double" --game PUBPAGES --seat 1:Ava:500 --seat 3:Bo:500 --lobby "5:$size" "$@" > "$game_log" 2>&1 &
  game_pid=$!
  pids+=($game_pid)
  wait_for 120 log_has "$game_log" '^listening on ' || { echo "the game-server double did not start"; cat "$game_log"; exit 1; }
  game_url=$(sed -n 's/^listening on //p' "$game_log" | head -n1)
}
"$account_double" > "$work/account.log" 2>&1 &
pids+=($!)
wait_for 120 log_has "$work/account.log" '^FELTHAVEN_ACCOUNT_BASE_URL=' || { echo "the account double did not start"; cat "$work/account.log"; exit 1; }
account_url=$(sed -n 's/^FELTHAVEN_ACCOUNT_BASE_URL=//p' "$work/account.log" | head -n1)
read -r uid refresh < <(/usr/bin/python3 "$here/emulator_user.py" "$emulator" "cyra.$$.$RANDOM@example.com" "secret-pass-1")

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; run="$2"; drive="$3"; output="$4"; here="$5"; name="$6"; game_log="$7"
source "$here/user_session.sh" "$run"
# Leaks are errors here (the other tests leave them out), but for the libraries' own allocations
# listed in the suppressions; FULL_STACKS unwinds every allocation whole, so that those can be told
# apart from the program's.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${FULL_STACKS:+:fast_unwind_on_malloc=0:malloc_context_size=10}"
export LSAN_OPTIONS="suppressions=$here/leak_suppressions.txt"
"$program" > "$run/out.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$drive" "$here" "$game_log" || status=1
[ "$status" -eq 0 ] && window_picture "host_closes_from_$name.png" "$output"
close_window_and_wait "$pid" || status=1
exit $status
INSIDE

export FELTHAVEN_ACCOUNT_BASE_URL="$account_url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
export FIREBASE_AUTH_EMULATOR_HOST="$emulator"
status=0

# A start of the program by the player with the kept sign-in, driven by the Python steps on its
# standard input and closed on the page they end on. The game-server double holds a table of SIZE;
# the account service is to see CASHOUTS cash-outs, each of the chips the lobby bought in with.
close_from() {
  local name=$1 size=$2 expected=$3 run="$work/$1"
  shift 3
  mkdir -p "$run/home/.config/Felthaven" && mkdir -m 700 -p "$run/home/.local/share/Felthaven"
  ( umask 077; printf '{"cloud_auth_refresh_token":"%s"}' "$refresh" > "$run/home/.local/share/Felthaven/secrets.json" )
  { printf 'import sys, time\nsys.path.insert(0, sys.argv[1])\nimport drive_start_panel as ui\nui.press("felthaven", "Not now")\n'; cat; } > "$run/drive.py"
  start_double "$size" "$name" "$@"
  local before result=0 cashouts bought
  before=$(grep -c "^POST /api/wallet/$uid/cashout" "$work/account.log" || true)
  FELTHAVEN_GAME_SERVER_URL="$game_url" bash "$here/virtual_display.sh" -- \
    bash "$work/inside.sh" "$program" "$run" "$run/drive.py" "$output" "$here" "$name" "$game_log" || result=$?
  no_sanitizer_report "$run/out.log" || result=1
  # What the suppressions kept out of the report, for the record.
  grep -A4 '^Suppressions used:' "$run/out.log" || true
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  { grep "^POST /api/wallet/$uid/cashout" "$work/account.log" || true; } | tail -n +"$((before + 1))" > "$run/cashouts"
  cashouts=$(wc -l < "$run/cashouts")
  echo "$name: closed with status $result; cash-outs:"
  cat "$run/cashouts"
  [ "$cashouts" -eq "$expected" ] || { echo "expected $expected cash-out(s)"; result=1; }
  bought=$(sed -n 's/.*"type":"public_auto_join".*"buyIn":\([0-9]*\).*/\1/p' "$game_log" | head -n1)
  if [ "$expected" -gt 0 ] && ! grep -q "\"amount\":$bought,\"roomId\":\"PUBPAGES\"" "$run/cashouts"; then
    echo "the cash-out did not give back the $bought chips bought in with"
    result=1
  fi
  if [ "$result" -ne 0 ]; then
    echo "--- program"; tail -n 80 "$run/out.log"
    echo "--- game server"; tail -n 20 "$game_log"
    status=1
  fi
}

# A private game's Game status, with its chart. The player looked into the lobby first: back from
# it, the home table hears the game server again.
close_from game_status 10 0 <<'DRIVE'
ui.press("felthaven", "Play online")
ui.named("felthaven", "10-MAX, Full ring, no camera, 10-MAX")
ui.press("felthaven", "Back")
ui.press("felthaven", "Private games")
ui.press("felthaven", "Join with game code")
ui.type_into("felthaven", "Your username", "Cyra")
ui.type_into("felthaven", "Game code", "PUBPAGES")
ui.press("felthaven", "Join table")
ui.press("felthaven", "Seat 2, empty, press to take this seat")
ui.named("felthaven", "Seat 2, Cyra, 500 chips", exact=False)
ui.press("felthaven", "Menu")
ui.press("felthaven", "Leaderboard")
ui.named("felthaven", "Chip stacks and total buyins")
DRIVE

# A face table entered from the lobby, the camera shared; Ava's camera greets it once the own camera
# has, and the program offers her a connection (which loads the rest of the WebRTC layer).
cat > "$work/remote_camera.jsonl" <<'FRAMES'
{"type":"public_cam","gameCode":"PUBPAGES","playerName":"Ava","action":"hello","from":"Ava"}
FRAMES
FULL_STACKS=1 close_from public_table 6 1 --script "$work/remote_camera.jsonl" --script-after public_cam --script-once <<'DRIVE'
ui.press("felthaven", "Play online")
ui.press("felthaven", "PLAY 6-MAX, The table to join, 6-MAX, CAMERA IS OPTIONAL")
ui.press("felthaven", "Share camera & microphone")
ui.named("felthaven", "Seat 5, Cyra", exact=False)
ui.named("felthaven", "Your camera", exact=False)
deadline = time.monotonic() + ui.TIMEOUT
while '"to":"Ava"' not in open(sys.argv[2]).read():
    if time.monotonic() > deadline:
        sys.exit("no offer was made to the remote camera")
    time.sleep(0.2)
print("offered a connection to the remote camera")
DRIVE

# The own profile page over a ten-seat table entered from the lobby. On the way the keyboard focus
# comes back to what opened each sheet, dialog and page once it closes: Ava's seat after Escape on
# her profile, "Leave game" after Escape on "Leave game?", "Profile" after the own profile page.
close_from own_profile 10 1 <<'DRIVE'
ui.press("felthaven", "Play online")
ui.press("felthaven", "10-MAX, Full ring, no camera, 10-MAX")
ui.named("felthaven", "Seat 5, Cyra", exact=False)
ui.activate_window()
ui.focus("felthaven", "Seat 1, Ava", exact=False)
ui.press_key(ui.RETURN)
ui.named("felthaven", "Player profile")
ui.expect_focus_leaves("felthaven", "Seat 1, Ava", exact=False)
ui.press_key(ui.ESCAPE)
ui.expect_focus("felthaven", "Seat 1, Ava", exact=False)
ui.focus("felthaven", "Leave game")
ui.press_key(ui.SPACE)
ui.named("felthaven", "Leave game?")
ui.expect_focus("felthaven", "Cancel")
ui.press_key(ui.ESCAPE)
ui.expect_focus("felthaven", "Leave game")
ui.focus("felthaven", "Profile")
ui.press_key(ui.SPACE)
ui.expect_focus("felthaven", "Back")
ui.press_key(ui.SPACE)
ui.expect_focus("felthaven", "Profile")
ui.press_key(ui.SPACE)
ui.named("felthaven", "Delete account and data")
DRIVE
exit $status
