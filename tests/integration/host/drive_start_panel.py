#!/usr/bin/python3
# Drives the running program through accessibility (AT-SPI), as a screen-reader user would, from the
# desktop shortcut offer to a seat at a private game the game-server double holds:
#   drive_start_panel.py APP_NAME PLAYER GAME_CODE OPEN_SEAT [--taken NAME] SEATED...
# SEATED are the accessible names of the seats the double holds ("Seat 1, Ava, 500 chips"). With
# --taken the user first tries a name the game already has, closes the "Username taken" dialog, finds
# the code still typed and types only PLAYER before joining again. Prints each step; exits 1 with
# what it saw when a step does not come within its time.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# How long a step may take before the run counts as failed. It only ends a run that has gone wrong:
# a loaded machine running several sanitizer builds of the program at once is slow, not wrong.
TIMEOUT = 120.0

# What the desktop shortcut offer asks a new user first.
SHORTCUT_OFFER = "Add a Felthaven shortcut to your desktop so it is easy to open next time?"


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and (app.name or "").lower() == name.lower():
            return app
    return None


def nodes(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        count = node.childCount
    except Exception:
        return
    yield node
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from nodes(child, depth + 1)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def offered(app_name, text):
    """The control named TEXT if it shows and is enabled now, else None: no waiting."""
    for node in nodes(application(app_name)):
        try:
            if (node.name or "") == text and showing(node) and enabled(node):
                return node
        except Exception:
            continue
    return None


def wait_for(app_name, test, what):
    deadline = time.monotonic() + TIMEOUT
    seen = []
    while time.monotonic() < deadline:
        app = application(app_name)
        seen = []
        for node in nodes(app):
            try:
                name = node.name or ""
            except Exception:
                continue
            seen.append(name)
            if test(node, name) and showing(node):
                return node
        time.sleep(0.3)
    print("not found: %s; the tree held: %s" % (what, [n for n in seen if n][:80]), file=sys.stderr)
    sys.exit(1)


def named(app_name, text, exact=True):
    return wait_for(app_name, lambda node, name: name == text if exact else name.startswith(text), repr(text))


def enabled(node):
    try:
        return node.getState().contains(pyatspi.STATE_ENABLED)
    except Exception:
        return False


def press(app_name, text, exact=True):
    # A control under an open dialog is disabled until the dialog has closed (a press that answers
    # the dialog takes effect a moment later): a user can press it once it is enabled again.
    node = wait_for(app_name, lambda node, name: (name == text if exact else name.startswith(text)) and enabled(node),
                    "%r, enabled" % text)
    action = node.queryAction()
    if action.nActions < 1:
        print("%r has no action" % text, file=sys.stderr)
        sys.exit(1)
    try:
        action.doAction(0)
    except GLib.GError as error:
        # The request reached the program; only its reply is late (a busy program answers after the
        # bus's own 25 s). What the press does is checked by the step that follows.
        if "Did not receive a reply" not in str(error):
            raise
        print("pressed %r (its reply came late)" % text)
        return
    print("pressed %r" % node.name)


def press_and_hear(app_name, button, text):
    """Presses BUTTON and waits until something named TEXT shows, however briefly: the showing is
    heard as an event when it happens, so a notice that is gone before the tree could be read again
    still counts."""
    heard = []
    kinds = ("object:state-changed:showing", "object:children-changed:add", "window:create")

    def is_text(obj):
        try:
            return (obj.name or "") == text
        except Exception:
            return False

    def on_event(event):
        if is_text(event.source) or (hasattr(event.any_data, "name") and is_text(event.any_data)):
            heard.append(text)
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_event, *kinds)
    try:
        press(app_name, button)
        limit = GLib.timeout_add_seconds(int(TIMEOUT), lambda: pyatspi.Registry.stop() or False)
        pyatspi.Registry.start()
        if heard:
            GLib.source_remove(limit)
    finally:
        pyatspi.Registry.deregisterEventListener(on_event, *kinds)
    if not heard:
        print("never shown: %r" % text, file=sys.stderr)
        sys.exit(1)
    print("heard %r" % text)


