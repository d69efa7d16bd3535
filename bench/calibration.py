#!/usr/bin/env python3
"""How far the aligner's confidences can be trusted: for each confidence class, how many of
the rows it holds are a bead of the gold alignment exactly.

    calibration.py EVALUATE_PY GOLD_DIR=PRED_DIR...

PRED_DIR is what align_eval wrote for the set GOLD_DIR (dNN/A.aligned, B.aligned,
confidence); the rows of all pairs given are summed.
EVALUATE_PY is the development set's scoring script, whose reading of the rows this uses.
Rows of markers only, or empty on both sides, are left out.  Prints one line per class
(sure >= 0.9, check >= 0.5, doubtful), and per class the rows with one empty side.
"""
import importlib.util, json, os, sys


def load(path):
    found = importlib.util.spec_from_file_location("evaluate", path)
    mod = importlib.util.module_from_spec(found)
    found.loader.exec_module(mod)
    return mod


def klass(c):
    return "sure" if c >= 0.9 else "check" if c >= 0.5 else "doubtful"


def main(argv):
    if len(argv) < 2 or any("=" not in a for a in argv[1:]):
        sys.exit(__doc__)
    ev = load(argv[0])
    table = {}
    for gold_dir, pred_dir in (a.split("=", 1) for a in argv[1:]):
        for d in sorted(os.listdir(gold_dir)):
            gpath = os.path.join(gold_dir, d, "gold.json")
            if not os.path.exists(gpath):
                continue
            gold = json.load(open(gpath, encoding="utf-8"))
            gset = {(tuple(a), tuple(b)) for a, b in gold["beads"]}
            pa, pb = (os.path.join(pred_dir, d, n) for n in ("A.aligned", "B.aligned"))
            ra, rb = ev.rows(pa), ev.rows(pb)
            conf = [float(x) for x in open(os.path.join(pred_dir, d, "confidence"))]
            ua, ub = ev.assign(gold["A"], ra), ev.assign(gold["B"], rb)
            for a, b, c in zip(ua, ub, conf):
                if not a and not b:
                    continue
                right = (tuple(sorted(a)), tuple(sorted(b))) in gset
                for key in ((klass(c), "all"), (klass(c), "one side empty" if not a or not b else "both sides")):
                    rows, ok = table.get(key, (0, 0))
                    table[key] = (rows + 1, ok + right)
    print("%-9s %-15s %6s %6s %7s" % ("class", "rows", "rows", "right", "share"))
    for k in ("sure", "check", "doubtful"):
        for part in ("all", "both sides", "one side empty"):
            rows, ok = table.get((k, part), (0, 0))
            print("%-9s %-15s %6d %6d %7s" % (k, part, rows, ok, "%.3f" % (ok / rows) if rows else "-"))


if __name__ == "__main__":
    main(sys.argv[1:])
