#!/usr/bin/env python3
"""The layering check catches what it is there to catch.

In one copy of the sources the check (tools/check_layers.py of the copy, run in this process) must
pass; then each fault is planted in that copy alone, the
check must fail with a line of its report naming each planted file (and line, where the plant is
one), and the copy is put back before the next plant. The plants:
- parts of the engine that include the engine's header (or the screen's, which carries the engine),
  spelt in each way an include can reach it, one spelling to a part;
- a new file among the engine's parts that is handed the engine;
- an upward include spelt with angle brackets, and one that climbs out of its folder with "../";
- a new engine_*.h that hands a part the engine under another name, included by a part: what a part
  reaches through other headers counts, and a file is not the engine's own by its name;
- a lower part that befriends and holds a part above it;
- an upward include through a folder that is a symbolic link, and through a header that is one;
- the engine handed to a part through a template member, and through a lambda that returns it.
"""

import os
import re
import shutil
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

SPELLINGS = [
    ("hand_flow.cpp", '"chips_table_state_backend.h"'),
    ("hand_flow_round.cpp", '"./chips_table_state_backend.h"'),
    ("table_standings.cpp", '"engine/chips_table_state_backend.h"'),
    ("table_chip_check.cpp", '"../engine/chips_table_state_backend.h"'),
    ("table_persistence.cpp", '"engine//chips_table_state_backend.h"'),
    ("public_table_flow_seating.cpp", "<engine/chips_table_state_backend.h>"),
    ("table_roles.cpp", '"chips_table_state.h"'),
]

SEAT_HINTS = """#pragma once

class ChipsTableStateBackend;

// The hints a seat shows, read off the engine.
class TableSeatHints
{
public:
    explicit TableSeatHints(ChipsTableStateBackend &engine);

private:
    ChipsTableStateBackend &m_engine;
};
"""

ENGINE_REACH = """#pragma once

#include "engine/chips_table_state_backend.h"

// The table's engine under the name the hand's flow knows it by.
using TableEngine = ChipsTableStateBackend;
"""


class Copy:
    """One copy of the sources that plants change and that is put back after each."""

    def __init__(self, folder):
        self.folder = folder
        for tree in ("app", "plugins", "bench"):
            shutil.copytree(os.path.join(ROOT, tree), os.path.join(folder, tree))
        os.makedirs(os.path.join(folder, "tools"))
        shutil.copy(os.path.join(ROOT, "tools", "check_layers.py"), os.path.join(folder, "tools"))
        self.saved = {}
        self.module = None

    def path(self, rel):
        return os.path.join(self.folder, rel)

    def read(self, rel):
        with open(self.path(rel)) as f:
            return f.read()

    def write(self, rel, text):
        if rel not in self.saved:
            self.saved[rel] = self.read(rel) if os.path.exists(self.path(rel)) else None
        with open(self.path(rel), "w") as f:
            f.write(text)

    def prepend(self, rel, line):
        self.write(rel, line + "\n" + self.read(rel))
        return (rel, 1)

    def insert_after(self, rel, anchor, line):
        """Puts `line` after the line `anchor`; the planted line's number."""
        lines = self.read(rel).split("\n")
        at = lines.index(anchor) + 1
        lines.insert(at, line)
        self.write(rel, "\n".join(lines))
        return (rel, at + 1)

    def link(self, rel, target):
        """Makes `rel` a symbolic link to `target` (relative to the link's folder)."""
        self.saved.setdefault(rel, None)
        os.symlink(target, self.path(rel))

    def restore(self):
        for rel, text in self.saved.items():
            if text is None:
                os.remove(self.path(rel))
            else:
                with open(self.path(rel), "w") as f:
                    f.write(text)
        self.saved = {}

    def check(self):
        """The check's report on the copy, run in this process: it reads again only the files a
        plant changed."""
        if self.module is None:
            sys.path.insert(0, self.path("tools"))
            import check_layers

            self.module = check_layers
        faults = self.module.Check(self.folder).run()
        return (1 if faults else 0), "\n".join(faults)


