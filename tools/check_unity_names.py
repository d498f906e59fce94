#!/usr/bin/env python3
"""Checks that the unity build's batches hide no trap.

The build compiles each target's sources in batches (FELTHAVEN_UNITY_BUILD): the files of one batch
are one translation unit, and which files share a batch changes whenever a target gains or loses a
file. So, for every target of the build:

- no two of its source files define the same file-local name: a member of an anonymous namespace, a
  `static` function or variable, a variable or type defined at namespace scope, an enumerator of an
  unscoped enum, a macro left defined, a test of GoogleTest. In one batch two such names are a
  redefinition, or two overloads that silently merge into one set; type aliases of the same text
  are the one exception, as they redeclare the same type;
- no file of the product (app/, host/, plugins/) leaves a `using namespace` at namespace scope: it
  would reach into the files after it in the batch and change what their names mean. The files of
  the tests and benchmarks keep theirs (their support namespaces, used throughout a file): a test
  that leans on another file's directive fails to build once the batches regroup, and the product
  never sees it.

The sources of each target come from the list that CMake writes when it generates the build system
(tests/CMakeLists.txt), so the check holds whether or not the build is configured with unity batches.

Before it reads the build, the check runs on files made to break the rules in known ways, and fails
unless it finds exactly those faults.

Usage: check_unity_names.py SOURCE_DIR TARGET_SOURCES_LIST
       check_unity_names.py --self-test   (only the run on the files made to break the rules)
"""

import glob
import os
import re
import sys

PRODUCT_FOLDERS = ("app/", "host/", "plugins/")
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx")
GTEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P"}
CLASS_KEYS = {"class", "struct", "union", "enum"}
# Words that may stand before a declaration's name without being its type's name.
SPECIFIERS = {
    "static", "constexpr", "constinit", "const", "inline", "extern", "thread_local", "volatile",
    "mutable", "unsigned", "signed", "typename", "auto", "register",
}

TOKEN = re.compile(
    r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<directive>^[ \t]*\#(?:\\\n|[^\n])*)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^ ()\\\t\n]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<number>\.?[0-9](?:[eEpP][+-]|'[0-9a-zA-Z_]|[0-9a-zA-Z_.])*)
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<punct>::|->|\.\.\.|.)
    """,
    re.VERBOSE | re.DOTALL | re.MULTILINE,
)
DEFINE = re.compile(r"^[ \t]*#[ \t]*(define|undef)[ \t]+([A-Za-z_][A-Za-z0-9_]*)")


class Token:
    __slots__ = ("text", "line", "kind")

    def __init__(self, text, line, kind):
        self.text = text
        self.line = line
        self.kind = kind


def tokenize(source):
    """The file's tokens (strings and characters as one token each) and its macros left defined."""
    tokens = []
    macros = {}
    line = 1
    for match in TOKEN.finditer(source):
        kind = match.lastgroup
        text = match.group(kind)
        if kind == "directive":
            define = DEFINE.match(text)
            if define and define.group(1) == "define":
                macros.setdefault(define.group(2), line)
            elif define:
                macros.pop(define.group(2), None)
        elif kind in ("raw", "string", "char"):
            tokens.append(Token('""', line, "string"))
        elif kind not in ("space", "comment"):
            tokens.append(Token(text, line, kind))
        line += text.count("\n")
    return tokens, macros


def is_macro_name(text):
    return len(text) > 1 and re.fullmatch(r"[A-Z][A-Z0-9_]*", text) is not None


def past_group(words, k, opening, closing):
    """The index after the bracketed group that opens at k."""
    depth = 0
    while k < len(words):
        depth += {opening: 1, closing: -1}.get(words[k], 0)
        k += 1
        if depth == 0:
            break
    return k


def prefix_length(words):
    """The length of the attributes and template heads that open a declaration."""
    k = 0
    while k < len(words):
        if words[k : k + 2] == ["[", "["]:
            k = past_group(words, k, "[", "]")
        elif words[k] == "template" and k + 1 < len(words) and words[k + 1] == "<":
            k = past_group(words, k + 1, "<", ">")
        else:
            break
    return k


