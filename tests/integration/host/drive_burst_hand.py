#!/usr/bin/python3
# Drives the running program through accessibility (AT-SPI) to a private game the game-server double
# answers with a burst of frames, then plays one hand from the action panel:
#   drive_burst_hand.py [--before-seat TEXT [--working-log FILE]] APP_NAME DOUBLE_LOG PLAYER GAME_CODE
#                       OPEN_SEAT CHECKS FINAL_SEAT_NAME SEATED...
# The player joins from the start panel, sees the SEATED seats (accessible names as "Seat 1, Ava, 500
# chips"; with --before-seat, once DOUBLE_LOG holds a line with TEXT: a burst the program works off
# first may take longer than one step's time on a busy machine, so with --working-log the wait goes
# on for as long as the program's own log FILE keeps growing, and ends only when it stands still for
# a whole step's time), takes OPEN_SEAT, presses
# "Check" on each of its CHECKS turns (the double announces each in
# DOUBLE_LOG as "client turn N" and logs each action it receives), and waits until its seat reads
# FINAL_SEAT_NAME. Every step must come within its time; the slowest is printed. Exits 1 with what it
# saw when a step does not come.
import os
import sys
import time

from drive_start_panel import TIMEOUT, named, offered, press, type_into


def timed(what, step):
    started = time.monotonic()
    result = step()
    spent = time.monotonic() - started
    print("%.2f s: %s" % (spent, what))
    return spent, result


def log_count(path, text):
    with open(path, encoding="utf-8", errors="replace") as log:
        return sum(1 for line in log if text in line)


def until_logged(path, text, count, timeout=TIMEOUT):
    """Waits until DOUBLE_LOG holds `count` lines with `text`; False when they do not come in time."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if log_count(path, text) >= count:
            return True
        time.sleep(0.1)
    return False


def until_logged_while_working(path, text, working_log):
    """Waits until DOUBLE_LOG holds a line with `text`, for as long as the program's log grows; False
    when neither happened for a whole step's time."""
    size = -1
    while True:
        try:
            grown = os.path.getsize(working_log)
        except OSError:
            grown = 0
        if grown == size:
            return False
        size = grown
        if until_logged(path, text, 1):
            return True


def play_turn(app_name, log, player, seat, turn):
    """Checks on the client's turn `turn` (1-based) until the double has the action."""
    if not until_logged(log, "client turn %d" % turn, 1):
        print("the double never gave the client turn %d" % turn, file=sys.stderr)
        sys.exit(1)
    action = '"subtype":"call","gameCode"'
    named(app_name, "Seat %s, %s" % (seat, player), exact=False)
    press(app_name, "Check")
    pressed = time.monotonic()
    deadline = pressed + TIMEOUT
    while time.monotonic() < deadline:
        if log_count(log, action) >= turn:
            return
        # A busy program may take long to send the check; only a press that was lost leaves "Check"
        # offered long after it: that one is pressed again (a late one never is, the turn is over).
        if time.monotonic() - pressed > 30.0 and offered(app_name, "Check") is not None:
            press(app_name, "Check")
            pressed = time.monotonic()
        time.sleep(0.1)
    print("the check of turn %d never reached the double" % turn, file=sys.stderr)
    sys.exit(1)


def main():
    args = sys.argv[1:]
    before_seat = None
    working_log = None
    if args[:1] == ["--before-seat"]:
        before_seat = args[1]
        args = args[2:]
    if args[:1] == ["--working-log"]:
        working_log = args[1]
        args = args[2:]
    app_name, log, player, code, open_seat, checks, final_seat = args[0:7]
    seated = args[7:]
    spent = []
    spent.append(timed("Not now", lambda: press(app_name, "Not now"))[0])
    spent.append(timed("Private games", lambda: press(app_name, "Private games"))[0])
    spent.append(timed("Join with game code", lambda: press(app_name, "Join with game code"))[0])
    type_into(app_name, "Your username", player)
    type_into(app_name, "Game code", code)
    spent.append(timed("Join table", lambda: press(app_name, "Join table"))[0])
    if before_seat is not None:
        if working_log is not None:
            seen = until_logged_while_working(log, before_seat, working_log)
        else:
            seen = until_logged(log, before_seat, 1)
        if not seen:
            print("the double never logged %r" % before_seat, file=sys.stderr)
            sys.exit(1)
    for name in seated:
        spent.append(timed("sees " + name, lambda: named(app_name, name, exact=False))[0])
    spent.append(timed("takes seat " + open_seat,
                       lambda: press(app_name, "Seat %s, empty, press to take this seat" % open_seat))[0])
    for turn in range(1, int(checks) + 1):
        spent.append(timed("check %d" % turn, lambda: play_turn(app_name, log, player, open_seat, turn))[0])
    spent.append(timed("sees " + final_seat, lambda: named(app_name, final_seat, exact=False))[0])
    print("slowest step: %.2f s" % max(spent))
    return 0


if __name__ == "__main__":
    sys.exit(main())
