#!/usr/bin/env bash
# The start panel's sign-in form in the real program, on a virtual X server, driven through
# accessibility (AT-SPI) as a screen-reader user would: the "Toggle" action of a segment of the
# Register / Sign in switch switches the form's mode, and exactly one segment reads checked.
set -euo pipefail
program="$1"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; here="$3"
source "$here/user_session.sh" "$work"
# No service is reached: the form shows without a sign-in behind it.
export FELTHAVEN_GAME_SERVER_URL="wss://127.0.0.1:9/ws"
export FELTHAVEN_ACCOUNT_BASE_URL="https://127.0.0.1:9"
export FIREBASE_AUTH_EMULATOR_HOST="127.0.0.1:9"
"$program" >"$work/out.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 - "$here" <<'DRIVE' || status=1
import sys
import time
sys.path.insert(0, sys.argv[1])
import pyatspi
import drive_start_panel as ui

APP = "felthaven"


def actions(node):
    try:
        a = node.queryAction()
        return [a.getName(i) for i in range(a.nActions)]
    except Exception:
        return []


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def segment(label):
    # The segment, not the page's title or its "Sign in" button: the one that toggles, once it is
    # enabled (the page that holds it may still be on its way in).
    return ui.wait_for(APP, lambda node, name: name == label and "Toggle" in actions(node) and ui.enabled(node),
                       "segment %r, enabled" % label)


def act(node, action):
    names = actions(node)
    if action not in names:
        print("%r offers %s, not %r" % (node.name, names, action), file=sys.stderr)
        sys.exit(1)
    node.queryAction().doAction(names.index(action))
    print("%s on %r" % (action, node.name))


def settles(check, what):
    deadline = time.monotonic() + ui.TIMEOUT
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(0.3)
    print("did not happen: %s" % what, file=sys.stderr)
    sys.exit(1)


def one_checked(wanted, other):
    settles(lambda: checked(segment(wanted)) and not checked(segment(other)),
            "only %r reads checked" % wanted)
    print("only %r reads checked" % wanted)


ui.press(APP, "Not now")
ui.press(APP, "Play online")
# The form opens on Register.
ui.named(APP, "Confirm password")
one_checked("Register", "Sign in")

act(segment("Sign in"), "Toggle")
print("sees %r" % ui.named(APP, "Username or email").name)
one_checked("Sign in", "Register")

# Toggling the current segment changes nothing.
act(segment("Sign in"), "Toggle")
one_checked("Sign in", "Register")
ui.named(APP, "Username or email")

act(segment("Register"), "Toggle")
print("sees %r" % ui.named(APP, "Confirm password").name)
one_checked("Register", "Sign in")
DRIVE
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then cat "$work/out.log"; fi
exit $status
INSIDE

bash "$here/virtual_display.sh" -- bash "$work/inside.sh" "$program" "$work" "$here"
