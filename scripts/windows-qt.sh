#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows from Debian's own qt6-base source with
# Debian's mingw-w64 (POSIX threads) into PREFIX: Core, Gui, Widgets, Test and
# the plugins Kladdo needs, nothing else. About 65 CPU-minutes.
#   scripts/windows-qt.sh PREFIX
set -euo pipefail
prefix=$(realpath -m "$1")
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kladdo-qt.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The source from Debian's archive, through a sources list of our own, so
# the system's apt configuration stays as it is.
mkdir -p "$work/lists/partial"
echo "deb-src http://deb.debian.org/debian bookworm main" >"$work/sources.list"
apt_private=(-o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache")
mkdir -p "$work/cache/archives/partial"
apt-get "${apt_private[@]}" update -qq
(cd "$work" && apt-get "${apt_private[@]}" source -qq qt6-base)
source_dir=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)

# Debian's source leaves out the Wintab headers: leave tablet support out of
# the platform plugin. With Direct2D off QtGui has no DirectWrite font
# database, yet the plugin names it: guard that use as QtGui guards the class.
# Each edit must change something, or the source is not the one expected.
edit() { # FILE PERL-EXPRESSION
  local before
  before=$(md5sum <"$1")
  perl -pi -e "$2" "$1"
  [ "$(md5sum <"$1")" != "$before" ] || { echo "windows-qt.sh: $1 is not as expected" >&2; exit 1; }
}
plugin=$source_dir/src/plugins/platforms/windows
edit "$plugin/CMakeLists.txt" 's/CONDITION QT_FEATURE_tabletevent$/CONDITION FALSE/'
edit "$plugin/qwindowscontext.cpp" 's/^#if QT_CONFIG\(tabletevent\)/#if 0 \/\/ no Wintab in this source/'
edit "$plugin/qwindowspointerhandler.cpp" 's/^#if QT_CONFIG\(tabletevent\)/#if 0 \/\/ no Wintab in this source/'
edit "$plugin/qwindowsintegration.cpp" 's/^#if QT_CONFIG\(directwrite3\)$/#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)/'

cat >"$work/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

mkdir -p "$work/build"
cd "$work/build"
"$source_dir/configure" -prefix "$prefix" -release -shared -xplatform win32-g++ -qt-host-path /usr \
  -nomake examples -nomake tests -no-dbus -no-opengl -no-feature-vulkan -no-feature-direct2d \
  -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent -no-feature-printsupport \
  -qt-zlib -qt-pcre -qt-freetype -qt-harfbuzz -qt-libpng -no-libjpeg \
  -- -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
nice cmake --build . --parallel "$(nproc)"
cmake --install .
# Qt's German texts go with it; the .qm files are the same on every system.
mkdir -p "$prefix/translations"
cp /usr/share/qt6/translations/qtbase_de.qm "$prefix/translations/"
echo "Qt for Windows in $prefix (built from $(basename "$source_dir"), see $here/README.md)"
