#!/usr/bin/env python3
"""Checks the test executables that CTest runs as several entries (felthaven_split_test).

  check_test_splits.py FOLDER

FOLDER holds one file per executable: its path on the first line, then one line per part,
"name<TAB>gtest filter<TAB>shards", the part that takes the rest last. Each executable lists its
cases once; the filters are matched here as gtest matches them. Fails when two parts name the same
case, when a part names none (a suite renamed or gone), when a part has more shards than cases, or
when a case falls in no part.
"""

import fnmatch
import os
import subprocess
import sys


def listed_cases(executable):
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


def main():
    folder = sys.argv[1]
    faults = []
    for entry in sorted(os.listdir(folder)):
        faults += check(os.path.join(folder, entry))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
