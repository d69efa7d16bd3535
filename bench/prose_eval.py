#!/usr/bin/env python3
"""prose_eval: how well the aligner keeps each sentence with its own paragraph's translation
when both sides are running prose cut by their languages' sentence delimiters.

    python3 bench/prose_eval.py ALIGN_EVAL [--langs ja,fr,...] [--markers] [--seed S] [-v]
                                [--ja-dev DIR] [--multi-dev DIR] [--keep DIR] [-- ALIGN_EVAL ARGS]

For every document of the development sets (read only; everything is written to a temporary
folder), the gold beads are taken in order and grouped into paragraphs of 2-6 units of A
(seeded), leaving out the units that have no translation.  Each side's paragraph becomes running prose (units joined by a space, or by nothing
in Chinese and Japanese) and is cut again into sentences at its language's delimiters:
". " "? " "! " "; " '" ' for English and the other Western-punctuated languages (Korean
included), "。！？；" for Chinese, "。" for Japanese.  So a paragraph's sentence counts differ
between the sides wherever a unit held several sentences or a merged unit joined two.

The sentence lines go to align_eval as A.lines and B.lines, without paragraph marker lines
(the hard case) or with them (--markers, where agreeing markers make paragraphs walls).  The
score, per language: precision is the share of linked sentence pairs (an A and a B sentence on
one row) that belong to the same paragraph; recall is the share of sentences linked to at
least one sentence of their own paragraph; F1 is their harmonic mean.
"""
import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

LANGS = ["ja", "fr", "de", "ru", "zh_CN", "es", "ko"]
MARKER = "= Par({})=============="
WESTERN = re.compile(r'(?<=[.?!;"]) +')
CUTS = {"zh_CN": re.compile("(?<=[。！？；])"), "ja": re.compile("(?<=。)")}


def divide(text, lang):
    """The sentences of one paragraph, cut after each delimiter of the language."""
    pattern = CUTS.get(lang, WESTERN)
    return [s.strip() for s in pattern.split(text) if s.strip()]


def build(gold, lang, rng):
    """Paragraphs of each side as lists of sentences, from the gold beads in order."""
    paragraphs = []
    current, units, target = ([], []), 0, rng.randint(2, 6)
    for a_ids, b_ids in gold["beads"]:
        if not a_ids or not b_ids:
            continue  # a unit without translation: real prose keeps no such sentence
        current[0].extend(gold["A"][i] for i in a_ids)
        current[1].extend(gold["B"][j] for j in b_ids)
        units += len(a_ids)
        if units >= target and current[0] and current[1]:
            paragraphs.append(current)
            current, units, target = ([], []), 0, rng.randint(2, 6)
    if current[0] or current[1]:
        if paragraphs:
            paragraphs[-1][0].extend(current[0])
            paragraphs[-1][1].extend(current[1])
        else:
            paragraphs.append(current)
    glue_b = "" if lang in ("zh_CN", "ja") else " "
    out = []
    for a_units, b_units in paragraphs:
        out.append((divide(" ".join(a_units), "en"), divide(glue_b.join(b_units), lang)))
    return out


def write_side(path, paragraphs, side, markers):
    with open(path, "w", encoding="utf-8") as f:
        for n, par in enumerate(paragraphs, 1):
            if markers:
                f.write(MARKER.format(n) + "\n")
            for s in par[side]:
                f.write(s + "\n")


def squeeze(s):
    return re.sub(r"\s", "", s)


def rows_of(path, sentences):
    """For each row of an aligned file, the indices of the sentences it holds."""
    keys = [squeeze(s) for s in sentences]
    rows, k = [], 0
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n")[:-1]:
            ids = []
            if not line.startswith("= Par("):
                rest = squeeze(line)
                while rest and k < len(keys) and rest.startswith(keys[k]):
                    rest = rest[len(keys[k]):]
                    ids.append(k)
                    k += 1
                if rest:
                    raise ValueError(f"{path}: row does not give back the sentences in order")
            rows.append(ids)
    if k != len(keys):
        raise ValueError(f"{path}: {len(keys) - k} sentences missing")
    return rows


def score(paragraphs, out_dir):
    par_a = [p for p, par in enumerate(paragraphs) for _ in par[0]]
    par_b = [p for p, par in enumerate(paragraphs) for _ in par[1]]
    sent_a = [s for par in paragraphs for s in par[0]]
    sent_b = [s for par in paragraphs for s in par[1]]
    rows_a = rows_of(os.path.join(out_dir, "A.aligned"), sent_a)
    rows_b = rows_of(os.path.join(out_dir, "B.aligned"), sent_b)
    if len(rows_a) != len(rows_b):
        raise ValueError(f"{out_dir}: the sides have different row counts")
    links = good = 0
    kept_a, kept_b = set(), set()
    for ra, rb in zip(rows_a, rows_b):
        for i in ra:
            for j in rb:
                links += 1
                if par_a[i] == par_b[j]:
                    good += 1
                    kept_a.add(i)
                    kept_b.add(j)
    return links, good, len(kept_a) + len(kept_b), len(sent_a) + len(sent_b)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("align_eval")
    ap.add_argument("--langs", default=",".join(LANGS))
    ap.add_argument("--markers", action="store_true")
    ap.add_argument("--seed", default="prose")
    ap.add_argument("--ja-dev", default="/work/shared/align-dev/dev")
    ap.add_argument("--multi-dev", default="/work/shared/align-dev-multi/dev")
    ap.add_argument("--keep", help="write the documents and predictions here instead")
    ap.add_argument("-v", action="store_true", help="a line per document")
    argv = sys.argv[1:]
    extra = argv[argv.index("--") + 1:] if "--" in argv else []
    args = ap.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    work = args.keep or tempfile.mkdtemp(prefix="prose-eval-")
    total = [0, 0, 0, 0]
    try:
        for lang in args.langs.split(","):
            dev = args.ja_dev if lang == "ja" else os.path.join(args.multi_dev, lang)
            docs = sorted(d for d in os.listdir(dev) if os.path.exists(os.path.join(dev, d, "gold.json")))
            rng = random.Random(f"{args.seed}:{lang}")
            built = {}
            for d in docs:
                with open(os.path.join(dev, d, "gold.json"), encoding="utf-8") as f:
                    built[d] = build(json.load(f), lang, rng)
                os.makedirs(os.path.join(work, lang, "in", d), exist_ok=True)
                write_side(os.path.join(work, lang, "in", d, "A.lines"), built[d], 0, args.markers)
                write_side(os.path.join(work, lang, "in", d, "B.lines"), built[d], 1, args.markers)
            pred = os.path.join(work, lang, "out")
            subprocess.run([args.align_eval, os.path.join(work, lang, "in"), pred] + extra,
                           check=True, stderr=subprocess.DEVNULL)
            sums = [0, 0, 0, 0]
            for d in docs:
                s = score(built[d], os.path.join(pred, d))
                if args.v:
                    print(f"  {lang} {d} links {s[0]} same-paragraph {s[1]} kept {s[2]}/{s[3]}")
                sums = [x + y for x, y in zip(sums, s)]
            total = [x + y for x, y in zip(total, sums)]
            p = sums[1] / sums[0] if sums[0] else 0
            r = sums[2] / sums[3] if sums[3] else 0
            f1 = 2 * p * r / (p + r) if p + r else 0
            print(f"{lang:6} P {p:.3f} R {r:.3f} F1 {f1:.3f}")
            sys.stdout.flush()
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
