# What the Windows end-to-end tests share: a private Wine prefix made before
# any wait starts, Wine's own processes ended with the test, and a window
# search that survives Wine dropping windows. Sourced after ../lib.bash, with
# PREFIX set.

# Wine's prefix is made once, without a display, before the clock of any wait starts.
"$HERE/../../../cmake/wine.sh" "$PREFIX" cmd /c exit 0 || fail "no Wine prefix in $PREFIX"
# No menu entries or file types of the host's desktop from installed shortcuts.
export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset WINEPATH
# That check ran without a display: a Wine session still up from it would
# give the program no display either.
/usr/lib/wine/wineserver -w

# Wine's own processes (wineserver, services) outlive the program: the
# script's exit ends this prefix's server, not anyone else's.
stop_wine() {
    WINEPREFIX=$PREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
}
stop_on_exit_wine() {
    stop_wine
    stop_all
}
trap stop_on_exit_wine EXIT

# Wine makes and drops windows while xdotool walks the tree, which can end a
# search with BadWindow: search again until the window is there. A dialog's
# first showing under Wine on a busy machine takes longer than on Linux.
find_window() {
    FOUND=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    [ -n "$FOUND" ]
}
await_window() {
    wait_until 60 find_window "$1" || fail "the window '$1' did not appear"
}
# Wine gives the keyboard focus to a window of its own, not to the one
# xdotool finds by the title: a dialog that is there is taken as ready.
has_focus() {
    find_window "$1"
}

client_is() {
    window_geometry
    [ "$WIN_W" = "$1" ] && [ "$WIN_H" = "$2" ]
}
