#!/usr/bin/env python3
"""Checks that the code keeps to the dependency direction of DESIGN.md:

  wire <- platform <- models <- engine <- views and pages <- startup

  check_layers.py [ROOT]

ROOT is the source tree (the folder above this script's when not given). Every include, however it
is spelt ("..." or <...>, "./", "../", doubled slashes), is resolved to a file the way the compiler
finds it (beside the including file for "...", then under the include roots app/ and plugins/)
before its layer is judged; an include that resolves to no file of the tree is a header of Qt, of
the system or of the build (generated), and is not judged. The rules:

1. Folder order. The library's folders, lowest first (ORDER): a file of app/ may reach files of its
   own folder and of the folders before it, so the view kit (ui) is below every screen folder and
   table, public and management reach one another only downwards (what two of them share moves down
   to ui or a model). Only startup/ reaches the native plug-ins (plugins/); a plug-in reaches only
   its own folder, wire and platform. Nothing of the library reaches the rest of the tree.
2. The models (the QtCore-only targets of MODEL_TARGETS) reach only models, wire and platform; the
   engine's logic (every file of app/engine/ that is not the screen's) reaches no view either, only
   models, wire, platform and its own files.
3. Nothing below startup reaches for the link's or the store's application instance.
4. The engine's parts are handed the roles they use (engine/table_roles.h) and the parts below them,
   never the engine: nothing a part reaches, directly or through other headers, is the engine's
   header or the screen's (which carries the engine) or names either class; a part names, holds and
   befriends no part of its own rank or above (PART_RANKS); the engine and its parts befriend only
   the tests' accessor of their state. The roles belong to the engine's private member: the engine
   derives from none of them, nothing but that member is converted to one, and no role hands out the
   engine or a part.

The files of app/engine/ are found by rule, never by their names:
- the screen's: every source app/engine/CMakeLists.txt names outside the engine's logic
  (ENGINE_CORE_TARGET), with the header of the same name, and the headers that only those include;
- the engine's own: its header (ENGINE_HEADER) and the sources that define members of its class
  and of no part;
- the parts' level: every other file. A file belongs to the part whose class it defines or whose
  members it defines; one of no part (the roles, the engine's ports and state) is shared by all parts
  and names none of them.
The parts themselves are the classes of the parts' level that the engine holds as members; each
has a rank in PART_RANKS.
"""

import os
import re
import sys

# ---- What the check keeps to (update these when the layers or the engine's parts change) ----

# The library's folders, lowest first. contract holds the start panel's contract, which the engine
# fills and the start-up calls.
ORDER = ["wire", "contract", "platform", "ui", "table", "public", "management", "engine", "startup"]
# The folder of the files directly in app/ (the library's own entry, app/app_library.cpp).
APP_ROOT_FOLDER = "startup"
# Where the compiler looks for includes, besides beside the including file for "...".
INCLUDE_ROOTS = ["app", "plugins"]
# What the native plug-ins (every folder of plugins/) reach of the library.
PLUGIN_REACH = ["wire", "platform"]
# The QtCore-only model targets: (folder, target). Their files are the sources add_library() names
# in the folder's CMakeLists.txt, with the headers of the same names.
MODEL_TARGETS = [
    ("app/table", "felthaven_table_core"),
    ("app/management", "felthaven_management_core"),
    ("app/management", "felthaven_management_settings_core"),
    ("app/public", "felthaven_public_core"),
    ("app/public", "felthaven_public_lobby_core"),
    ("app/contract", "felthaven_start_panel_contract"),
]
# The engine's logic: the one target of app/engine/ that is not the screen's.
ENGINE_CORE_TARGET = ("app/engine", "felthaven_engine_core")
ENGINE_HEADER = "app/engine/chips_table_state_backend.h"
ENGINE_SOURCE = "app/engine/chips_table_state_backend.cpp"
ENGINE_CLASS = "ChipsTableStateBackend"
SCREEN_HEADER = "app/engine/chips_table_state.h"
SCREEN_CLASS = "ChipsTableState"
ROLES_HEADER = "app/engine/table_roles.h"
# The only friend of the engine and of its parts: the tests' accessor of their state.
STATE_ACCESSOR = "EngineStateAccess"
# The engine's parts, by rank: a part names, holds and befriends only parts of a lower rank (parts
# of one rank know nothing of each other). Parts are handed each other downwards only.
PART_RANKS = {
    "TableStandings": 0,
    "TableChipCheck": 1,
    "TablePersistence": 2,
    "HandFlow": 3,
    "PublicTableFlow": 3,
}
# What the engine's own code hands itself to, as `this` or `*this`: what redraws it once a step, its
# roles' private member, a callback bound to one of its members, its own reset changes (engine_resets)
# and const_cast. Anything else that takes the engine could hand it to a part (a template member, a
# lambda that returns it, a reference kept for later).
ENGINE_TAKERS = ["RedrawBatch", "make_unique<Roles>", "const_cast", "bind_front", "change"]
# Reaching for the application instances of the link, the store and the life cycle.
INSTANCE_CALLS = r"WebSocketManager::instance|StorageService *\(|AppLifecycle::instance"
INSTANCE_WORDS = ["WebSocketManager", "StorageService", "AppLifecycle"]