class Scanner:
    """Walks a source file's namespace scopes and collects what they define and the directives."""

    def __init__(self, tokens):
        self.tokens = tokens
        self.definitions = []  # (namespace, name, line, alias text or None)
        self.directives = []  # (line, namespace named)

    def run(self):
        i = 0
        while i < len(self.tokens):
            i = self.scope(i, ())
        return self

    def text(self, i):
        return self.tokens[i].text if i < len(self.tokens) else None

    def match_close(self, i, opening, closing):
        """The index after the group that opens at i."""
        depth = 0
        while i < len(self.tokens):
            t = self.tokens[i].text
            if t == opening:
                depth += 1
            elif t == closing:
                depth -= 1
                if depth == 0:
                    return i + 1
            i += 1
        return i

    def scope(self, i, namespace):
        """Reads the declarations of one namespace scope from i; returns the index after its end."""
        while i < len(self.tokens):
            t = self.tokens[i].text
            if t == "}":
                return i + 1
            if t == ";":
                i += 1
                continue
            i = self.declaration(i, namespace)
        return i

    def declaration(self, start, namespace):
        """Reads one declaration at namespace scope; returns the index after it."""
        statement = []  # the declaration's tokens, each braced group as one "{}" entry
        groups = {}  # position in statement -> the tokens inside that group
        depth = 0
        i = start
        while i < len(self.tokens):
            token = self.tokens[i]
            t = token.text
            if t in ("(", "["):
                depth += 1
            elif t in (")", "]"):
                depth -= 1
            elif depth == 0:
                if t == ";":
                    self.record(statement, groups, namespace)
                    return i + 1
                if t == "}":  # a macro without a semicolon before the end of the scope
                    self.record(statement, groups, namespace)
                    return i
                if t == "namespace" and statement and statement[-1].text != "using":
                    self.record(statement, groups, namespace)  # a macro without a semicolon
                    return i
                if t == "{" and not statement:
                    # A block of its own: the body of a constructor whose initialiser list ended
                    # in a braced initialiser, taken for the body.
                    return self.match_close(i, "{", "}")
                if t == "{":
                    words = [s.text for s in statement]
                    words = words[prefix_length(words) :]
                    if "namespace" in words and "using" not in words:
                        names = [w for w in words[words.index("namespace") + 1 :] if w not in ("::", "inline")]
                        return self.scope(i + 1, namespace + (tuple(names) if names else ("",)))
                    if words == ["extern", '""']:
                        return self.scope(i + 1, namespace)
                    end = self.match_close(i, "{", "}")
                    head_depth = 0
                    head_has_call = False
                    for w in words:
                        if w in ("(", "["):
                            head_depth += 1
                            head_has_call = head_has_call or w == "("
                        elif w in (")", "]"):
                            head_depth -= 1
                        elif w == "=" and head_depth == 0:
                            head_has_call = False
                            break
                    class_head = any(w in CLASS_KEYS for w in words)
                    if head_has_call and not class_head:
                        # A function's body (or a macro's, like a test's): the declaration ends here.
                        self.record(statement, groups, namespace, body=True)
                        return end
                    groups[len(statement)] = self.tokens[i + 1 : end - 1]
                    statement.append(Token("{}", token.line, "group"))
                    i = end
                    continue
                if (
                    len(statement) == 0
                    and token.kind == "ident"
                    and is_macro_name(t)
                    and self.text(i + 1) == "("
                    and t not in GTEST_MACROS
                ):
                    # A macro's call at the start of a declaration, with or without its semicolon.
                    end = self.match_close(i + 1, "(", ")")
                    if end < len(self.tokens) and (self.tokens[end].kind == "ident" or self.text(end) == "}"):
                        self.record(self.tokens[i:end], {}, namespace)
                        return end
            statement.append(token)
            i += 1
        self.record(statement, groups, namespace)
        return i

    def define(self, namespace, token, alias=None):
        self.definitions.append((namespace, token.text, token.line, alias))

    def record(self, statement, groups, namespace, body=False):
        words = [s.text for s in statement]
        k = prefix_length(words)
        statement, words = statement[k:], words[k:]
        if not words:
            return
        anonymous = "" in namespace
        named = tuple(n for n in namespace if n)
        first = words[0]
        if first == "using":
            if len(words) > 1 and words[1] == "namespace":
                self.directives.append((statement[0].line, "".join(words[2:])))
            elif len(words) > 2 and words[2] == "=":
                self.define(named, statement[1], " ".join(words[3:]))
            return
        if first == "namespace" and len(words) > 2 and words[2] == "=":
            self.define(named, statement[1], " ".join(words[3:]))
            return
        if first == "typedef":
            names = [s for s in statement if s.kind == "ident"]
            if names:
                self.define(named, names[-1], " ".join(words[1:]))
            return
        if first in ("static_assert", "extern", "friend"):
            return
        if first in GTEST_MACROS and len(words) > 5 and words[1] == "(":
            # TEST(Suite, Name) defines the class Suite_Name_Test.
            self.define(named, Token(f"{words[2]}_{words[4]}_Test", statement[0].line, "ident"))
            return
        if is_macro_name(first) and len(words) > 1 and words[1] == "(":
            return
        # A type defined here, and what the same declaration declares after its body.
        if "{}" in words:
            brace = words.index("{}")
            keys = [j for j in range(brace) if words[j] in CLASS_KEYS]
            if keys:
                key = keys[0]
                scoped = words[key] == "enum" and key + 1 < brace and words[key + 1] in ("class", "struct")
                name_at = key + 2 if scoped else key + 1
                while name_at < brace and words[name_at] == "[":  # an attribute
                    name_at = words.index("]", name_at) + 2
                if name_at < brace and statement[name_at].kind == "ident":
                    qualified = name_at + 1 < brace and words[name_at + 1] in ("::", "<")
                    if not qualified:
                        self.define(named, statement[name_at])
                if words[key] == "enum" and not scoped:
                    self.enumerators(groups.get(brace, []), named)
                self.declarators(statement[brace + 1 :], named, local=True)
                return
        self.declarators(statement, named, local=anonymous or "static" in words, body=body)

    def enumerators(self, inside, named):
        expect = True
        depth = 0
        for token in inside:
            t = token.text
            if t in ("(", "{", "["):
                depth += 1
            elif t in (")", "}", "]"):
                depth -= 1
            elif depth == 0 and t == ",":
                expect = True
            elif expect and token.kind == "ident":
                self.define(named, token)
                expect = False

    def declarators(self, statement, named, local, body=False):
        """Records the names of a function or variable declaration."""
        words = [s.text for s in statement]
        angle = 0
        paren = 0
        name = None
        specifiers = set()
        k = 0
        while k < len(words):
            w = words[k]
            if w == "<" and paren == 0:
                angle += 1
            elif w == ">" and paren == 0 and angle > 0:
                angle -= 1
            elif w in ("(", "["):
                if angle == 0 and paren == 0:
                    break
                paren += 1
            elif w in (")", "]"):
                paren -= 1
            elif angle == 0 and paren == 0:
                if w in ("=", "{}", ",", ":", ";"):
                    break
                if w == "operator":
                    return  # operators are overloads by their operands
                if w in SPECIFIERS:
                    specifiers.add(w)
                elif statement[k].kind == "ident":
                    name = k
            k += 1
        if name is None or (name > 0 and words[name - 1] == "::"):
            return  # no name, or a member or a name declared elsewhere
        function = k < len(words) and words[k] == "("
        if function and ("const" in specifiers or "constexpr" in specifiers) and not body:
            closing = self._after_parens(words, k)
            function = closing < len(words) and words[closing] != ";"  # `const T k(...);` is a variable
        if function:
            if local:
                self.define(named, statement[name])
            return
        # A variable at namespace scope of a source file: file-local in effect (with internal linkage,
        # or with external linkage where a second definition would not link either).
        self.define(named, statement[name])
        # Further declarators: `, name =` / `, name;`.
        depth = 0
        for j in range(k, len(words) - 1):
            w = words[j]
            if w in ("(", "[", "{", "<"):
                depth += 1
            elif w in (")", "]", "}", ">"):
                depth -= 1
            elif w == "," and depth == 0 and statement[j + 1].kind == "ident":
                if j + 2 >= len(words) or words[j + 2] in ("=", ";", ",", "{}", "["):
                    self.define(named, statement[j + 1])

    @staticmethod
    def _after_parens(words, k):
        k = past_group(words, k, "(", ")")
        while k < len(words) and words[k] in ("const", "noexcept", "override", "&", "&&"):
            k += 1
        return k