def activate_window(title="Felthaven"):
    """Gives the program's window the keyboard, as a desktop gives it the window a user clicks (the
    virtual X server runs no window manager that would)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                           capture_output=True, text=True).stdout.split()
    if not found:
        print("no window named %r" % title, file=sys.stderr)
        sys.exit(1)
    subprocess.run(["xdotool", "windowfocus", "--sync", found[-1]], check=True)
    print("the window %r has the keyboard" % title)


def focused(app_name):
    """The object that holds the keyboard focus, or None."""
    for node in nodes(application(app_name)):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        except Exception:
            continue
    return None


def _wait_focus(app_name, wanted, said, failure):
    """Waits until the name of the object that holds the keyboard focus passes WANTED."""
    deadline = time.monotonic() + TIMEOUT
    name = None
    while time.monotonic() < deadline:
        node = focused(app_name)
        try:
            name = node.name if node is not None else None
        except Exception:
            name = None
        if name is not None and wanted(name):
            print(said % name)
            return node
        time.sleep(0.3)
    print(failure % name, file=sys.stderr)
    sys.exit(1)


def expect_focus(app_name, text, exact=True):
    """Waits until the keyboard focus is on the object named TEXT."""
    matches = (lambda name: name == text) if exact else (lambda name: name.startswith(text))
    return _wait_focus(app_name, matches, "the focus is on %r", "the focus is on %%r, not on %r" % text)


def expect_focus_leaves(app_name, text, exact=True):
    """Waits until the keyboard focus is on something other than the object named TEXT."""
    matches = (lambda name: name == text) if exact else (lambda name: name.startswith(text))
    return _wait_focus(app_name, lambda name: not matches(name), "the focus went to %r",
                       "the focus stays on %r" % text + " (%r)")


def focus(app_name, text, exact=True):
    """Moves the keyboard focus to the object named TEXT, as a screen reader's user does."""
    node = named(app_name, text, exact)
    node.queryComponent().grabFocus()
    return expect_focus(app_name, node.name)


def press_key(keysym):
    """Presses and releases a key (an X key symbol) on the focused window."""
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


ESCAPE = 0xFF1B
RETURN = 0xFF0D
SPACE = 0x0020


def type_into(app_name, field, text):
    node = named(app_name, field)
    node.queryEditableText().setTextContents(text)
    print("typed %r into %r" % (text, field))


def main():
    app_name, player, code, open_seat = sys.argv[1:5]
    seated = sys.argv[5:]
    taken = None
    if seated[:1] == ["--taken"]:
        taken, seated = seated[1], seated[2:]
    print("sees %r" % named(app_name, SHORTCUT_OFFER).name)
    press(app_name, "Not now")
    press(app_name, "Private games")
    press(app_name, "Join with game code")
    if taken:
        type_into(app_name, "Your username", taken)
        type_into(app_name, "Game code", code)
        press(app_name, "Join table")
        print("sees %r" % named(app_name, "Username taken").name)
        press(app_name, "Close")
        field = named(app_name, "Game code")
        text = field.queryText()
        kept = text.getText(0, text.characterCount)
        if kept != code:
            print("the game-code field holds %r after the refusal, not %r" % (kept, code), file=sys.stderr)
            return 1
        print("the code %r is still typed" % kept)
        type_into(app_name, "Your username", player)
    else:
        type_into(app_name, "Your username", player)
        type_into(app_name, "Game code", code)
    press(app_name, "Join table")
    for name in seated:
        print("sees %r" % named(app_name, name, exact=False).name)
    press(app_name, "Seat %s, empty, press to take this seat" % open_seat)
    print("sees %r" % named(app_name, "Seat %s, %s, 500 chips" % (open_seat, player), exact=False).name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
