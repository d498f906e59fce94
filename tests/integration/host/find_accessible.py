#!/usr/bin/python3
# Waits until an application's accessibility tree holds an object whose name contains a text, and
# prints that name. Usage: find_accessible.py APP_NAME TEXT TIMEOUT_SECONDS
import sys
import time

import pyatspi


def names(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        name = node.name or ""
        count = node.childCount
    except Exception:
        return
    yield name
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from names(child, depth + 1)


def main():
    app_name, text, timeout = sys.argv[1], sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + timeout
    seen = []
    apps = []
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        apps = []
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            apps.append(app.name if app is not None else None)
            if app is None or app.name.lower() != app_name.lower():
                continue
            seen = list(names(app))
            for name in seen:
                if text in name:
                    print(name)
                    return 0
        time.sleep(0.5)
    print("not found: %r; applications %s; the tree held %d names: %s" % (text, apps, len(seen), seen[:60]),
          file=sys.stderr)
    return 1


sys.exit(main())
