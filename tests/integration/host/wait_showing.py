#!/usr/bin/python3
# Waits until an application's accessibility tree shows (state "showing") an object whose name
# holds a text, and prints that name; exits 1 with what the tree held when it does not come in time.
# Usage: wait_showing.py APP_NAME TEXT TIMEOUT_SECONDS
import sys
import time

import pyatspi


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


def main():
    app_name, text, timeout = sys.argv[1], sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + timeout
    seen = []
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        seen = []
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or (app.name or "").lower() != app_name.lower():
                continue
            for node in nodes(app):
                try:
                    name = node.name or ""
                except Exception:
                    continue
                if name and showing(node):
                    seen.append(name)
                    if text in name:
                        print(name)
                        return 0
        time.sleep(0.3)
    print("not showing: %r; the window showed: %s" % (text, seen[:80]), file=sys.stderr)
    return 1


sys.exit(main())