# ---- Reading the sources ----

SOURCE_TREES = ["app", "plugins", "bench"]
INCLUDE = re.compile(r'^\s*#\s*include(?:_next)?\b\s*(.*)$')
INCLUDE_FORM = re.compile(r'^([<"])([^>"]*)[>"]')


# Comments, literals and numbers (whose digit separators are no character literals).
TOKEN = re.compile(
    r"(?=[/\"'.0-9uULR])(?:"
    r"(?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))"
    r"|(?P<literal>(?<!\w)(?:u8|u|U|L)?(?:R\"(?P<delim>[^()\\\s]{0,16})\(.*?(?:\)(?P=delim)\"|\Z)"
    r"|\"(?:\\.|[^\"\\\n])*\"?|'(?:\\.|[^'\\\n])*'?))"
    r"|(?<![\w.])\.?\d(?:[eEpP][+-]|'(?=\w)|[\w.])*)",
    re.S,
)


def strip_code(text):
    """The text without comments, and the same with the contents of string and character literals
    blanked as well; every line keeps its number."""

    def blank(m, kind):
        if m.group(kind) is None:
            return m.group(0)
        lines = "\n" * m.group(0).count("\n")
        return " " + lines if kind == "comment" else '""' + lines

    with_literals = TOKEN.sub(lambda m: blank(m, "comment"), text)
    return with_literals, TOKEN.sub(lambda m: blank(m, "literal"), with_literals)


class Source:
    def __init__(self, path, text):
        self.path = path
        self.lines = text.split("\n")
        # The lines without comments: with the literals for the includes' names, without for the code.
        directives, code = strip_code(text)
        directives = directives.split("\n")
        self.code_text = code
        self.code = code.split("\n")
        self.includes = []  # (line, form, name); form is '"', '<' or '?' for a name no form holds
        k = 0
        while k < len(directives):
            line = directives[k]
            number = k + 1
            while line.endswith("\\") and k + 1 < len(directives):
                k += 1
                line = line[:-1] + directives[k]
            k += 1
            m = INCLUDE.match(line)
            if not m:
                continue
            form = INCLUDE_FORM.match(m.group(1).strip())
            if form:
                self.includes.append((number, form.group(1), form.group(2)))
            else:
                self.includes.append((number, "?", m.group(1).strip()))

    def hits(self, pattern, words):
        """(line number, line) of every line of code that matches `pattern`, which matches only
        where one of `words` is."""
        if not any(word in self.code_text for word in words):
            return []
        regex = re.compile(pattern)
        if not regex.search(self.code_text):
            return []
        return [(i + 1, self.lines[i].strip()) for i, line in enumerate(self.code) if regex.search(line)]


# The sources read so far, by path: a caller that checks one tree again and again (the planting test)
# reads only the files that changed.
_read = {}


def read_source(root, path):
    full = os.path.join(root, path)
    with open(full, encoding="utf-8", errors="replace") as f:
        text = f.read()
    known = _read.get(full)
    if known is None or known[0] != text:
        known = _read[full] = (text, Source(path, text))
    return known[1]


