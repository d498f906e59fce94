# Sourced by the host tests: waits for what they expect instead of for a fixed time.
#
#   wait_for SECONDS COMMAND...   runs COMMAND every 0.1 s until it succeeds; fails after SECONDS.
#
# The bound only ends a test that would otherwise wait for ever: it is set far above what the
# slowest machine takes (a sanitizer build on a loaded 2-core machine), never as the check itself.
wait_for() {
  local bound=$1
  shift
  local deadline=$((SECONDS + bound))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Whether FILE holds a line matching PATTERN (grep -q, for wait_for).
log_has() {
  grep -q -- "$2" "$1"
}

# Waits until the accessibility bus of this D-Bus session answers.
wait_for_accessibility_bus() {
  wait_for 120 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
}

# Closes the window of the program PID, started by this shell (SIGTERM closes it the way its close
# button does), waits until the program has ended and prints its exit status; fails unless it is 0.
close_window_and_wait() {
  local pid=$1 code
  kill -TERM "$pid" 2>/dev/null || true
  if ! wait_for 120 program_ended "$pid"; then
    echo "the program did not end after closing"
    kill -KILL "$pid"
    return 1
  fi
  wait "$pid" && code=0 || code=$?
  echo "exit status $code"
  [ "$code" -eq 0 ]
}

program_ended() {
  ! kill -0 "$1" 2>/dev/null
}

# Fails, showing what they said, when the program's log FILE holds a sanitizer report.
no_sanitizer_report() {
  local pattern="LeakSanitizer|AddressSanitizer|runtime error:"
  grep -qE "$pattern" "$1" || return 0
  echo "the sanitizers reported:"
  grep -A40 -E "$pattern" "$1" | head -120
  return 1
}
