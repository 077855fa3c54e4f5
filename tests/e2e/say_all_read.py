"""Checks from Orca's debug log (on stdin) that a Say All read the text
whole: the sentences Orca handed on follow each other from offset 0 to the
end (argv[2]), none is blank, and together they are the text (argv[1]).
Orca logs each as: SAY ALL: [text | ] '<sentence>' (<start>-<end>, current: <n>)
"""
import re
import sys

log = sys.stdin.read()
pieces = re.findall(r"SAY ALL: \[text \| \] '(.*?)' \((\d+)-(\d+), current: \d+\)", log, re.S)
at, read = 0, []
for piece, start, end in pieces:
    if int(start) != at or not piece.strip():
        sys.exit("Say All: the sentence %r at %s-%s, after %d" % (piece, start, end, at))
    at = int(end)
    read.append(piece)


def words(text):
    return " ".join(text.split())


if words(" ".join(read)) != words(sys.argv[1]) or at != int(sys.argv[2]):
    sys.exit("Say All read %r, up to %d" % (words(" ".join(read)), at))
