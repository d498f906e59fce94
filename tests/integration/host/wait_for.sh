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
  wait_for 60 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
}
