#!/usr/bin/env bash
# Installs what the project needs, builds the client and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFELTHAVEN_BUILD_TESTS=OFF -DFELTHAVEN_BUILD_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec ./build/felthaven "$@"
