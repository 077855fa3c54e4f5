#!/usr/bin/env bash
# Other programs reading what Ctrl+C copied, small and large (above the 16 MB
# one X request carries, so it goes in pieces), in every text format offered:
# UTF-8 for UTF8_STRING and the text/plain formats, Latin-1 with '?' for the
# rest for STRING and TEXT, LF breaks. Two readers at once, the window taking
# keys and a new copy while a reader holds a transfer open (the reader still
# gets the old text whole), and a reader killed in the middle of one.
BINARY=$1
READER=${4:-$(dirname "$BINARY")/../tests/clipboard_reader}
source "$(dirname "$0")/lib.bash"
trap 'fail "stopped at line $LINENO: $BASH_COMMAND"' ERR

start_display
start_kladdo "$BINARY"
window_geometry
FILES=$E2E_HOME/files
mkdir -p "$FILES"

# $1: name, $2: lines. The pasted UTF-8 mixes CR LF, LF and lone CR breaks;
# name.utf8 and name.latin1 are what readers must get back.
make_text() {
    python3 - "$FILES/$1" "$2" <<'EOF'
import sys
name, lines = sys.argv[1], int(sys.argv[2])
words = ["äöüß€", "Grüße", "‚ƒ„…†‡ˆ‰Š‹ŒŽ", "‘’“”•–—˜™š›œžŸ", "©®°±µ¶·¿Åÿ", "\u0081\u008d\u008f\u0090\u009d",
         "tab\there", "plain ASCII words of a description"]
breaks = ["\r\n", "\n", "\r\n", "\r"]
parts = []
length = 0  # in the text area: a byte a character, CR LF for each break
for i in range(lines):
    line = " ".join(words[(i + k) % len(words)] for k in range(i % 5 + 1))
    # A CR LF across the first 2 MB of the text area's bytes, where a large
    # copy's first piece ends.
    if length < 2**21 - 1 <= length + len(line) + 200:
        line = "x" * (2**21 - 1 - length)
    parts.append(line + breaks[i % len(breaks)])
    length += len(line) + 2
pasted = "".join(parts)
copied = pasted.replace("\r\n", "\n").replace("\r", "\n")
open(name + ".pasted", "wb").write(pasted.encode("utf-8"))
open(name + ".utf8", "wb").write(copied.encode("utf-8"))
open(name + ".latin1", "wb").write(copied.encode("latin-1", errors="replace"))
EOF
}

# Pastes $1.pasted from another program over the whole text and copies it all.
paste_and_copy() {
    xclip -selection clipboard -i <"$FILES/$1.pasted"
    wait_until 20 xclip_owns
    click_at 150 200
    xdotool key ctrl+a ctrl+v ctrl+a ctrl+c
    wait_until 60 kladdo_owns || fail "the copy of $1 is not offered"
}
# xclip offers UTF8_STRING alone (and gives its text for any other target).
# A request that reaches an owner just as it goes gets no answer: each read
# has a time limit.
offers() { timeout 10 xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qxF "$1"; }
xclip_owns() { offers UTF8_STRING && ! offers "text/plain;charset=utf-8"; }
kladdo_owns() { offers "text/plain;charset=utf-8"; }

# $1: selection, $2: target, $3: the file it must give.
expect_read() {
    timeout 60 xclip -selection "$1" -o -t "$2" >"$FILES/read" || fail "$1 as $2 could not be read"
    cmp "$FILES/read" "$3" || fail "$1 as $2 differs from $(basename "$3"): $(stat -c %s "$FILES/read") bytes, $(head -c 60 "$FILES/read" | od -c | head -n 3)"
}

expect_every_format() {
    local target
    for target in UTF8_STRING text/plain "text/plain;charset=utf-8"; do
        expect_read clipboard "$target" "$FILES/$1.utf8"
    done
    for target in STRING TEXT; do
        expect_read clipboard "$target" "$FILES/$1.latin1"
    done
    # The live selection is offered as PRIMARY the same way.
    expect_read primary UTF8_STRING "$FILES/$1.utf8"
}

make_text small 30
paste_and_copy small
expect_every_format small

# About 17 million characters, 28 MB as UTF-8.
make_text large 450000
[ "$(stat -c %s "$FILES/large.latin1")" -gt 16777216 ] || fail "the large text is not large"
paste_and_copy large
expect_every_format large
"$READER" CLIPBOARD UTF8_STRING >"$FILES/read" 2>"$FILES/reader.log" || fail "$(cat "$FILES/reader.log")"
cmp "$FILES/read" "$FILES/large.utf8" || fail "the reader's copy differs"
grep -Eq '^pieces ([2-9]|[1-9][0-9]+)$' "$FILES/reader.log" || fail "not read in pieces: $(cat "$FILES/reader.log")"

# A reader that holds its transfer open after the first piece.
starts_paused() {
    mkfifo "$FILES/$1.in"
    "$READER" CLIPBOARD UTF8_STRING 1 <"$FILES/$1.in" >"$FILES/$1.out" 2>"$FILES/$1.log" &
    PAUSED=$!
    exec {PAUSED_IN}>"$FILES/$1.in"
    wait_until 20 grep -q paused "$FILES/$1.log" || fail "$1 did not take a piece: $(cat "$FILES/$1.log")"
}

starts_paused held
held=$PAUSED held_in=$PAUSED_IN
# Meanwhile another reader gets it all; a key goes to the text and a new
# copy replaces the one being read.
expect_read clipboard UTF8_STRING "$FILES/large.utf8"
xdotool key ctrl+End Z ctrl+a ctrl+c
{ cat "$FILES/large.utf8"; printf Z; } >"$FILES/typed.utf8"
wait_until 20 cmp -s <(timeout 60 xclip -selection clipboard -o -t UTF8_STRING) "$FILES/typed.utf8" \
    || fail "the window did not take the key and the new copy during a transfer"
echo >&"$held_in"
wait "$held" || fail "the held reader failed: $(cat "$FILES/held.log")"
cmp "$FILES/held.out" "$FILES/large.utf8" || fail "the held reader did not get the old copy whole"

# A reader killed in the middle of a transfer; the next one is served.
starts_paused killed
kill -9 "$PAUSED"
wait "$PAUSED" 2>/dev/null || true
expect_read clipboard UTF8_STRING "$FILES/typed.utf8"
expect_read clipboard STRING <(printf Z | cat "$FILES/large.latin1" -)

exit_with_alt_b
echo "ok"
