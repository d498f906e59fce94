#!/usr/bin/env bash
# Coverage-guided fuzzing of the message path on the developer's machine (never in CI, which only
# replays the committed corpus). Builds the fuzz targets with clang, libFuzzer and AddressSanitizer
# in a folder of its own and runs each target for the given minutes on the given number of cores,
# then prints the executions, the coverage and any crash.
#
#   tools/fuzz.sh [minutes per target, default 30] [cores, default 1] [targets, default both]
#   e.g. tools/fuzz.sh 5 2 dispatcher
#
# New inputs go to build-fuzz/corpus/<target>; crashes to build-fuzz/crashes/<target>. Minimise a
# crash with `build-fuzz/fuzz_<target> -minimize_crash=1 -runs=20000 <crash>` and add it to
# tests/fuzz/corpus/crashers with a unit test that names the behaviour.
set -euo pipefail

minutes=${1:-30}
cores=${2:-1}
shift $(( $# > 2 ? 2 : $# )) || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(catalogue dispatcher)

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FELTHAVEN_FUZZ_BUILD:-$root/build-fuzz}
seeds=$root/tests/fuzz/corpus
dict=$root/tests/fuzz/message.dict

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
# AddressSanitizer only: clang 14's UndefinedBehaviorSanitizer cannot compile the coroutines ("Cannot
# represent a difference across sections"); the CI's g++ build keeps both.
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address" \
    -DFELTHAVEN_LIBFUZZER=ON -DFELTHAVEN_BUILD_BENCH=OFF -DFELTHAVEN_SANITIZE=OFF -DFELTHAVEN_WERROR=OFF
fi
cmake --build "$build" -j"$cores" --target $(printf 'fuzz_%s ' "${targets[@]}")

# A small quarantine and no allocation stacks: several times the executions per second. Rerun a
# crash with the default options for the full report.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:symbolize=1:quarantine_size_mb=16:malloc_context_size=0
export QT_QPA_PLATFORM=offscreen
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  crashes=$build/crashes/$target
  mkdir -p "$corpus" "$crashes"
  log=$build/fuzz-$target.log
  echo "== fuzz_$target: $minutes min on $cores core(s); log $log"
  jobs=()
  if [ "$cores" -gt 1 ]; then
    jobs=(-jobs="$cores" -workers="$cores")
  fi
  # With -jobs the workers write fuzz-<n>.log in the current folder: give them one of their own.
  work=$build/work-$target
  mkdir -p "$work"
  set +e
  (cd "$work" && "$build/fuzz_$target" "$corpus" "$seeds" -dict="$dict" -max_total_time=$((minutes * 60)) \
    -max_len=8192 -timeout=10 -rss_limit_mb=4096 -artifact_prefix="$crashes/" -print_final_stats=1 \
    "${jobs[@]}") >"$log" 2>&1
  status=$?
  set -e
  for worker in "$work"/fuzz-*.log; do
    [ -f "$worker" ] && { cat "$worker" >>"$log"; rm -f "$worker"; }
  done
  grep -E "^#[0-9]+.*(DONE|pulse)|stat::number_of_executed_units|stat::average_exec_per_sec|cov:" "$log" | tail -4
  echo "   exit status $status; crashes: $(ls "$crashes" | wc -l) in $crashes"
done
