#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, but only those that are
# missing:
#   scripts/setup.sh [run] [test] [windows]      (none: all three)
# run      building and running Kladdo (scripts/run.sh)
# test     the tests and benchmarks besides (scripts/test.sh, with windows)
# windows  cross-building for Windows, testing under Wine, packing
#          (scripts/windows.sh)
# test and windows build the Linux program or use its Qt tools, so they
# take run's packages too.
set -euo pipefail

run=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libxcb1-dev
  # Qt's German texts, the Wayland platform, the window's fonts.
  qt6-translations-l10n qt6-wayland fonts-liberation2 fonts-wine
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick openbox xclip
  libxtst-dev libxdamage-dev
  dbus dbus-bin at-spi2-core python3-pyatspi
  orca speech-dispatcher speech-dispatcher-espeak-ng speech-dispatcher-audio-plugins espeak-ng libao4
  weston fontconfig
  # fontconfig's sans-serif, the tests' default font, as on a desktop Debian.
  fonts-dejavu-core
  desktop-file-utils appstream dpkg-dev file lintian man-db
  clang-format-19 git
)
windows=(
  g++-mingw-w64-x86-64-posix mingw-w64 googletest wine64 wine nsis xz-utils unzip
  # The icon's conversion, Qt's source from the archive, Wine's tests in Xvfb.
  imagemagick dpkg-dev xvfb xauth xdotool x11-utils x11-xserver-utils
)

purposes=("$@")
[ ${#purposes[@]} -gt 0 ] || purposes=(run test windows)
packages=("${run[@]}")
for purpose in "${purposes[@]}"; do
  case $purpose in
    run) ;;
    test) packages+=("${test[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    *) echo "usage: scripts/setup.sh [run] [test] [windows]" >&2; exit 2 ;;
  esac
done

missing=()
for package in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "No sudo here: install the missing packages once as root with" \
    "su -c '$(cd "$(dirname "$0")" && pwd)/setup.sh ${purposes[*]}', then start this again." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
