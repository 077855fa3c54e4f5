#!/usr/bin/env bash
# Builds Kladdo and runs every test: the full build, then the core and GUI
# tests again under the address, leak and undefined-behaviour sanitizers,
# with the end-to-end tests that end the program normally (a leak fails them);
# then the core and file layer cross-built for Windows and tested under Wine,
# and the Windows program and its tests where Qt for Windows is at hand.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test windows

# The tree is in the layout of .clang-format; run clang-format-19 -i on what you touch.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-19 --dry-run --Werror

jobs=$(nproc)
# On, whatever scripts/run.sh chose for the same folder.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKLADDO_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DKLADDO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp" \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" \
  -R '^(editor|components|aboutbox|app)\.|^e2e\.(main_window|accessibility|scaling)$'

# Windows: the core and the file layer need no Qt, so they are always
# cross-built and tested under Wine (in a prefix of the build folder's own).
cmake -S . -B build-windows-core -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DKLADDO_CORE_ONLY=ON -DKLADDO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-windows-core -j"$jobs"
ctest --test-dir build-windows-core --output-on-failure -j"$jobs"

# The Windows program, its GUI and end-to-end tests need Qt built for Windows,
# which takes an hour to build: they run here only where it is at hand.
qt_windows=${KLADDO_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/kladdo/qt6-mingw-6.4.2}
if [ -f "$qt_windows/lib/cmake/Qt6/Qt6Config.cmake" ] || [[ -f "$qt_windows" && "$qt_windows" == *.tar.xz ]]; then
  KLADDO_QT_WINDOWS=$qt_windows scripts/windows.sh --no-setup
else
  echo "NOT RUN: the Windows GUI and end-to-end tests; no Qt for Windows in $qt_windows" \
    "(scripts/windows.sh builds it there, or set KLADDO_QT_WINDOWS)."
fi
