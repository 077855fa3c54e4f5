#!/usr/bin/env bash
# What a blind user hears: Orca runs headless against the real program, on a
# bus and X server of the test's own, and speaks into a log (the audio goes to
# a null device). Each step waits for what Orca must say: the window is named
# as a frame; the title and status-bar commands answer; the New menu and the
# text area's menu announce their name, role and items; where am I on a menu
# item says its letter; after an item chosen by its letter the text area is
# announced again and typing echoes characters and words; Up and Down read
# the displayed row; the about box reads its texts; after a file of thirty
# lines is opened through the dialog the text area is announced and every
# move is read; Say All reads a text with blank lines and a wrapped line once,
# in order; flat review reads the toolbar's buttons with their keys; a failed
# Open reads its message.
# With KLADDO_E2E_SURVEY=1 a missing utterance is reported and the steps go
# on, to see every step that fails.
BINARY=$1
ARTIFACTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.bash"
run_on_own_session_bus "$@"

# Speech comes late on a loaded machine; nothing waits this long when it
# comes. A survey of a build that misses many utterances waits less for each.
SPEECH_TIMEOUT=60
[ -z "${KLADDO_E2E_SURVEY:-}" ] || SPEECH_TIMEOUT=20
MISSES=0

start_display
start_window_manager
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_HOME/at-spi.log" 2>&1 &
stop_on_exit $!

echo "default_driver=null" >"$HOME/.libao"
cp -r /etc/speech-dispatcher "$HOME/speechd"
printf 'AudioOutputMethod "libao"\nDefaultModule espeak-ng\n' >>"$HOME/speechd/speechd.conf"
speech-dispatcher --run-single --timeout 0 --config-dir "$HOME/speechd" --log-dir "$HOME" \
    >"$E2E_HOME/speechd.log" 2>&1 &
stop_on_exit $!

# Orca's defaults (each typed key echoed) and the echo of words. Echo of
# characters by their insertion would replace the keys' echo, and Orca drops
# it when it hears of the insertion late.
mkdir -p "$HOME/orca"
cat >"$HOME/orca/user-settings.conf" <<'JSON'
{"general": {"enableEchoByWord": true},
 "profiles": {"default": {"profile": ["Default", "default"], "enableEchoByWord": true}},
 "pronunciations": {}, "keybindings": {}}
JSON
ORCA_LOG="$E2E_HOME/orca.log"
keep_orca_log() {
    mkdir -p "$ARTIFACTS" && cp "$ORCA_LOG" "$ARTIFACTS/screen_reader-orca.log" 2>/dev/null || true
}
trap 'keep_orca_log; stop_all' EXIT
/usr/bin/python3 "$HERE/orca_logged.py" --user-prefs "$HOME/orca" --debug-file="$ORCA_LOG" \
    >"$E2E_HOME/orca.out" 2>&1 &
stop_on_exit $!

# What Orca said since the last mark, one utterance a line, without the voice
# settings Orca logs after it.
HEARD=0
utterances() {
    grep -a 'SPEECH OUTPUT: ' "$ORCA_LOG" 2>/dev/null | tail -n +$((HEARD + 1)) \
        | sed -E "s/^.*SPEECH OUTPUT: '//; s/' ?\\[?\\{.*\$//; s/'\$//"
}
mark() {
    HEARD=$(grep -ac 'SPEECH OUTPUT: ' "$ORCA_LOG" 2>/dev/null || true)
}
said() {
    utterances | grep -qxF -- "$1"
}
said_matching() {
    utterances | grep -qxE -- "$1"
}
# expect_said [-E] UTTERANCE STEP: waits until Orca has said UTTERANCE (with
# -E: an utterance matching that regular expression) since the mark.
expect_said() {
    local test=said
    if [ "$1" = -E ]; then
        test=said_matching
        shift
    fi
    wait_until "$SPEECH_TIMEOUT" "$test" "$1" && return 0
    miss "$2: Orca did not say '$1'; it said: $(utterances | tr '\n' '|')"
}
miss() {
    [ -n "${KLADDO_E2E_SURVEY:-}" ] || fail "$*"
    echo "MISSING: $*" >&2
    MISSES=$((MISSES + 1))
}
# Orca's commands take its modifier, Insert.
orca_key() {
    xdotool keydown Insert key "$@" keyup Insert
}
# Typing echoes: at least one typed letter alone, and the last word (under
# load Qt hands a key to the program before Orca has answered for it, and
# Orca leaves out a word it hears of only after the next keys). Once the last
# word is heard Orca has caught up with the typing.
type_and_expect_echo() {
    mark
    xdotool type --delay 150 "$1"
    local letters
    letters=$(tr -cd 'A-Za-z' <<<"$1")
    expect_said -E "[$letters] ?" "$2, a letter"
    expect_said "$(awk '{print $NF}' <<<"$1")" "$2, the last word"
}