class Tree:
    def __init__(self, root):
        self.root = root
        self.real_root = os.path.realpath(root)
        self.sources = {}
        self.files = set()
        for tree in SOURCE_TREES:
            for folder, _, names in os.walk(os.path.join(root, tree)):
                for name in names:
                    path = os.path.relpath(os.path.join(folder, name), root)
                    self.files.add(path)
                    if name.endswith((".h", ".cpp")):
                        self.sources[path] = read_source(root, path)
        self._resolved = {}

    def exists(self, path):
        return path in self.files or os.path.isfile(os.path.join(self.root, path))

    @staticmethod
    def tree_path(path):
        """`path` relative to the tree, with every "." and ".." and doubled slash resolved; None
        outside the tree."""
        path = os.path.normpath(path)
        return None if path.startswith("..") or os.path.isabs(path) else path

    def real_path(self, path):
        """The file that `path` of the tree is, every symbolic link on the way followed: a path
        relative to the tree (one that starts with ".." lies outside it)."""
        return os.path.relpath(os.path.realpath(os.path.join(self.root, path)), self.real_root)

    def resolve(self, source, form, name):
        """The files an include can lead to, each the file it really is (a link, or a folder that is
        one, is judged by what it points at): the file beside the including one for "...", else every
        include root that holds the name."""
        key = (os.path.dirname(source.path), form, name)
        if key in self._resolved:
            return self._resolved[key]
        found = []
        if form == '"':
            beside = self.tree_path(os.path.join(os.path.dirname(source.path), name))
            if beside and self.exists(beside):
                found = [self.real_path(beside)]
        if not found:
            for root in INCLUDE_ROOTS:
                candidate = self.tree_path(os.path.join(root, name))
                if candidate and self.exists(candidate) and self.real_path(candidate) not in found:
                    found.append(self.real_path(candidate))
        self._resolved[key] = found
        return found

    def reached(self, path):
        """Every include of `path`, resolved: (line, name, file)."""
        source = self.sources.get(path)
        if not source:
            return []
        out = []
        for line, form, name in source.includes:
            for target in self.resolve(source, form, name):
                out.append((line, name, target))
        return out

    def closure(self, path, ends=()):
        """Every file of the tree that `path` reaches through its includes, with the line of `path`
        whose include leads there first: {file: (line, name)}. What the files of `ends` include is
        not followed."""
        seen = {}
        for line, name, target in self.reached(path):
            if target in seen:
                continue
            seen[target] = (line, name)
            stack = [target]
            while stack:
                current = stack.pop()
                if current in ends:
                    continue
                for _, _, further in self.reached(current):
                    if further not in seen and further != path:
                        seen[further] = (line, name)
                        stack.append(further)
        return seen


def folder_of(path):
    """("app", folder) for a file of the library, ("plugins", plug-in) for a plug-in's, else None."""
    parts = path.split("/")
    if parts[0] == "app":
        return ("app", parts[1] if len(parts) > 2 else APP_ROOT_FOLDER)
    if parts[0] == "plugins" and len(parts) > 2:
        return ("plugins", parts[1])
    return None


def target_files(root, folder, target):
    """The sources that add_library(target ...) names in folder/CMakeLists.txt, with the headers of
    the same names."""
    with open(os.path.join(root, folder, "CMakeLists.txt")) as f:
        text = f.read()
    m = re.search(r"add_library\(\s*" + re.escape(target) + r"[\s)]([^)]*)", text)
    if not m:
        return []
    files = []
    for word in m.group(1).split():
        if word.endswith((".cpp", ".h")):
            files.append(os.path.normpath(os.path.join(folder, word)))
            if word.endswith(".cpp"):
                header = os.path.normpath(os.path.join(folder, word[:-4] + ".h"))
                if os.path.isfile(os.path.join(root, header)):
                    files.append(header)
    return files


