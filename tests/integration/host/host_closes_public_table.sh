#!/usr/bin/env bash
# Closing the window at a public table, in the real program on a virtual X server: a player whose
# sign-in was kept (the sign-in emulator) and whose public seat was stored starts the program, the
# table opens again at that seat (the game-server double holds it). The server moves the player off
# the seat: every free seat shows to be taken, through accessibility; the server refuses the first
# one asked for and the seats stay; the second is the player's. Then the window is closed. The
# table screen goes before the services it uses: no sanitizer report, the program ends cleanly, and
# the account-service double saw the one cash-out of the seat's chips. The table joined once.
#   host_closes_public_table.sh PROGRAM GAME_DOUBLE ACCOUNT_DOUBLE CERT_DIR EMULATOR_STATE OUTPUT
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

# The double takes its commands through a pipe that this script holds open.
mkfifo "$work/double.in"
"$game_double" --game PUBHOST1 --seat 3:Cyra:500 --public-seats --commands < "$work/double.in" \
  > "$work/game.log" 2>&1 &
pids+=($!)
exec 7>"$work/double.in"
"$account_double" > "$work/account.log" 2>&1 &
pids+=($!)
wait_for 120 log_has "$work/game.log" '^listening on ' || { echo "the game-server double did not start"; cat "$work/game.log"; exit 1; }
wait_for 120 log_has "$work/account.log" '^FELTHAVEN_ACCOUNT_BASE_URL=' || { echo "the account double did not start"; cat "$work/account.log"; exit 1; }
game_url=$(sed -n 's/^listening on //p' "$work/game.log" | head -n1)
account_url=$(sed -n 's/^FELTHAVEN_ACCOUNT_BASE_URL=//p' "$work/account.log" | head -n1)

# The player's kept sign-in and stored seat, as an earlier run of the program left them.
home="$work/home"
mkdir -p "$home/.config/Felthaven" && mkdir -m 700 -p "$home/.local/share/Felthaven"
read -r uid refresh < <(/usr/bin/python3 "$here/emulator_user.py" "$emulator" "cyra.$$.$RANDOM@example.com" "secret-pass-1")
( umask 077; printf '{"cloud_auth_refresh_token":"%s"}' "$refresh" > "$home/.local/share/Felthaven/secrets.json" )
cat > "$home/.config/Felthaven/Felthaven.ini" <<INI
[General]
public_mode=true
game_code=PUBHOST1
playerName=Cyra
alias=Cyra
game_code_received=true
seatTaken=3
public_max_seats=10
public_with_faces=false
public_camera=false
public_small_blind=10
public_buy_in=500
INI

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; output="$3"; here="$4"
source "$here/user_session.sh" "$work"
# The desktop's secret store runs, unlocked and empty: the kept sign-in is in the private file.
if command -v gnome-keyring-daemon >/dev/null; then
  printf "test-keyring-password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
fi
"$program" > "$work/out.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$here/wait_showing.py" felthaven "Seat 3, Cyra, 500 chips" 120 || status=1
if [ "$status" -eq 0 ]; then
  # The server moves Cyra off her seat: the free seats are there to be taken.
  /usr/bin/python3 - "$here" <<'DRIVE' || status=1
import sys
sys.path.insert(0, sys.argv[1])
import drive_start_panel as ui
ui.press("felthaven", "Not now")
DRIVE
  echo "move-off 3" > "$work/double.in"
  /usr/bin/python3 - "$here" <<'DRIVE' || status=1
import sys
sys.path.insert(0, sys.argv[1])
import drive_start_panel as ui
for n in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10):
    print("sees %r" % ui.named("felthaven", "Seat %d, empty, press to take this seat" % n).name)
DRIVE
fi
if [ "$status" -eq 0 ]; then
  window_picture host_public_seat_choice.png "$output"
  echo "refuse-next Seat 5 is reserved." > "$work/double.in"
  wait_for 120 log_has "$work/game.log" "^done: refuse-next" || { echo "the double took no refusal"; status=1; }
fi
if [ "$status" -eq 0 ]; then
  # Refused, the seats stay; the next one asked for is hers.
  /usr/bin/python3 - "$here" <<'DRIVE' || status=1
import sys
sys.path.insert(0, sys.argv[1])
import drive_start_panel as ui
ui.press_and_hear("felthaven", "Seat 5, empty, press to take this seat", "Seat 5 is reserved.")
ui.press("felthaven", "Seat 6, empty, press to take this seat")
print("sees %r" % ui.named("felthaven", "Seat 6, Cyra, 500 chips", exact=False).name)
DRIVE
fi
[ "$status" -eq 0 ] && window_picture host_public_table_before_close.png "$output"
# The window is closed (SIGTERM closes it the way its close button does). The program ends once the
# cash-out it started on the way out has its answer.
close_window_and_wait "$pid" || status=1
exit $status
INSIDE

export FELTHAVEN_GAME_SERVER_URL="$game_url"
export FELTHAVEN_ACCOUNT_BASE_URL="$account_url"
export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
export FIREBASE_AUTH_EMULATOR_HOST="$emulator"
status=0
bash "$here/virtual_display.sh" -- bash "$work/inside.sh" "$program" "$work" "$output" "$here" \
  || status=$?

no_sanitizer_report "$work/out.log" || status=1
cashouts=$(grep -c "^POST /api/wallet/$uid/cashout" "$work/account.log" || true)
echo "cash-outs seen by the account service: $cashouts"
grep "^POST /api/wallet/$uid/cashout" "$work/account.log" || true
[ "$cashouts" -eq 1 ] || { echo "expected one cash-out"; status=1; }
grep -q "^POST /api/wallet/$uid/cashout .*\"amount\":500,\"roomId\":\"PUBHOST1\"" "$work/account.log" \
  || { echo "the cash-out did not credit the seat's 500 chips"; status=1; }
grep -q '"type":"public_change_seat".*"seatNr":6' "$work/game.log" || { echo "no seat 6 was asked for"; status=1; }
joins=$(grep -c '"type":"join_game"' "$work/game.log" || true)
echo "joins the game server saw: $joins"
[ "$joins" -eq 1 ] || { echo "expected one join"; status=1; }
if [ "$status" -ne 0 ]; then
  echo "--- program"; tail -n 80 "$work/out.log"
  echo "--- account service"; tail -n 40 "$work/account.log"
  echo "--- game server"; tail -n 40 "$work/game.log"
fi
exit $status
