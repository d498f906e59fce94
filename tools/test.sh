#!/usr/bin/env bash
# Installs what the project needs, builds it with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test: the application's tests, then the Windows runner's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# The cloud sign-in's local emulator for the tests, pinned, in the user's cache folder (reused by
# later runs); the CTest fixture auth_emulator starts and stops it.
bash tools/auth-emulator.sh install

status=0
# The whole tree keeps the one written format.
bash tools/format.sh --check --all || status=1

jobs=$(nproc)
# Let ccache reuse objects built from another checkout of the same sources.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
build=build-tests
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFELTHAVEN_SANITIZE=ON -DFELTHAVEN_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

(cd "$build" && ctest --output-on-failure -j "$jobs") || status=1

if [ -f runner/CMakeLists.txt ] && [ -f tools/test-runner.sh ]; then
  bash tools/test-runner.sh || status=1
fi
exit $status
