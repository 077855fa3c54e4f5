#!/usr/bin/env bash
# The Debian package: build it, let lintian judge it, unpack it into a fresh
# folder, check its files and dependencies, and start the unpacked program
# until its window shows.
BINARY=$1
ARTIFACTS=$2
BUILD_DIR=$(cd "$(dirname "$ARTIFACTS")" && pwd)
source "$(dirname "$0")/lib.bash"

work=$(mktemp -d)
trap 'stop_all; rm -rf "$work"' EXIT
(cd "$BUILD_DIR" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb | head -n1)
[ -f "$deb" ] || fail "no package was made"

# Any error or warning fails, and so do the hardening notes, which lintian
# shows only as information. (It runs as root in CI and says so.)
lintian --no-cfg --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log"; fail "lintian found errors or warnings"; }
if grep -E 'hardening-no-(bindnow|relro|pie)' "$work/lintian.log"; then
    fail "the program is built without hardening"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 fonts-wine fonts-liberation2; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
for file in \
    usr/bin/kladdo \
    usr/share/applications/app.kladdo.Kladdo.desktop \
    usr/share/metainfo/app.kladdo.Kladdo.metainfo.xml \
    usr/share/icons/hicolor/32x32/apps/app.kladdo.Kladdo.png \
    usr/share/icons/hicolor/scalable/apps/app.kladdo.Kladdo.svg \
    usr/share/doc/kladdo/copyright \
    usr/share/doc/kladdo/changelog.gz \
    usr/share/man/man1/kladdo.1.gz \
    usr/share/man/de/man1/kladdo.1.gz; do
    [ -f "$root/$file" ] || fail "missing in the package: $file"
done
[ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/32x32/apps/app.kladdo.Kladdo.png")" = 32x32 ] \
    || fail "the 32 px icon has the wrong size"
for page in man1 de/man1; do
    zcat "$root/usr/share/man/$page/kladdo.1.gz" | grep -q '^kladdo \\- ' || fail "the manual page $page has no NAME line"
done
desktop-file-validate "$root/usr/share/applications/app.kladdo.Kladdo.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net "$root/usr/share/metainfo/app.kladdo.Kladdo.metainfo.xml" >/dev/null \
    || fail "metainfo invalid"

start_display
start_kladdo "$root/usr/bin/kladdo"
window_geometry
screenshot installed-main-window
exit_with_alt_b
echo "ok"
