#!/usr/bin/env bash
# Builds Kladdo and starts it. Installs only what building and running need:
# a new build folder leaves the tests and benchmarks out (scripts/test.sh
# turns them on); one configured before keeps its choice.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
options=()
[ -f build/CMakeCache.txt ] || options=(-DBUILD_TESTING=OFF -DKLADDO_BENCH=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build build -j"$(nproc)" --target kladdo
exec build/app/kladdo