def plants():
    """(name, plant): each plant changes the copy and gives the (file, line or None) the report must
    name."""
    for part, spelling in SPELLINGS:
        yield (part + " includes " + spelling,
               lambda c, part=part, spelling=spelling: [c.prepend("app/engine/" + part, "#include " + spelling)])

    def seat_hints(c):
        c.write("app/engine/table_seat_hints.h", SEAT_HINTS)
        return [("app/engine/table_seat_hints.h", None)]

    yield ("a new part file taking ChipsTableStateBackend &", seat_hints)
    yield ("an upward include in angle brackets",
           lambda c: [c.prepend("app/ui/bottom_notice.cpp", "#include <startup/web_socket_manager.h>")])
    yield ('an upward include through ".."',
           lambda c: [c.prepend("app/table/board_view.cpp", '#include "../startup/web_socket_manager.h"')])

    def engine_reach(c):
        c.write("app/engine/engine_reach.h", ENGINE_REACH)
        return [("app/engine/engine_reach.h", None),
                c.prepend("app/engine/hand_flow_round.cpp", '#include "engine/engine_reach.h"')]

    yield ("a new engine_reach.h re-exporting the engine to the hand's flow", engine_reach)

    def befriends_above(c):
        header = "app/engine/table_standings.h"
        c.insert_after(header, "class Seats;", "class HandFlow;")
        return [c.insert_after(header, "    friend struct EngineStateAccess;", "    friend class HandFlow;"),
                c.insert_after(header, "    Standings m_state;", "    HandFlow *m_hand = nullptr;")]

    yield ("the standings befriend and hold the hand's flow", befriends_above)

    def linked_folder(c):
        c.link("app/table/linkside", "../startup")
        return [c.prepend("app/table/board_view.cpp", '#include "linkside/web_socket_manager.h"')]

    yield ("an upward include through a folder that links to startup/", linked_folder)

    def linked_header(c):
        c.link("app/table/link_alias.h", "../startup/web_socket_manager.h")
        return [c.prepend("app/table/board_view.cpp", '#include "link_alias.h"')]

    yield ("an upward include of a header that links into startup/", linked_header)

    def template_member(c):
        c.insert_after("app/engine/hand_flow.h", "public:",
                       "    template <typename Host> void storeThrough(Host &host) { host.tablePersistence(); }")
        return [c.insert_after("app/engine/engine_resets.cpp", "            m_hand->reset(kind);",
                               "        m_hand->storeThrough(*this);")]

    yield ("the engine handed to the hand's flow through a template member", template_member)

    def returning_lambda(c):
        c.insert_after("app/engine/hand_flow.h", "public:",
                       "    template <typename Get> void storeThrough(Get get) { get().tablePersistence(); }")
        return [c.insert_after("app/engine/engine_resets.cpp", "            m_hand->reset(kind);",
                               "        m_hand->storeThrough([this]() -> auto & { return *this; });")]

    yield ("the engine handed to the hand's flow by a lambda that returns it", returning_lambda)


def main():
    status = 0
    with tempfile.TemporaryDirectory() as folder:
        copy = Copy(folder)
        code, out = copy.check()
        if code != 0:
            print("the copy without plants fails the check:\n" + out)
            return 1
        for name, plant in plants():
            expected = plant(copy)
            code, out = copy.check()
            copy.restore()
            missing = []
            for rel, line in expected:
                prefix = "layering: %s:%s" % (rel, "" if line is None else "%d" % line)
                if not any(re.match(re.escape(prefix) + (r"\b" if line else ""), l) for l in out.splitlines()):
                    missing.append(rel if line is None else "%s:%d" % (rel, line))
            if code == 0 or missing:
                status = 1
                print("not caught: %s (exit %d; no report of %s)\n%s" % (name, code, ", ".join(missing) or "-", out))
            else:
                print("caught: " + name)
        code, out = copy.check()
        if code != 0:
            print("the copy put back fails the check:\n" + out)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
