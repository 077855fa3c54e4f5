#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine in Xvfb: it installs
# into Program Files with a Start-menu folder and a registered uninstaller
# that names its folder and size, the Start-menu entry starts the installed
# kladdo.exe in the user's folder, whose first Save goes to the user's
# Documents, and the uninstaller takes all of it away again, registry keys
# included.
#   installer.sh BUILD_FOLDER ARTIFACTS WINEPREFIX
BUILD=$1
ARTIFACTS=$2/windows-installer
PREFIX=$3
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../lib.bash"
# Each run installs into a copy of a prefix where nothing was ever installed.
"$HERE/../../../cmake/wine.sh" "$PREFIX.clean" cmd /c exit 0 || fail "no Wine prefix in $PREFIX.clean"
WINEPREFIX=$PREFIX.clean /usr/lib/wine/wineserver -w
rm -rf "$PREFIX" && cp -a "$PREFIX.clean" "$PREFIX" || fail "cannot copy $PREFIX.clean"
# Wine links the user's folders to the Unix home: here they are the prefix's own.
USER_FOLDER=$(find "$PREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)
rm -f "$USER_FOLDER/Documents" && mkdir -p "$USER_FOLDER/Documents"
source "$HERE/wine.bash"
wine=/usr/lib/wine/wine64

start_display
cpack -G NSIS --config "$BUILD/CPackConfig.cmake" -B "$E2E_HOME/package" >"$E2E_HOME/cpack.log" 2>&1 \
    || fail "no installer: $(cat "$E2E_HOME/cpack.log")"
INSTALLER=$(ls "$E2E_HOME"/package/kladdo-*-windows-x64.exe)

PROGRAM_FILES="$PREFIX/drive_c/Program Files/Kladdo"
START_MENU="$PREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kladdo"
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kladdo'
VENDOR_KEY='HKLM\Software\Kladdo-Entwickler'

registered() {
    "$wine" reg query "$UNINSTALL_KEY" /v UninstallString >/dev/null 2>&1
}
installed() {
    [ -f "$PROGRAM_FILES/kladdo.exe" ] && [ -f "$START_MENU/Kladdo.lnk" ] && registered
}
vendor_key_left() {
    "$wine" reg query "$VENDOR_KEY" >/dev/null 2>&1
}
nothing_left() {
    [ ! -e "$PROGRAM_FILES" ] && [ ! -e "$START_MENU" ] && ! registered && ! vendor_key_left
}
# The data of a value under the uninstall key; empty when there is none.
uninstall_value() {
    { "$wine" reg query "$UNINSTALL_KEY" /v "$1" 2>/dev/null || true; } | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# Silent, as an administrator deploys it; it ends before its files are checked.
"$wine" "$INSTALLER" /S >"$E2E_HOME/install.log" 2>&1 || fail "the installer failed: $(cat "$E2E_HOME/install.log")"
wait_until 60 installed || fail "not installed: $(ls -R "$PREFIX/drive_c/Program Files" "$START_MENU" 2>&1 | head -40)"
for file in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    translations/qtbase_de.qm libstdc++-6.dll Uninstall.exe; do
    [ -f "$PROGRAM_FILES/$file" ] || fail "the installation lacks $file"
done
[ -f "$START_MENU/Uninstall.lnk" ] || fail "no Uninstall entry in the Start menu: $(ls "$START_MENU")"
location=$(uninstall_value InstallLocation)
[ "$location" = 'C:\Program Files\Kladdo' ] || fail "InstallLocation is '$location'"
# EstimatedSize is in KB: what the folder holds, give or take the file system's blocks.
size=$(uninstall_value EstimatedSize)
[ -n "$size" ] || fail "no EstimatedSize under $UNINSTALL_KEY"
folder_kb=$(du -sk --apparent-size "$PROGRAM_FILES" | cut -f1)
[ $((size)) -gt $((folder_kb * 9 / 10)) ] && [ $((size)) -lt $((folder_kb * 11 / 10)) ] \
    || fail "EstimatedSize $((size)) KB for a folder of $folder_kb KB"

# The Start-menu entry, opened as Explorer opens it, starts the installed program.
installed_program_running() {
    pgrep -f 'Program Files.Kladdo.kladdo\.exe' >/dev/null
}
(cd "$E2E_HOME" && exec "$wine" start /unix "$START_MENU/Kladdo.lnk") >"$E2E_HOME/kladdo.log" 2>&1
await_window Kladdo
WINDOW=$FOUND
wait_until 20 client_is 362 308 || fail "client area ${WIN_W}x${WIN_H}, expected 362x308"
installed_program_running || fail "the window is not the installed program's: $(pgrep -af kladdo)"
screenshot started-from-start-menu
# With no FILE_ID.DIZ in the folder it was started in, a bare name goes to Documents.
save_as Startordner.diz
wait_until 20 test -f "$USER_FOLDER/Documents/Startordner.diz" \
    || fail "the first Save did not go to Documents: $(find "$PREFIX/drive_c" -name Startordner.diz)"
# It was started in the user's folder: once that holds a FILE_ID.DIZ, a bare name opens that one.
printf 'Im Benutzerordner' >"$USER_FOLDER/FILE_ID.DIZ"
xdotool key --clearmodifiers ctrl+o
await_window "Öffnen"
type_into_dialog "Öffnen" FILE_ID.DIZ
save_as "C:/users/${USER_FOLDER##*/}/Documents/Arbeitsordner.diz"
expect_bytes "$USER_FOLDER/Documents/Arbeitsordner.diz" 'Im Benutzerordner'
click_at 100 120
xdotool key --clearmodifiers alt+b
# Its files can go only once it has ended.
wait_until 60 eval '! installed_program_running' || fail "Kladdo did not end after Alt+B"

# The uninstaller runs a copy of itself from the temporary folder and returns at once.
"$wine" "$PROGRAM_FILES/Uninstall.exe" /S >"$E2E_HOME/uninstall.log" 2>&1 \
    || fail "the uninstaller failed: $(cat "$E2E_HOME/uninstall.log")"
wait_until 60 nothing_left || fail "left after uninstalling: $(ls -R "$PROGRAM_FILES" "$START_MENU" 2>&1 | head -20 || true)$(
    registered && echo " $UNINSTALL_KEY")$(vendor_key_left && echo " $VENDOR_KEY")"
echo "ok"
