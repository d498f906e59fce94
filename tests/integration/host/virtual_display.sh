#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, in a D-Bus session of its own:
#
#   virtual_display.sh [--screen WxHxD] [--no-session-bus] -- COMMAND [ARGUMENTS...]
#
# The server picks a free display itself (-displayfd): it binds the display's socket before it
# names the number, so any number of tests (or other programs) may start X servers at the same
# moment. Guessing a free number from lock files, as `xvfb-run -a` does, races between them.
# The command's exit status is this script's; the server is stopped whatever happens.
#
# The session bus matters: without one, the accessibility bridge's first use of D-Bus has libdbus
# fork a bus launcher from a threaded process, and in the sanitizer build that child can spin for
# ever on an allocator lock held at the fork, leaving the window never shown.
set -euo pipefail
screen="1600x900x24"
session_bus=1
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen=$2; shift 2 ;;
    --no-session-bus) session_bus=0; shift ;;
    --) shift; break ;;
    *) echo "virtual_display.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "virtual_display.sh: no command" >&2; exit 2; }

scratch=$(mktemp -d)
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap stop_server EXIT

mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$scratch/display" \
  >"$scratch/server.log" 2>&1 &
server_pid=$!
# The server writes the number once it accepts connections; it closes the pipe unwritten when it
# cannot start, which ends this read with nothing.
number=""
read -r number <"$scratch/display" || true
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  echo "virtual_display.sh: the virtual X server did not start" >&2
  cat "$scratch/server.log" >&2
  exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY

status=0
if [ "$session_bus" -eq 1 ]; then
  dbus-run-session -- "$@" || status=$?
else
  "$@" || status=$?
fi
exit "$status"
