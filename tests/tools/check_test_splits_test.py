#!/usr/bin/env python3
"""The check of the test entries lists CTest's entries while CTest runs it: the run's own record in
the build folder (Testing/Temporary/LastTest.log) must come out of that whole.

  check_test_splits_test.py CTEST
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "tools", "check_test_splits.py")
RECORD = "Start testing: the record of the run under way\n"


def main():
    ctest = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="splits-test-") as build:
        splits = os.path.join(build, "test-splits")
        os.makedirs(splits)
        os.makedirs(os.path.join(build, "sub"))
        os.makedirs(os.path.join(build, "Testing", "Temporary"))
        with open(os.path.join(build, "CTestTestfile.cmake"), "w") as f:
            f.write('add_test(top "/bin/true")\nsubdirs("sub")\n')
        with open(os.path.join(build, "sub", "CTestTestfile.cmake"), "w") as f:
            f.write('add_test(below "/bin/true")\n')
        record = os.path.join(build, "Testing", "Temporary", "LastTest.log")
        with open(record, "w") as f:
            f.write(RECORD)
        run = subprocess.run([sys.executable, CHECK, splits, ctest, build], capture_output=True, text=True)
        print(run.stdout, end="")
        if run.returncode != 0:
            print("the check failed: %s" % run.stderr, file=sys.stderr)
            return 1
        if "0 of 2 entries" not in run.stdout:
            print("the check did not list both entries, the one below included", file=sys.stderr)
            return 1
        with open(record) as f:
            kept = f.read()
        if kept != RECORD:
            print("the run's record was replaced by %r" % kept[:200], file=sys.stderr)
            return 1
        leftovers = [name for name in os.listdir(build) if name not in ("test-splits", "sub", "Testing",
                                                                         "CTestTestfile.cmake")]
        if leftovers:
            print("the check left %s in the build folder" % leftovers, file=sys.stderr)
            return 1
    print("the run's record is whole")
    return 0


if __name__ == "__main__":
    sys.exit(main())
