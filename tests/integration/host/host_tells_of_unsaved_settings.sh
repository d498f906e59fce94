#!/usr/bin/env bash
# The host program and its own settings file, on a virtual X server, read through its log and
# accessibility: a settings folder that cannot be made is said once, in a notice, and the program
# goes on; a damaged settings file is written anew and no later save reports an error; without a
# home folder the program says so, keeps its settings and the sign-in in memory (a player signs in
# against the sign-in emulator) and writes nothing at the root of the file system.
#   host_tells_of_unsaved_settings.sh PROGRAM OUTPUT ACCOUNT_DOUBLE CERT_DIR EMULATOR_STATE
# Without a running sign-in emulator the sign-in is left out and the test ends with 77 (skipped).
set -euo pipefail
source "$(dirname "$0")/wait_for.sh"
program="$1"; output="$2"; account_double="$3"; certs="$4"; emulator_state="$5"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$output"

# The player who signs in, when the sign-in emulator runs: a confirmed account, known to the
# account-service double.
email=""
if [ -s "$emulator_state/host" ]; then
  emulator=$(cat "$emulator_state/host")
  email="nohome.$$.$RANDOM@example.com"
  /usr/bin/python3 "$here/emulator_user.py" "$emulator" "$email" "secret-pass-1" >/dev/null
  "$account_double" > "$work/account.log" 2>&1 &
  pids+=($!)
  wait_for 120 log_has "$work/account.log" '^FELTHAVEN_ACCOUNT_BASE_URL=' \
    || { echo "the account double did not start"; cat "$work/account.log"; exit 1; }
  export FELTHAVEN_ACCOUNT_BASE_URL=$(sed -n 's/^FELTHAVEN_ACCOUNT_BASE_URL=//p' "$work/account.log" | head -n1)
  export FELTHAVEN_EXTRA_CA_CERTS="$certs/ca.pem"
  export FIREBASE_AUTH_EMULATOR_HOST="$emulator"
fi

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; output="$3"; here="$4"; email="$5"
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="wss://127.0.0.1:9/ws"
status=0
fail() { echo "$1"; [ -f "${2:-}" ] && cat "$2"; status=1; }
stop() { kill -TERM "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
settings="$XDG_CONFIG_HOME/Felthaven"
mkdir -p "$XDG_CONFIG_HOME"

# A file stands where the settings folder would be made.
printf 'x' > "$settings"
"$program" >"$work/blocked.log" 2>&1 &
pid=$!
/usr/bin/python3 "$here/wait_showing.py" felthaven "Settings could not be saved: the folder $settings cannot be made" 120 \
  || fail "no notice that the settings could not be saved" "$work/blocked.log"
window_picture host_settings_not_saved.png "$output"
/usr/bin/python3 "$here/wait_showing.py" felthaven "Private games" 120 || fail "the program did not go on" "$work/blocked.log"
stop "$pid"
[ "$(grep -c "\[storage\] settings could not be saved" "$work/blocked.log" || true)" -eq 1 ] \
  || fail "the problem was not told exactly once" "$work/blocked.log"
rm -f "$settings"

# A damaged settings file: the start's own saves and the one at the end report no error.
mkdir -p "$settings"
printf '[General\ngame_code=OLD1\n' > "$settings/Felthaven.ini"
"$program" >"$work/damaged.log" 2>&1 &
pid=$!
wait_for 120 log_has "$settings/Felthaven.ini" "^totalTime=0" || fail "the settings were not written" "$work/damaged.log"
/usr/bin/python3 "$here/wait_showing.py" felthaven "Private games" 120 || fail "the program did not start" "$work/damaged.log"
stop "$pid"
grep -q "was damaged; what could be read is kept and the file is written anew" "$work/damaged.log" \
  || fail "the damaged file was not noted" "$work/damaged.log"
if grep -q "could not be written\|could not be saved\|Error saving to storage" "$work/damaged.log"; then
  fail "a save after the damaged file was rewritten reported an error" "$work/damaged.log"
fi

# No home folder: nothing may appear at the root of the file system, neither the settings nor the
# sign-in's secrets.
root_store=/.config/Felthaven/Felthaven.ini
root_secrets=/.local/share/Felthaven/secrets.json
had_root_store=no
[ -e "$root_store" ] && had_root_store=yes
had_root_secrets=no
[ -e "$root_secrets" ] && had_root_secrets=yes
env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME "$program" >"$work/nohome.log" 2>&1 &
pid=$!
/usr/bin/python3 "$here/wait_showing.py" felthaven "Settings could not be saved: there is no home folder (HOME is not set); settings and the sign-in are kept only until the program closes" 120 \
  || fail "no word that there is no home folder" "$work/nohome.log"
window_picture host_no_home_folder.png "$output"
/usr/bin/python3 "$here/wait_showing.py" felthaven "Private games" 120 || fail "the program did not go on" "$work/nohome.log"
if [ -n "$email" ]; then
  # A sign-in: the refresh token it keeps for the run stays in memory.
  /usr/bin/python3 - "$here" "$email" <<'DRIVE' || fail "the player could not sign in" "$work/nohome.log"
import sys
sys.path.insert(0, sys.argv[1])
import drive_start_panel as ui

APP = "felthaven"


def actions(node):
    try:
        a = node.queryAction()
        return [a.getName(i) for i in range(a.nActions)]
    except Exception:
        return []


def do(node, action):
    names = actions(node)
    node.queryAction().doAction(names.index(action))
    print("%s on %r" % (action, node.name))


ui.press(APP, "Play online")
do(ui.wait_for(APP, lambda node, name: name == "Sign in" and "Toggle" in actions(node) and ui.enabled(node),
               "the Sign in segment, enabled"),
   "Toggle")
ui.type_into(APP, "Username or email", sys.argv[2])
ui.type_into(APP, "Password", "secret-pass-1")
do(ui.wait_for(APP, lambda node, name: name == "Sign in" and "Press" in actions(node) and "Toggle" not in actions(node)
               and ui.enabled(node), "the Sign in button, enabled"), "Press")
DRIVE
  wait_for 120 log_has "$work/account.log" "^POST /api/users/login" || fail "the sign-in did not finish" "$work/nohome.log"
  window_picture host_no_home_signed_in.png "$output"
fi
kill -0 "$pid" 2>/dev/null || fail "the program ended" "$work/nohome.log"
stop "$pid"
if [ "$had_root_store" = no ] && [ -e "$root_store" ]; then
  fail "the settings were written to $root_store"
  rm -f "$root_store"
  rmdir /.config/Felthaven /.config 2>/dev/null || true
fi
if [ "$had_root_secrets" = no ] && [ -e "$root_secrets" ]; then
  fail "the sign-in was written to $root_secrets"
  rm -f "$root_secrets"
  rmdir /.local/share/Felthaven /.local/share /.local 2>/dev/null || true
fi
if grep -q "Error saving to storage" "$work/nohome.log"; then fail "saves in memory reported errors" "$work/nohome.log"; fi
exit $status
INSIDE

status=0
bash "$here/virtual_display.sh" -- bash "$work/inside.sh" "$program" "$work" "$output" "$here" "$email" || status=$?
if [ "$status" -eq 0 ] && [ -z "$email" ]; then
  echo "the sign-in emulator is not running: the sign-in without a home folder was left out"
  exit 77
fi
exit $status
