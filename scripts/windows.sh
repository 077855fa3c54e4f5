#!/usr/bin/env bash
# Kladdo for Windows in one command: installs what is missing, takes Qt for
# Windows from KLADDO_QT_WINDOWS (a folder, or a .tar.xz of one that is
# unpacked into the cache) or the cache (building it there from Debian's
# source when there is none: about an hour on 2 cores), cross-builds Kladdo
# with mingw-w64, runs the Windows tests under Wine in Xvfb and leaves the zip
# and the installer in build-windows/.
#   scripts/windows.sh [--no-setup]
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = --no-setup ] || scripts/setup.sh windows

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kladdo/qt6-mingw-6.4.2
qt=${KLADDO_QT_WINDOWS:-$cache}
if [ -f "$qt" ] && [[ "$qt" == *.tar.xz ]]; then
  # The archive holds one folder, Qt's prefix.
  if [ ! -f "$cache/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    rm -rf "$cache.unpack" && mkdir -p "$cache.unpack"
    tar -xJf "$qt" -C "$cache.unpack"
    rm -rf "$cache" && mv "$cache.unpack"/* "$cache" && rmdir "$cache.unpack"
  fi
  qt=$cache
fi
if [ ! -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  scripts/windows-qt.sh "$qt"
fi

jobs=$(nproc)
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_PREFIX_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DKLADDO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-windows -j"$jobs"
ctest --test-dir build-windows --output-on-failure -j"$jobs"
(cd build-windows && cpack -G ZIP && cpack -G NSIS)

# The zip must hold all that kladdo.exe loads, as the end-to-end test ran it.
zip=$(ls build-windows/kladdo-*-windows-x64.zip)
listing=$(unzip -Z1 "$zip")
for file in kladdo.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
  libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll translations/qtbase_de.qm; do
  grep -qx "[^/]*/$file" <<<"$listing" || { echo "FAIL: $zip lacks $file" >&2; exit 1; }
done
ls -l "$zip" build-windows/kladdo-*-windows-x64.exe
