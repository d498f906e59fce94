# Sourced by the host tests that run the program against the game-server double:
#
#   work                                  a scratch folder, removed at exit with the double
#   start_game_double DOUBLE ARGUMENTS... starts the double (its output in $work/double.log) and
#                                         waits until it listens; sets double_url
#   run_in_session SCRIPT ARGUMENTS...    runs SCRIPT on a virtual X server in a D-Bus session of
#                                         its own; shows the double's log when it fails
source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"
session_helpers=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
double_pid=""
trap '[ -n "$double_pid" ] && kill "$double_pid" 2>/dev/null; rm -rf "$work"' EXIT

start_game_double() {
  local program=$1
  shift
  "$program" "$@" > "$work/double.log" 2>&1 &
  double_pid=$!
  wait_for 120 log_has "$work/double.log" "^listening on " || true
  double_url=$(sed -n 's/^listening on //p' "$work/double.log" | head -n1)
  [ -n "$double_url" ] || { echo "the game-server double did not start"; cat "$work/double.log"; return 1; }
}

run_in_session() {
  local status=0
  bash "$session_helpers/virtual_display.sh" -- bash "$@" || status=$?
  [ "$status" -eq 0 ] || cat "$work/double.log"
  return "$status"
}
