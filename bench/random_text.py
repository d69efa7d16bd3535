#!/usr/bin/env python3
# Writes a seeded random Shift_JIS-like text mixing sentence ends, every kind of line break,
# marker lines, characters TMX escapes or drops, double-byte characters, half-width katakana and
# lone lead bytes; input for compare_cli.sh.   Usage: random_text.py [--valid] SEED BYTES OUT
# --valid leaves the lone lead bytes out, so that every byte pair forms a code page 932
# character (a text that reads the same whatever the program's internal encoding).
import random
import sys

args = sys.argv[1:]
valid = args[:1] == ["--valid"]
if valid:
    args = args[1:]
seed, size, out = int(args[0]), int(args[1]), args[2]
rng = random.Random(seed)
atoms = [b"a", b"word ", b". ", b"? ", b"! ", b"; ", b'" ', b"&", b"<", b">", b'"', b"\t", b"\x01",
         b"\x82\xa0", b"\x81\x42", b"\x82\xb1\x82\xea", b"\xb1", b"\xde", b"\x81", b"\r\n", b"\r",
         b"\n", b"\r\n\r\n", b"= Par(3)==============\r\n", b"   ", b"\x88\x9f"]
if valid:
    atoms.remove(b"\x81")
text = bytearray()
while len(text) < size:
    text += rng.choice(atoms)
with open(out, "wb") as f:
    f.write(bytes(text))
