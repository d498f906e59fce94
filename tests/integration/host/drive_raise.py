#!/usr/bin/python3
# Drives the running program through accessibility (AT-SPI) from its launch to a raise on the own
# turn, as a screen-reader user would: takes the open seat of the private game the double holds,
# then, on the own turn, reads the "Raise to" slider's value (its step: the current one, the first,
# the last and the increment), moves it with its "Increase" and "Decrease" actions, hears each new
# step announced, reads the amount in the slider's description and presses the bet button.
# Usage: drive_raise.py APP_NAME PLAYER GAME_CODE OPEN_SEAT LAST_STEP INCREMENT RAISE STEPS...
# STEPS are the steps after each of three "Increase" and one "Decrease"; the raise of RAISE chips is
# pressed at the last of them. Prints each step; exits 1 with what it saw when a step does not come
# in time.
import os
import sys
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive_start_panel as panel  # noqa: E402

announced = []


def heard(event):
    try:
        if event.source.getRole() == pyatspi.ROLE_SLIDER:
            announced.append(round(event.source.queryValue().currentValue))
    except Exception:
        pass


def settle():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def until(test, what):
    deadline = time.monotonic() + panel.TIMEOUT
    while time.monotonic() < deadline:
        settle()
        if test():
            return
        time.sleep(0.1)
    print("did not come: %s" % what, file=sys.stderr)
    sys.exit(1)


def do_action(node, wanted):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, name in enumerate(names):
        if name.lower() == wanted.lower():
            action.doAction(i)
            return
    print("%r offers no %r, only %s" % (node.name, wanted, names), file=sys.stderr)
    sys.exit(1)


def main():
    app, player, code, seat = sys.argv[1:5]
    last, increment, raise_to = (int(v) for v in sys.argv[5:8])
    steps = [int(v) for v in sys.argv[8:]]
    panel.press(app, "Not now")
    # Listen only once the program answers: a listener registered while it starts can reach it
    # before its accessibility bridge follows the registry, and it would then never send the events.
    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-value")
    panel.press(app, "Private games")
    panel.press(app, "Join with game code")
    panel.type_into(app, "Your username", player)
    panel.type_into(app, "Game code", code)
    panel.press(app, "Join table")
    panel.press(app, "Seat %s, empty, press to take this seat" % seat)

    slider = panel.wait_for(app, lambda node, name: name == "Raise to" and node.getRole() == pyatspi.ROLE_SLIDER,
                            "the Raise to slider")
    value = slider.queryValue()
    seen = (round(value.currentValue), round(value.minimumValue), round(value.maximumValue),
            round(value.minimumIncrement))
    if seen != (0, 0, last, increment):
        print("the slider tells step, first, last, increment %s, not %s" % (seen, (0, 0, last, increment)),
              file=sys.stderr)
        return 1
    print("reads %s" % (seen,))
    settle()
    announced.clear()
    for wanted, step in zip(["Increase"] * 3 + ["Decrease"], steps):
        do_action(slider, wanted)
        until(lambda: round(slider.queryValue().currentValue) == step, "%s to %d" % (wanted, step))
        print("%s: %d" % (wanted, step))
    until(lambda: announced[-len(steps):] == steps, "the steps %s announced (heard %s)" % (steps, announced))
    print("heard %s" % announced)
    until(lambda: slider.description == str(raise_to), "the amount %d told (told %r)" % (raise_to, slider.description))
    panel.press(app, "Raise to %d" % raise_to)
    return 0


if __name__ == "__main__":
    sys.exit(main())
