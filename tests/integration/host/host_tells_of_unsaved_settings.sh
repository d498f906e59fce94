#!/usr/bin/env bash
# The host program and its own settings file, on a virtual X server, read through its log and
# accessibility: a settings folder that cannot be made is said once, in a notice, and the program
# goes on; a damaged settings file is written anew and no later save reports an error; without a
# home folder the program says so, keeps its settings in memory and writes nothing at the root of
# the file system.
set -euo pipefail
program="$1"
output="$2"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$output"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; output="$3"; here="$4"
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
/usr/bin/python3 "$here/wait_showing.py" felthaven "Settings could not be saved: the folder $settings cannot be made" 60 \
  || fail "no notice that the settings could not be saved" "$work/blocked.log"
window_picture host_settings_not_saved.png "$output"
/usr/bin/python3 "$here/wait_showing.py" felthaven "Private games" 60 || fail "the program did not go on" "$work/blocked.log"
stop "$pid"
[ "$(grep -c "\[storage\] settings could not be saved" "$work/blocked.log" || true)" -eq 1 ] \
  || fail "the problem was not told exactly once" "$work/blocked.log"
rm -f "$settings"

# A damaged settings file: the start's own saves and the one at the end report no error.
mkdir -p "$settings"
printf '[General\ngame_code=OLD1\n' > "$settings/Felthaven.ini"
"$program" >"$work/damaged.log" 2>&1 &
pid=$!
wait_for 60 log_has "$settings/Felthaven.ini" "^totalTime=0" || fail "the settings were not written" "$work/damaged.log"
/usr/bin/python3 "$here/wait_showing.py" felthaven "Private games" 60 || fail "the program did not start" "$work/damaged.log"
stop "$pid"
grep -q "was damaged; what could be read is kept and the file is written anew" "$work/damaged.log" \
  || fail "the damaged file was not noted" "$work/damaged.log"
if grep -q "could not be written\|could not be saved\|Error saving to storage" "$work/damaged.log"; then
  fail "a save after the damaged file was rewritten reported an error" "$work/damaged.log"
fi

# No home folder: nothing may appear at the root of the file system.
root_store=/.config/Felthaven/Felthaven.ini
had_root_store=no
[ -e "$root_store" ] && had_root_store=yes
env -u HOME -u XDG_CONFIG_HOME "$program" >"$work/nohome.log" 2>&1 &
pid=$!
/usr/bin/python3 "$here/wait_showing.py" felthaven "Settings could not be saved: there is no home folder" 60 \
  || fail "no word that there is no home folder" "$work/nohome.log"
/usr/bin/python3 "$here/wait_showing.py" felthaven "Private games" 60 || fail "the program did not go on" "$work/nohome.log"
kill -0 "$pid" 2>/dev/null || fail "the program ended" "$work/nohome.log"
stop "$pid"
if [ "$had_root_store" = no ] && [ -e "$root_store" ]; then
  fail "the settings were written to $root_store"
  rm -f "$root_store"
  rmdir /.config/Felthaven /.config 2>/dev/null || true
fi
if grep -q "Error saving to storage" "$work/nohome.log"; then fail "saves in memory reported errors" "$work/nohome.log"; fi
exit $status
INSIDE

bash "$here/virtual_display.sh" -- bash "$work/inside.sh" "$program" "$work" "$output" "$here"
