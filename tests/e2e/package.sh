#!/usr/bin/env bash
# The Debian package: build it, unpack it into a fresh folder, check its files
# and dependencies, and start the unpacked program until its window shows.
BINARY=$1
ARTIFACTS=$2
BUILD_DIR=$(cd "$(dirname "$ARTIFACTS")" && pwd)
source "$(dirname "$0")/lib.bash"

work=$(mktemp -d)
trap 'stop_all; rm -rf "$work"' EXIT
(cd "$BUILD_DIR" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb | head -n1)
[ -f "$deb" ] || fail "no package was made"

depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks Qt: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q 'fonts-liberation2' <<<"$recommends" || fail "Recommends lacks the fonts: $recommends"

root="$work/root"
dpkg -x "$deb" "$root"
for file in \
    usr/bin/kladdo \
    usr/share/applications/app.kladdo.Kladdo.desktop \
    usr/share/metainfo/app.kladdo.Kladdo.metainfo.xml \
    usr/share/icons/hicolor/32x32/apps/app.kladdo.Kladdo.png \
    usr/share/icons/hicolor/scalable/apps/app.kladdo.Kladdo.svg; do
    [ -f "$root/$file" ] || fail "missing in the package: $file"
done
[ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/32x32/apps/app.kladdo.Kladdo.png")" = 32x32 ] \
    || fail "the 32 px icon has the wrong size"
desktop-file-validate "$root/usr/share/applications/app.kladdo.Kladdo.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net "$root/usr/share/metainfo/app.kladdo.Kladdo.metainfo.xml" >/dev/null \
    || fail "metainfo invalid"

start_display
start_kladdo "$root/usr/bin/kladdo"
window_geometry
screenshot installed-main-window
exit_with_alt_b
echo "ok"
