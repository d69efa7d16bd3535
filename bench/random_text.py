#!/usr/bin/env python3
# Writes a seeded random Shift_JIS-like text mixing sentence ends, every kind of line break,
# marker lines, characters TMX escapes or drops, double-byte characters, half-width katakana and
# lone lead bytes; input for compare_cli.sh.   Usage: random_text.py SEED BYTES OUT
import random
import sys

seed, size, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rng = random.Random(seed)
atoms = [b"a", b"word ", b". ", b"? ", b"! ", b"; ", b'" ', b"&", b"<", b">", b'"', b"\t", b"\x01",
         b"\x82\xa0", b"\x81\x42", b"\x82\xb1\x82\xea", b"\xb1", b"\xde", b"\x81", b"\r\n", b"\r",
         b"\n", b"\r\n\r\n", b"= Par(3)==============\r\n", b"   ", b"\x88\x9f"]
text = bytearray()
while len(text) < size:
    text += rng.choice(atoms)
with open(out, "wb") as f:
    f.write(bytes(text))
