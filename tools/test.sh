#!/usr/bin/env bash
# Installs what the project needs, builds it with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test: the application's tests, then the Windows runner's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

# Where the time goes: at the end of each step, the processor-seconds (user and system) of the
# programs it ran and the seconds it took. Programs left running in the background (the sign-in
# emulator, Wine's server) are not counted.
step_cpu=0
step_start=$SECONDS
step_times=$(mktemp)
trap 'rm -f "$step_times"' EXIT
step_done() {
  local cpu
  # `times` of this shell itself (in a command substitution it would be a subshell's).
  times >"$step_times"
  cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$step_times")
  echo "== $1: $((cpu - step_cpu)) processor-seconds in $((SECONDS - step_start)) s"
  step_cpu=$cpu
  step_start=$SECONDS
}

bash tools/install-deps.sh
# The cloud sign-in's local emulator for the tests, pinned, in the user's cache folder (reused by
# later runs); the CTest fixture auth_emulator starts and stops it.
bash tools/auth-emulator.sh install

status=0
# The whole tree keeps the one written format.
bash tools/format.sh --check --all || status=1
step_done "set-up and format check"

jobs=$(nproc)
# Let ccache reuse objects built from another checkout of the same sources.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
build=build-tests
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFELTHAVEN_SANITIZE=ON -DFELTHAVEN_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
step_done "build"

(cd "$build" && ctest --output-on-failure -j "$jobs") || status=1
step_done "tests"

if [ -f runner/CMakeLists.txt ] && [ -f tools/test-runner.sh ]; then
  bash tools/test-runner.sh || status=1
  step_done "Windows runner"
fi
exit $status