wait_until "$SPEECH_TIMEOUT" said "Screen reader on." || fail "Orca did not start: $(tail -n 20 "$E2E_HOME/orca.out")"

mark
start_kladdo "$BINARY"
window_geometry
expect_said "Kladdo frame." "start-up"

# A command's key reaches the program too when Orca answers late; the text is
# emptied by Normal before anything depends on it.
mark
orca_key KP_Enter
expect_said "Kladdo" "the title command"
# A double press, which Orca counts by when it hears the keys: under load it
# may hear two single presses (the title twice), and the command is given again.
status_bar_or_two_titles() {
    said "statusbar." || [ "$(utterances | grep -cxF Kladdo)" -ge 2 ]
}
for _ in 1 2 3; do
    mark
    orca_key KP_Enter KP_Enter
    wait_until "$SPEECH_TIMEOUT" status_bar_or_two_titles && said "statusbar." && break
done
expect_said "statusbar." "the status-bar command"
expect_said -E "[0-9]+: [0-9]+\\." "the status-bar command, the caret panel"

mark
xdotool key alt+n
expect_said "Neu popup menu." "Alt+N"
expect_said "Normal, Mit Vorlage." "Alt+N, the items"
mark
xdotool key n
expect_said "text." "N chosen by its letter"
type_and_expect_echo "Hallo Welt gut " "typing after N"

xdotool key Return
type_and_expect_echo "zweite Zeile " "typing a second line"
# Orca takes the caret where it finds it when it catches up with the typing: a
# move made before that is no move to it. Up once it has seen the caret at the
# end of the 30 characters.
orca_saw_caret_at() {
    awk -v event="Dequeued object:text-caret-moved [text | ] ($1,0,0)" \
        'index($0, event) { seen = 1 } seen && /\^ PROCESS OBJECT EVENT object:text-caret-moved \^/ { found = 1 }
         END { exit !found }' "$ORCA_LOG"
}
wait_until "$SPEECH_TIMEOUT" orca_saw_caret_at 30 || miss "Orca did not follow the caret to the end of the typing"
mark
xdotool key Up
expect_said "Hallo Welt gut " "Up"
mark
xdotool key Down
expect_said "zweite Zeile " "Down"

mark
xdotool key shift+F10
expect_said "popup menu." "the text area's menu"
expect_said "Rückgängig, Alles markieren." "the text area's menu, the items it offers"
mark
xdotool key Escape
expect_said "text." "the text area's menu closed"

mark
xdotool key alt+n
expect_said "Neu popup menu." "Alt+N again"
expect_said "Normal, Mit Vorlage." "Alt+N again, the items"
# Where am I on an item: its letter, the key that chooses it in the open menu.
mark
xdotool key Down
expect_said "Normal." "Down to the first item"
mark
xdotool key KP_Enter
expect_said "N" "where am I on Normal, its key"
mark
xdotool key m
expect_said "text." "M chosen by its letter"
type_and_expect_echo "Ende gut " "typing after M"

mark
xdotool key alt+i
await_window Info
expect_said "Info dialog Copyright © 1998-1999 Oxel-Software." "the about box"
expect_said "Kladdo, Version 1.00, FREEWARE!" "the about box, name, version and remark"
mark
xdotool key Return
await_window_gone Info
expect_said "text." "the about box closed"

# A file of a few dozen lines opened through the dialog: the text area is
# announced as it gets the keyboard back, and every move is read.
LONG="$E2E_HOME/lang.diz"
: >"$LONG"
for i in $(seq -w 1 30); do
    if [ "$i" -le 4 ] || [ "$i" = 30 ]; then
        printf 'Zeile %s: kurz und knapp.\r\n' "$i" >>"$LONG"
    else
        printf 'Zeile %s ist lang genug, dass sie am Rand umbricht und weitergeht.\r\n' "$i" >>"$LONG"
    fi