def scan(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        tokens, macros = tokenize(file.read())
    scanner = Scanner(tokens).run()
    return scanner.definitions, scanner.directives, macros


def target_sources(source_root, listing):
    """Each target's source files, relative to the source tree, from the list CMake generated."""
    if not os.path.exists(listing):
        sys.exit(f"unity_names: {listing} is missing: configure the build first")
    build = os.path.dirname(os.path.abspath(listing))
    targets = {}
    with open(listing, encoding="utf-8") as file:
        for line in file:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 3:
                continue
            name, folder, sources = fields
            files = targets.setdefault(name, [])
            for source in filter(None, sources.split(";")):
                if not source.endswith(SOURCE_SUFFIXES):
                    continue
                absolute = os.path.normpath(os.path.join(folder, source))
                relative = os.path.relpath(absolute, source_root)
                generated = os.path.commonpath([absolute, build]) == build
                if generated or relative.startswith("..") or relative in files:
                    continue
                files.append(relative)
    return targets


def check(source_root, targets):
    """What breaks the rules, as (what, message) pairs, and the number of files read."""
    cache = {}

    def scanned(relative):
        if relative not in cache:
            cache[relative] = scan(os.path.join(source_root, relative))
        return cache[relative]

    problems = []
    for target in sorted(targets):
        places = {}  # (namespace, name) -> [(file, line, alias text)]
        for relative in targets[target]:
            definitions, _, macros = scanned(relative)
            names = {}
            for namespace, name, line, alias in definitions:
                names.setdefault((namespace, name), (line, alias))
            for name, line in macros.items():
                names.setdefault((("#define",), name), (line, None))
            for key, (line, alias) in names.items():
                places.setdefault(key, []).append((relative, line, alias))
        for (namespace, name), where in places.items():
            aliases = {alias for _, _, alias in where}
            if len(where) < 2 or (len(aliases) == 1 and None not in aliases):
                continue  # defined once, or the same type alias everywhere
            shown = f"the macro {name}" if namespace == ("#define",) else "::".join(namespace + (name,))
            files = ", ".join(f"{relative}:{line}" for relative, line, _ in where)
            problems.append(
                (
                    shown,
                    f"{shown} is defined in {len(where)} files of the target {target} ({files}): a batch "
                    f"of the unity build that holds two of them fails or merges them, so give each its own name",
                )
            )
    # The directives are checked once per file of the product.
    product = sorted({f for files in targets.values() for f in files if f.startswith(PRODUCT_FOLDERS)})
    headers = sorted(
        os.path.relpath(h, source_root)
        for folder in PRODUCT_FOLDERS
        for h in glob.glob(os.path.join(source_root, folder, "**", "*.h"), recursive=True)
    )
    for relative in product + headers:
        for line, namespace in scanned(relative)[1]:
            problems.append(
                (
                    f"using namespace {namespace}",
                    f"{relative}:{line}: `using namespace {namespace}` at namespace scope reaches into the files "
                    f"after this one in its unity batch: qualify the names, or move it into the functions",
                )
            )
    return problems, len(cache)


SELF_TEST_FILES = {
    "app/first.cpp": r"""
#include "first.h"
#define LEFT_DEFINED 1
#define UNDEFINED_AGAIN 2
#undef UNDEFINED_AGAIN
Q_LOGGING_CATEGORY(lcFirst, "first")
static int afterMacro = 0;
namespace {
constexpr double kRadius = 12, kOnlyHere = 1;
template <typename T, int N = 3>
T twice(T v) { static int calls; return v * N; }
struct [[maybe_unused]] Helper : Base { void f() { static int inBody; } };
enum Colour { Red, Green = 2 };
enum class Kind { One };
using Same = std::vector<int>;
using Differs = int;
const char *const kRaw = R"x( } { " )x";
QFont labelFont() { return {}; }
} // namespace
static int cfun() { return 0; }
static QString glyphFor(int index) { return {}; }
QString external(int) { return {}; }
namespace Outer {
namespace {
int sameNameElsewhere() { using namespace Hidden; return 1; }
}
using namespace Leaks;
}
Widget::Widget(QWidget *parent) : QWidget(parent), m{1, 2} {}
static int afterConstructor = 0;
extern "C" int entry(const char *data) { static int local; return 0; }
""",
    "app/second.cpp": r"""
#define UNDEFINED_AGAIN 3
#define LEFT_DEFINED 2
namespace Other {
int sameNameElsewhere();
}
namespace {
const QString kRadius("x");
class Kind {};
int Green = 1;
using Same = std::vector<int>;
using Differs = long;
QFont labelFont();
template <typename T>
T twice(T v, T w);
} // namespace
static int local = 0;
static int afterMacro, afterConstructor;
static QString glyphFor(const QString &title);
QString external(const QString &) { return {}; }
void Widget::paint() { static int inBody; }
extern "C" {
static int cfun() { return 0; }
}
""",
    "tests/first_test.cpp": r"""
using namespace Testing;
namespace {
TEST(Suite, Name) { int local; }
TEST_F(Fixture, Unique) {}
}
""",
    "tests/second_test.cpp": r"""
using namespace Testing;
TEST(Suite, Name) {}
BENCHMARK(BM_Thing)->Unit(benchmark::kMillisecond);
""",
}
SELF_TEST_EXPECTED = {
    "kRadius", "Kind", "Green", "Differs", "glyphFor", "Suite_Name_Test", "the macro LEFT_DEFINED",
    "labelFont", "cfun", "afterMacro", "afterConstructor", "twice",
    "using namespace Leaks",
}


def self_test():
    """Runs the check on files made to break the rules in known ways; fails when it finds other."""
    import tempfile

    with tempfile.TemporaryDirectory() as root:
        for relative, text in SELF_TEST_FILES.items():
            os.makedirs(os.path.join(root, os.path.dirname(relative)), exist_ok=True)
            with open(os.path.join(root, relative), "w", encoding="utf-8") as file:
                file.write(text)
        problems, _ = check(root, {"product": ["app/first.cpp", "app/second.cpp"],
                                   "tests": ["tests/first_test.cpp", "tests/second_test.cpp"]})
    found = {what for what, _ in problems}
    if found != SELF_TEST_EXPECTED:
        print(f"unity_names: the self-test found {sorted(found)}, expected {sorted(SELF_TEST_EXPECTED)}")
        return 1
    print(f"unity_names: the self-test found the {len(found)} planted problems")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    if self_test() != 0:
        return 1  # a check that cannot find what it looks for would pass anything
    source_root = os.path.abspath(sys.argv[1])
    targets = target_sources(source_root, sys.argv[2])
    if not targets:
        print("unity_names: the list of the build's targets is empty")
        return 1
    problems, files = check(source_root, targets)
    for _, problem in problems:
        print(f"unity_names: {problem}")
    print(f"unity_names: {len(targets)} targets, {files} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
