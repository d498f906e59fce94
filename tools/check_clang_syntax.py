#!/usr/bin/env python3
"""Runs clang's front end over the sources of some targets of a g++ build.

  check_clang_syntax.py CLANG++ COMPILE_COMMANDS TARGETS_FILE [SHARD COUNT]

TARGETS_FILE names one target a line (the fuzz targets and every library they link, which
tools/fuzz.sh builds with clang). Each of their compile commands in COMPILE_COMMANDS (the build
folder's compile_commands.json) is run again with CLANG++ and -fsyntax-only, without the options
that only g++ or only the sanitizer build knows: a construct that g++ takes and clang does not (an
aggregate made with parentheses, say) fails here. Warnings are left out; fuzz.sh builds without
-Werror. SHARD of COUNT takes every COUNT-th translation unit from the SHARD-th (0-based), so that
CTest can run the shards side by side.
"""

import json
import os
import shlex
import subprocess
import sys

DROPPED = {"-c", "-MD", "-MMD", "-Werror", "-Winvalid-pch", "-Wno-subobject-linkage", "-fpch-preprocess"}
DROPPED_WITH_VALUE = {"-o", "-MT", "-MF", "-MQ"}


def clang_arguments(command):
    words = shlex.split(command)[1:]
    out = []
    skip = False
    for i, word in enumerate(words):
        if skip:
            skip = False
            continue
        if word in DROPPED_WITH_VALUE:
            skip = True
            continue
        if word == "-include" and i + 1 < len(words) and "cmake_pch" in words[i + 1]:
            skip = True
            continue
        if word in DROPPED or word.startswith("-fsanitize") or word.startswith("-fno-sanitize"):
            continue
        out.append(word)
    return out


def main():
    clang, commands_path, targets_path = sys.argv[1:4]
    shard, count = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) > 5 else (0, 1)
    with open(targets_path) as f:
        targets = [line.strip() for line in f if line.strip()]
    with open(commands_path) as f:
        entries = json.load(f)
    marks = ["CMakeFiles/%s.dir/" % t for t in targets]
    chosen = [e for e in entries if any(m in e.get("output", e["command"]) for m in marks)]
    if not chosen:
        print("no compile command of %s" % ", ".join(targets))
        return 1
    chosen = sorted(chosen, key=lambda e: e["file"])[shard::count]

    def check(entry):
        arguments = [a for a in clang_arguments(entry["command"]) if a != entry["file"]]
        run = subprocess.run([clang, *arguments, "-fsyntax-only", "-w", entry["file"]], cwd=entry["directory"],
                             capture_output=True, text=True)
        return entry["file"], run.returncode, run.stderr

    failed = 0
    for source, code, errors in map(check, chosen):
        if code != 0:
            failed += 1
            print("%s:\n%s" % (os.path.relpath(source), errors))
    print("%d of %d translation units of %d targets compile with %s" % (len(chosen) - failed, len(chosen),
                                                                         len(targets), clang))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
