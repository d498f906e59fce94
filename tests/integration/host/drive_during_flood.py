#!/usr/bin/python3
# Drives the running program through accessibility (AT-SPI) while the game-server double floods it,
# and times every single call the program answers:
#   drive_during_flood.py APP_NAME DOUBLE_LOG PLAYER GAME_CODE [OPEN_SEAT SEATED...]
# The user joins from the start panel ("Not now", "Private games", "Join with game code", the two
# fields, "Join table"); the join must reach the double (DOUBLE_LOG). With OPEN_SEAT, the user then
# sees the SEATED seats at the table, takes OPEN_SEAT, the seat request must reach the double, and
# the seat must show the player. Every step must come within its time. The slowest single call, and
# how many of them took over 100 ms, are printed; a call the program answers only after
# SLOWEST_ALLOWED seconds fails the run (a window held by its reading; a busy machine is slow, not
# that slow).
import sys
import time

import pyatspi

from drive_start_panel import TIMEOUT, application

SLOWEST_ALLOWED = 20.0

# The accessibility library gives up on a call after 0.8 s (15 s in an application's first seconds)
# and then hands back an empty answer (no children, no name, a defunct state) or raises: on a busy
# machine the tree would look empty while the program answers well within SLOWEST_ALLOWED. A call
# waits past that bound instead, so that a slow answer is measured and judged here, and only a
# program that does not answer at all ends in an error.
pyatspi.setTimeout(int((SLOWEST_ALLOWED + 5) * 1000), int((SLOWEST_ALLOWED + 5) * 1000))

answers = {"calls": 0, "over_100ms": 0, "slowest": 0.0, "what": ""}


def call(what, fn):
    started = time.monotonic()
    result = fn()
    spent = time.monotonic() - started
    answers["calls"] += 1
    if spent > 0.1:
        answers["over_100ms"] += 1
    if spent > answers["slowest"]:
        answers["slowest"] = spent
        answers["what"] = what
    return result


def failed(what, error):
    # A look-up that fails is told, not taken for an empty tree: the tree changes under the driver
    # (a node may go between two calls), and an error that repeats says why a step is not found.
    print("%s failed: %s: %s" % (what, type(error).__name__, error), file=sys.stderr)


def nodes(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        count = call("childCount", lambda: node.childCount)
    except Exception as error:
        failed("childCount", error)
        return
    yield node
    for i in range(count):
        try:
            child = call("getChildAtIndex", lambda: node.getChildAtIndex(i))
        except Exception as error:
            failed("getChildAtIndex(%d)" % i, error)
            continue
        yield from nodes(child, depth + 1)


def find(app_name, test, what, enabled=False):
    deadline = time.monotonic() + TIMEOUT
    seen = []
    while time.monotonic() < deadline:
        seen = []
        for node in nodes(application(app_name)):
            try:
                name = call("name", lambda: node.name or "")
                state = call("getState", lambda: node.getState())
            except Exception as error:
                failed("name or state", error)
                continue
            seen.append(name)
            if (state.contains(pyatspi.STATE_SHOWING) and (not enabled or state.contains(pyatspi.STATE_ENABLED))
                    and test(name)):
                return node
        time.sleep(0.3)
    print("not found: %s; the tree held: %s" % (what, [n for n in seen if n][:80]), file=sys.stderr)
    sys.exit(1)


def named(app_name, text, exact=True):
    node = find(app_name, lambda name: name == text if exact else name.startswith(text), repr(text))
    print("sees %r" % text)
    return node


def press(app_name, text):
    # An accessible press is an animated click that lands a moment later, and a control under an open
    # dialog stays disabled until the dialog has gone: press a control only once it is enabled.
    node = find(app_name, lambda name: name == text, "%r, enabled" % text, enabled=True)
    print("sees %r, enabled" % text)
    call("doAction " + text, lambda: node.queryAction().doAction(0))
    print("pressed %r" % text)


def type_into(app_name, field, text):
    node = named(app_name, field)
    call("setTextContents", lambda: node.queryEditableText().setTextContents(text))
    print("typed %r into %r" % (text, field))


def until_logged(path, text):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        with open(path, errors="replace") as log:
            if any(text in line for line in log):
                print("the double has %r" % text)
                return
        time.sleep(0.3)
    print("the double never had %r" % text, file=sys.stderr)
    sys.exit(1)


def main():
    app_name, log, player, code = sys.argv[1:5]
    seat = sys.argv[5] if len(sys.argv) > 5 else None
    seated = sys.argv[6:]
    press(app_name, "Not now")
    press(app_name, "Private games")
    press(app_name, "Join with game code")
    type_into(app_name, "Your username", player)
    type_into(app_name, "Game code", code)
    press(app_name, "Join table")
    until_logged(log, '"type":"join_game","gameCode":"%s","playerName":"%s"' % (code, player))
    if seat is not None:
        for name in seated:
            named(app_name, name, exact=False)
        press(app_name, "Seat %s, empty, press to take this seat" % seat)
        until_logged(log, '"type":"seat_taken","gameCode":"%s","playerName":"%s","seat_nr":%s' % (code, player, seat))
        named(app_name, "Seat %s, %s, 500 chips" % (seat, player), exact=False)
    print("calls answered: %d, over 100 ms: %d, slowest: %.3f s (%s)"
          % (answers["calls"], answers["over_100ms"], answers["slowest"], answers["what"]))
    if answers["slowest"] > SLOWEST_ALLOWED:
        print("a call took %.1f s to answer" % answers["slowest"], file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
