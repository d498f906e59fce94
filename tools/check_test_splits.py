#!/usr/bin/env python3
"""Checks the test executables that CTest runs as several entries (felthaven_split_test), and the
gtest filter of every CTest entry.

  check_test_splits.py FOLDER [CTEST BUILD_FOLDER]

FOLDER holds one file per executable: its path on the first line, then one line per part,
"name<TAB>gtest filter<TAB>shards", the part that takes the rest last. Each executable lists its
cases once; the filters are matched here as gtest matches them. Fails when two parts name the same
case, when a part names none (a suite renamed or gone), when a part has more shards than cases, or
when a case falls in no part.

With CTEST (the ctest program) and the BUILD_FOLDER it runs in, every entry CTest runs with a gtest
filter or gtest's sharding (also those made outside felthaven_split_test, which run a case again in
another environment) is checked as well: each name of its filter (a suite, a case or a pattern)
names a case the executable has, and each of its shards runs one, so that an entry whose cases were
renamed or removed fails instead of passing with no case run.
"""

import fnmatch
import json
import os
import shutil
import subprocess
import sys
import tempfile


_listed = {}


def listed_cases(executable):
    if executable in _listed:
        return _listed[executable]
    out = subprocess.run([executable, "--gtest_list_tests"], check=True, capture_output=True, text=True).stdout
    cases = []
    suite = None
    for line in out.splitlines():
        if not line.strip():
            continue
        name = line.split("#")[0].strip()
        if not line.startswith(" "):
            suite = name
        elif suite:
            cases.append(suite + name)
    _listed[executable] = cases
    return cases


def matches_any(case, patterns):
    return any(fnmatch.fnmatchcase(case, p) for p in patterns if p)


def matches(case, gtest_filter):
    positive, _, negative = gtest_filter.partition("-")
    wanted = matches_any(case, (positive or "*").split(":"))
    return wanted and not matches_any(case, negative.split(":"))


def check(manifest):
    with open(manifest) as f:
        lines = [line.rstrip("\n") for line in f if line.strip()]
    executable, parts = lines[0], [line.split("\t") for line in lines[1:]]
    name = os.path.basename(executable)
    cases = listed_cases(executable)
    faults = []
    owner = {}
    for part, gtest_filter, shards in parts:
        picked = [c for c in cases if matches(c, gtest_filter)]
        if not picked:
            faults.append("%s: the part %s names no case (%s)" % (name, part, gtest_filter))
        elif int(shards) > len(picked):
            faults.append("%s: the part %s has %s shards for %d cases" % (name, part, shards, len(picked)))
        for case in picked:
            if case in owner:
                faults.append("%s: %s runs in both %s and %s" % (name, case, owner[case], part))
            else:
                owner[case] = part
    for case in cases:
        if case not in owner:
            faults.append("%s: %s runs in no part" % (name, case))
    print("%s: %d cases in %d parts" % (name, len(cases), len(parts)))
    return faults


def runnable(case):
    """Whether gtest runs the case without --gtest_also_run_disabled_tests."""
    suite, _, name = case.partition(".")
    return not suite.split("/")[-1].startswith("DISABLED_") and not name.startswith("DISABLED_")


def check_entry(entry, executables):
    """The faults of one CTest entry: a name of its filter that names no case, a shard that runs
    none; None for an entry that runs no gtest filter or shard (nor a split executable)."""
    command = entry.get("command") or []
    environment = {}
    for prop in entry.get("properties", []):
        if prop.get("name") == "ENVIRONMENT":
            for setting in prop.get("value", []):
                key, _, value = setting.partition("=")
                environment[key] = value
    gtest_filter = environment.get("GTEST_FILTER")
    for arg in command[1:]:
        if arg.startswith("--gtest_filter="):
            gtest_filter = arg[len("--gtest_filter="):]
    shards = int(environment.get("GTEST_TOTAL_SHARDS", "1"))
    index = int(environment.get("GTEST_SHARD_INDEX", "0"))
    if not command or (gtest_filter is None and shards == 1 and command[0] not in executables):
        return None
    name = entry.get("name", "?")
    gtest_filter = "*" if gtest_filter is None else gtest_filter
    cases = [c for c in listed_cases(command[0]) if runnable(c)]
    faults = []
    positive = gtest_filter.partition("-")[0] or "*"
    for pattern in positive.split(":"):
        if pattern and not any(fnmatch.fnmatchcase(c, pattern) for c in cases):
            faults.append("the entry %s: %s names no case of %s" % (name, pattern, os.path.basename(command[0])))
    picked = [c for c in cases if matches(c, gtest_filter)]
    if index >= len(picked):
        faults.append("the entry %s runs no case (%s, shard %d of %d, %d cases)" %
                      (name, gtest_filter, index, shards, len(picked)))
    return faults


def listed_entries(ctest, build_folder):
    """CTest's list of the entries, read from a copy of the build folder's test files: ctest writes
    its own Testing/Temporary/LastTest.log wherever it runs, even only to list, and in the build
    folder that would replace the record of the run this check is part of."""
    with tempfile.TemporaryDirectory(prefix="test-splits-") as copy:
        for folder, subfolders, files in os.walk(build_folder):
            subfolders[:] = [d for d in subfolders if d != "Testing" and not d.endswith("_autogen")]
            if "CTestTestfile.cmake" in files:
                target = os.path.join(copy, os.path.relpath(folder, build_folder))
                os.makedirs(target, exist_ok=True)
                shutil.copy(os.path.join(folder, "CTestTestfile.cmake"), target)
        return subprocess.run([ctest, "--show-only=json-v1"], cwd=copy, check=True, capture_output=True,
                              text=True).stdout


def check_entries(ctest, build_folder, executables):
    out = listed_entries(ctest, build_folder)
    entries = json.loads(out).get("tests", [])
    faults = []
    checked = 0
    for entry in entries:
        found = check_entry(entry, executables)
        if found is not None:
            checked += 1
            faults += found
    print("%d of %d entries run a gtest filter or shard" % (checked, len(entries)))
    return faults


def main():
    folder = sys.argv[1]
    faults = []
    executables = set()
    for entry in sorted(os.listdir(folder)):
        with open(os.path.join(folder, entry)) as f:
            executables.add(f.readline().strip())
        faults += check(os.path.join(folder, entry))
    if len(sys.argv) > 3:
        faults += check_entries(sys.argv[2], sys.argv[3], executables)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
