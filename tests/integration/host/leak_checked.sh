#!/usr/bin/env bash
# Runs a host test whose program is checked for leaks as it ends, and runs it again when the leak
# check itself crashed. LeakSanitizer stops every thread of the program to look through their stacks
# and registers; a thread the libraries ended a moment before (Qt's threads are detached and still
# leave the process after the program stopped waiting for them) can make its tracer crash ("Tracer
# caught signal"), and the run then says nothing about leaks either way. Any other failure, a leak
# report among them, stands at once; a crash of the check is tried three times at most.
#   leak_checked.sh COMMAND [ARGUMENT...]
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
for attempt in 1 2 3; do
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || ! grep -qE 'Tracer caught signal|LeakSanitizer has encountered a fatal error' "$log"; then
    exit "$status"
  fi
  echo "== the leak check crashed in run $attempt of 3: no verdict on leaks from it"
done
exit "$status"
