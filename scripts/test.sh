#!/usr/bin/env bash
# Builds Kladdo and runs every test: the full build, then the core and GUI
# tests again under the address, leak and undefined-behaviour sanitizers,
# with the end-to-end tests that end the program normally (a leak fails them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The tree is in the layout of .clang-format; run clang-format-19 -i on what you touch.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-19 --dry-run --Werror

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DKLADDO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp" \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" \
  -R '^(editor|components|aboutbox|app)\.|^e2e\.(main_window|accessibility|scaling)$'
