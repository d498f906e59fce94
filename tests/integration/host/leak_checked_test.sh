#!/usr/bin/env bash
# leak_checked.sh runs a test again only when the leak check crashed, three times at most, and
# passes every other outcome through at once: a stand-in test that counts its runs plays each case.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/stand_in.sh" <<'STANDIN'
# stand_in.sh COUNTER OUTCOME...: the n-th run plays the n-th outcome (the last one from there on).
counter=$1; shift
runs=$(( $(cat "$counter" 2>/dev/null || echo 0) + 1 ))
echo "$runs" > "$counter"
outcomes=("$@")
outcome=${outcomes[$(( runs <= $# ? runs - 1 : $# - 1 ))]}
case "$outcome" in
  pass) echo "all well"; exit 0 ;;
  crash) echo "Tracer caught signal 11: addr=0x1f80 pc=0x7f62c52e80f0 sp=0x7f62bb3ffd10"
         echo "==4711==LeakSanitizer has encountered a fatal error."; exit 1 ;;
  leak) echo "==4711==ERROR: LeakSanitizer: detected memory leaks"; exit 1 ;;
  skip) echo "the sign-in emulator is not running"; exit 77 ;;
  fail) echo "not found: 'Join table'"; exit 1 ;;
esac
STANDIN
failures=0
# case: outcomes of the runs; the status and the number of runs leak_checked.sh must end with.
check() {
  local name=$1 want_status=$2 want_runs=$3 status=0 runs
  shift 3
  rm -f "$work/counter"
  bash "$here/leak_checked.sh" bash "$work/stand_in.sh" "$work/counter" "$@" > "$work/$name.log" 2>&1 || status=$?
  runs=$(cat "$work/counter")
  if [ "$status" -ne "$want_status" ] || [ "$runs" -ne "$want_runs" ]; then
    echo "FAIL $name: status $status after $runs run(s), expected $want_status after $want_runs"
    cat "$work/$name.log"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
check passes                 0 1 pass
check crash_then_pass        0 2 crash pass
check crash_crash_then_pass  0 3 crash crash pass
check crashes_every_time     1 3 crash
check leak_stands            1 1 leak pass
check failure_stands         1 1 fail pass
check crash_then_leak        1 2 crash leak pass
check skip_passes_through   77 1 skip
[ "$failures" -eq 0 ]