done
# Opens $1 through the dialog, typing its name. Return comes once Orca has
# echoed the name's last keys, as a user presses it after hearing them: a key
# Orca presents only after the dialog has gone makes it take the text area's
# focus without a word.
open_through_dialog() {
    mark
    xdotool key ctrl+o
    await_window "Öffnen"
    # As a user, only once the dialog is heard: a reader that heard nothing of
    # it has nothing to announce when it has gone.
    expect_said "Dateiname: text." "the Open dialog for $1"
    wait_until 20 has_focus "Öffnen" || fail "the Open dialog did not get the keyboard focus"
    xdotool key ctrl+a
    mark
    xdotool type --delay 20 "$1"
    local last
    last=$(printf '%s |' "${1: -3:1}" "${1: -2:1}" "${1: -1}")
    wait_until "$SPEECH_TIMEOUT" echoed_last "$last" || miss "Orca did not echo the name's end '$last'"
    mark
    xdotool key Return
    await_window_gone "Öffnen"
}
echoed_last() {
    [ "$(utterances | tail -n 3 | tr '\n' '|')" = "$1" ]
}
open_through_dialog "$LONG"
expect_said "Zeile 01: kurz und knapp." "the text area after an Open"
for move in Down:02 Down:03 Up:02; do
    mark
    xdotool key "${move%:*}"
    expect_said "Zeile ${move#*:}: kurz und knapp." "$move after an Open"
done
for move in Next Prior; do
    mark
    xdotool key "$move"
    expect_said -E "Zeile [0-9]{2}.*" "$move after an Open"
done

# Say All over blank lines and a wrapped line reads the whole text once, in order.
SAY_ALL="$E2E_HOME/vorlesen.diz"
printf '%s\r\n' "Erster Satz der Beschreibung. Zweiter Satz dahinter." "" \
    "Nach der Leerzeile kommt ein langer Satz, der $(printf '\xfc')ber das Zeilenende hinaus umgebrochen wird." \
    "" "" "Zwei Leerzeilen davor." "Letzte Zeile ohne Punkt" >"$SAY_ALL"
open_through_dialog "$SAY_ALL"
expect_said "Erster Satz der Beschreibung. Zweiter Satz " "the text area after the second Open, its first row"
SAY_ALL_FROM=$(wc -l <"$ORCA_LOG")
xdotool key KP_Add
# Orca logs each sentence it hands on with its offsets: they follow each other
# from the caret to the end, none is blank, and together they are the text.
say_all_reached_end() {
    tail -n +"$SAY_ALL_FROM" "$ORCA_LOG" | grep -aq "SAY ALL: \[text | \] 'Letzte Zeile ohne Punkt"
}
wait_until "$SPEECH_TIMEOUT" say_all_reached_end || miss "Say All did not reach the end: $(tail -n +"$SAY_ALL_FROM" "$ORCA_LOG" | grep -a 'SAY ALL:' | tr '\n' '|')"
tail -n +"$SAY_ALL_FROM" "$ORCA_LOG" | python3 "$HERE/say_all_read.py" "$(iconv -f WINDOWS-1252 -t UTF-8 "$SAY_ALL")" \
    "$(wc -c <"$SAY_ALL")" || miss "Say All: not the whole text once, in order"

# Flat review of the toolbar: each button with its shortcut.
mark
orca_key KP_Home
expect_said "Neu Öffnen Speichern Info Beenden" "flat review, the toolbar"
for button in "Öffnen:Ctrl+O" "Speichern:Ctrl+S" "Info:" "Beenden:Ctrl+Q"; do
    mark
    xdotool key KP_Right
    expect_said "${button%:*}" "flat review, the next button"
    mark
    orca_key KP_Begin
    key=${button#*:}
    expect_said "${button%:*} push button${key:+ $key}." "flat review, the button ${button%:*}"
done
# Back to the text area's focus.
mark
xdotool key KP_Subtract
expect_said -E "Leaving flat review.*" "flat review, left"

mark
xdotool key ctrl+o
await_window "Öffnen"
expect_said "Dateiname: text." "the Open dialog"
mark
xdotool type --delay 50 "$E2E_HOME/fehlt.diz"
expect_said -E "z ?" "the Open dialog, typing"
xdotool key Return
expect_said "Kann Datei $E2E_HOME/fehlt.diz nicht öffnen." "a failed Open"
xdotool key Return
# The message box is captioned "Kladdo" as the main window is.
one_kladdo_window() {
    [ "$(xdotool search --onlyvisible --name '^Kladdo$' 2>/dev/null | wc -l)" = 1 ]
}
wait_until 20 one_kladdo_window || fail "the failure message did not close"

[ "$MISSES" = 0 ] || fail "$MISSES utterances missing"
exit_with_alt_b
echo "ok"
