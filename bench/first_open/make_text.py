#!/usr/bin/env python3
"""Writes a description-like text of the given size: lines of 20 to 60
characters of words, CR LF, every 40th line longer (up to 200 characters)
and now and then a word longer than a row; with --tabs, every 8th line
holds a tab ("Version:<TAB>1.0"). The same bytes every time.

    make_text.py SIZE OUT [--tabs]
"""
import random
import sys

size, out = int(sys.argv[1]), sys.argv[2]
tabs = "--tabs" in sys.argv[3:]
rng = random.Random(29)
letters = "abcdefghijklmnopqrstuvwxyz\xe4\xf6\xfc\xdfABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.:!-"
words = ["".join(rng.choice(letters) for _ in range(rng.randint(1, 11))) for _ in range(5000)]
words += ["".join(rng.choice(letters) for _ in range(rng.randint(43, 70))) for _ in range(20)]
parts = []
total = 0
line_number = 0
while total < size:
    line_number += 1
    length = rng.randint(61, 200) if line_number % 40 == 0 else rng.randint(20, 60)
    line = ""
    while len(line) < length:
        word = rng.choice(words) if rng.random() > 0.001 else rng.choice(words[-20:])
        line += (" " if line else "") + word
        if tabs and line_number % 8 == 0 and "\t" not in line:
            line += "\t"
    line = line[:length] + "\r\n"
    parts.append(line)
    total += len(line)
data = "".join(parts).encode("latin-1")[:size]
with open(out, "wb") as f:
    f.write(data)