class Check:
    def __init__(self, root):
        self.root = root
        self.tree = Tree(root)
        self.faults = []

    def fail(self, message):
        self.faults.append("layering: " + message)

    def library_files(self):
        return sorted(p for p in self.tree.sources if p.startswith(("app/", "plugins/")))

    # 1. Folder order.
    def folder_order(self):
        rank = {folder: i for i, folder in enumerate(ORDER)}
        unranked = set()
        for path in self.library_files():
            kind, folder = folder_of(path) or (None, None)
            if kind == "app" and folder not in rank:
                if folder not in unranked:
                    unranked.add(folder)
                    self.fail("%s: the folder app/%s has no place in the order" % (path, folder))
                continue
            source = self.tree.sources[path]
            for line, form, name in source.includes:
                if form == "?":
                    self.fail("%s:%d includes %s: an include is spelt with \"...\" or <...>" % (path, line, name))
            for line, name, target in self.tree.reached(path):
                where = "%s:%d includes %s (%s)" % (path, line, name, target)
                reached = folder_of(target)
                if reached is None:
                    self.fail("%s: the library reaches only its own files" % where)
                elif kind == "app" and reached[0] == "plugins":
                    if folder != "startup":
                        self.fail("%s: only startup/ composes plug-ins" % where)
                elif kind == "app":
                    if reached[1] not in rank:
                        self.fail("%s: the folder app/%s has no place in the order" % (where, reached[1]))
                    elif rank[reached[1]] > rank[folder]:
                        self.fail("%s: app/%s is below app/%s" % (where, folder, reached[1]))
                elif kind == "plugins":
                    own = reached == ("plugins", folder)
                    if not own and not (reached[0] == "app" and reached[1] in PLUGIN_REACH):
                        self.fail("%s: a plug-in reaches only its own folder, %s" % (where, " and ".join(PLUGIN_REACH)))

    # 2. Models and the engine's logic reach no view.
    def models(self):
        model = set()
        for folder, target in MODEL_TARGETS:
            files = target_files(self.root, folder, target)
            if not files:
                self.fail("no sources found for %s in %s/CMakeLists.txt" % (target, folder))
            model.update(files)
        model_reach = lambda target: target in model or folder_of(target) in (("app", "wire"), ("app", "platform"))
        for path in sorted(model):
            for line, name, target in self.tree.reached(path):
                if not model_reach(target):
                    self.fail("%s:%d includes %s (%s), which is not a model: models reach no view" %
                              (path, line, name, target))
        for path in sorted(self.engine_logic):
            for line, name, target in self.tree.reached(path):
                if model_reach(target) or target in self.engine_logic:
                    continue
                self.fail("%s:%d includes %s (%s), which is not a model: the engine's logic reaches no view" %
                          (path, line, name, target))

    # 3. The application instances.
    def instances(self):
        below = ["app/%s/" % folder for folder in ORDER[:ORDER.index("startup")]]
        for path in self.library_files():
            if path.startswith(tuple(below)):
                for line, text in self.tree.sources[path].hits(INSTANCE_CALLS, INSTANCE_WORDS):
                    self.fail("%s:%d: %s: nothing below startup reaches for an application instance" %
                              (path, line, text))

    # The files of app/engine/.
    def sort_engine_files(self):
        engine = sorted(p for p in self.tree.sources if p.startswith("app/engine/"))
        core = set(target_files(self.root, *ENGINE_CORE_TARGET))
        if not core:
            self.fail("no sources found for %s in %s/CMakeLists.txt" % (ENGINE_CORE_TARGET[1], ENGINE_CORE_TARGET[0]))
        with open(os.path.join(self.root, "app/engine/CMakeLists.txt")) as f:
            named = set(re.findall(r"[A-Za-z0-9_]+\.cpp", f.read()))
        screen = set()
        for name in named:
            path = "app/engine/" + name
            if path in core:
                continue
            screen.add(path)
            if self.tree.exists(path[:-4] + ".h"):
                screen.add(path[:-4] + ".h")
        includers = {}
        for path in engine:
            for _, _, target in self.tree.reached(path):
                includers.setdefault(target, set()).add(path)
        for path in engine:
            if path.endswith(".h") and not self.tree.exists(path[:-2] + ".cpp"):
                if includers.get(path) and includers[path] <= screen:
                    screen.add(path)
        self.screen = screen
        self.engine_logic = set(engine) - screen
        # The sources that define members of the engine's class and of no part.
        member = lambda cls: r"^(?:[\w:<>,*&~ ]+\s)?" + cls + r"::~?\w+\s*\("
        defines_engine = re.compile(member(ENGINE_CLASS) + "|^(?:class|struct) " + ENGINE_CLASS + "::", re.M)
        part_member = {p: re.compile(member(p) + "|^class " + p + r"\b(?!\s*;)", re.M) for p in PART_RANKS}
        self.engine_own = {ENGINE_HEADER}
        self.part_of = {}
        for path in sorted(self.engine_logic - {ENGINE_HEADER}):
            code = self.tree.sources[path].code_text
            parts = {p for p, regex in part_member.items() if regex.search(code)}
            if path.endswith(".cpp") and not parts and defines_engine.search(code):
                self.engine_own.add(path)
            else:
                self.part_of[path] = parts
        if not self.part_of:
            self.fail("no file of app/engine/ is found to be a part of the engine")

    def classes_defined(self, paths):
        found = set()
        for path in paths:
            for line in self.tree.sources[path].code:
                m = re.match(r"^class (\w+)( final)?( :.*)?\s*\{?\s*$", line)
                if m:
                    found.add(m.group(1))
        return found

    # 4. The engine's parts.
    def parts(self):
        level = sorted(self.part_of)
        roles = sorted(self.classes_defined([ROLES_HEADER]))
        if not roles:
            self.fail("%s defines no role" % ROLES_HEADER)
        # The parts: classes of the parts' level that the engine holds.
        engine_code = "\n".join(self.tree.sources[ENGINE_HEADER].code)
        held = set(re.findall(r"^\s+(?:std::\w+<)?(\w+)>?\s*[*&]?\s*m_\w+\s*(?:=[^;]*)?;", engine_code, re.M))
        for cls in sorted(self.classes_defined(p for p in level if p != ROLES_HEADER) & held):
            if cls not in PART_RANKS:
                self.fail("%s holds the part %s, which has no rank in tools/check_layers.py (PART_RANKS)" %
                          (ENGINE_HEADER, cls))
        defined = self.classes_defined(level)
        for cls in sorted(PART_RANKS):
            if cls not in defined:
                self.fail("the part %s of PART_RANKS is defined by no file of the engine's parts" % cls)
        engine_names = r"\b(%s|%s)\b" % (ENGINE_CLASS, SCREEN_CLASS)
        part_name = re.compile(r"\b(%s)\b" % "|".join(sorted(PART_RANKS)))
        friend = re.compile(r"\bfriend\b(?!\s+(?:struct|class)\s+%s\s*;)" % STATE_ACCESSOR)
        for path in level:
            own = self.part_of[path]
            rank = min((PART_RANKS[p] for p in own), default=-1)
            above = lambda cls: cls not in own and PART_RANKS[cls] >= rank
            source = self.tree.sources[path]
            for line, text in source.hits(engine_names, [SCREEN_CLASS]):
                self.fail("%s:%d: %s: a part of the engine is handed the roles it uses, not the engine's class" %
                          (path, line, text))
            for i, code in enumerate(source.code if any(p in source.code_text for p in PART_RANKS) else []):
                names = sorted({cls for cls in part_name.findall(code) if above(cls)})
                if names:
                    self.fail("%s:%d: %s: names %s, not below %s: a part names only parts below it" %
                              (path, i + 1, source.lines[i].strip(), ", ".join(names),
                               ", ".join(sorted(own)) if own else "every part (a file of no part)"))
            for line, text in source.hits(friend.pattern, ["friend"]):
                self.fail("%s:%d: %s: a part befriends only the tests' accessor of its state" % (path, line, text))
            for target, (line, name) in sorted(self.tree.closure(path, (ENGINE_HEADER, SCREEN_HEADER)).items()):
                if target in (ENGINE_HEADER, SCREEN_HEADER):
                    self.fail("%s:%d includes %s, which reaches %s: a part of the engine is handed the roles it uses, "
                              "not the engine" % (path, line, name, target))
                    continue
                if not target.startswith("app/engine/") or target in (ENGINE_HEADER, SCREEN_HEADER):
                    continue
                reached = self.tree.sources[target]
                if reached.hits(engine_names, [SCREEN_CLASS]):
                    self.fail("%s:%d includes %s, which reaches %s, naming the engine: a part is handed the roles it "
                              "uses, not the engine" % (path, line, name, target))
                names = sorted({cls for cls in part_name.findall(reached.code_text) if above(cls)})
                if names:
                    self.fail("%s:%d includes %s, which reaches %s, naming %s: a part reaches only parts below it" %
                              (path, line, name, target, ", ".join(names)))
        for line, text in self.tree.sources[ENGINE_HEADER].hits(friend.pattern, ["friend"]):
            self.fail("%s:%d: %s: only the tests' accessor is a friend of the engine" % (ENGINE_HEADER, line, text))

        # The engine is no role: a class that derives from a role, other than the engine's own member
        # (made in the engine's source), is one that a part could be handed in place of the roles.
        role_names = "|".join(roles)
        derives = r"\b(public|protected|private)\s+(%s)\b([^:]|$)" % role_names
        for path in sorted(self.tree.sources):
            if path in (ENGINE_SOURCE, ROLES_HEADER):
                continue
            for line, text in self.tree.sources[path].hits(derives, roles):
                self.fail("%s:%d: %s: only the engine's private member implements the roles of its parts" %
                          (path, line, text))
        # Outside the roles, the parts and the engine, nothing names a role: converting the engine or
        # the screen to one is what the roles keep out.
        for path in sorted(self.tree.sources):
            if path in (ENGINE_HEADER, ENGINE_SOURCE) or path in self.part_of:
                continue
            for line, text in self.tree.sources[path].hits(r"\b(%s)\b" % role_names, roles):
                self.fail("%s:%d: %s: a role of the engine's parts is used outside the engine and its parts" %
                          (path, line, text))
        # A part is made from the engine's roles and other parts, never from the engine itself.
        made = r"\b(%s)\b\s*>?\s*\(\s*\*?this\b" % "|".join(sorted(PART_RANKS))
        for path in sorted(p for p in self.tree.sources if p.startswith("app/engine/")):
            for line, text in self.tree.sources[path].hits(made, ["this"]):
                self.fail("%s:%d: %s: a part is handed the engine's roles, not the engine" % (path, line, text))

    # 5. The engine hands itself to no part, in any form.
    def engine_handed(self):
        openers, closers = "([{", ")]}"
        for path in sorted(self.engine_own):
            source = self.tree.sources[path]
            code = source.code_text
            for m in re.finditer(r"\bthis\b", code):
                if re.match(r"\s*->", code[m.end():]):
                    continue
                depth, at = 0, m.start() - 1
                while at >= 0:
                    ch = code[at]
                    if ch in closers:
                        depth += 1
                    elif ch in openers:
                        if depth == 0:
                            break
                        depth -= 1
                    at -= 1
                opener = code[at] if at >= 0 else ""
                if opener == "[":
                    continue  # a lambda's capture: what it calls of the engine is its own business
                taker = ""
                if opener == "(":
                    before = code[:at].rstrip()
                    template = re.search(r"(<[^<>;{}()]*>)\s*$", before)
                    if template:
                        before = before[:template.start()].rstrip()
                    word = re.search(r"(\w+)\s*$", before)
                    if word:
                        taker = word.group(1) + (re.sub(r"\s+", "", template.group(1)) if template else "")
                        # A variable made with the engine takes it as its type does (RedrawBatch batch(*this)).
                        kind = re.search(r"(\w+)\s+\w+\s*$", before)
                        if kind and kind.group(1) in ENGINE_TAKERS:
                            taker = kind.group(1)
                if taker in ENGINE_TAKERS or taker.partition("<")[0] in ENGINE_TAKERS:
                    continue
                line = code.count("\n", 0, m.start()) + 1
                self.fail("%s:%d: %s: the engine hands itself only to %s, never to a part in any form "
                          "(an argument, a template, a lambda that returns it)" %
                          (path, line, source.lines[line - 1].strip(), ", ".join(ENGINE_TAKERS)))

    def run(self):
        self.sort_engine_files()
        self.folder_order()
        self.models()
        self.instances()
        self.parts()
        self.engine_handed()
        return self.faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = Check(root).run()
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
