#!/bin/sh
# Times quillmesh-cli propose on the real prose of make_prose_pairs.sh: 10,000 sentences a side
# without markers (with the installed dictionary, its cache warm, and without any) and 100,000
# with markers, each the median of ROUNDS runs, with the peak memory; the dictionary's first
# load (cache cold) against a warm one on a 50-line text; and propose and align --auto on 5 MB a
# side of that prose (the first 5 MB of the 100,000-sentence texts without
# markers), whose peak memory has to stay within three times the input plus 64 MB.  Measure on
# an idle machine.
#
#   sh bench/prose_propose.sh CLI [DIR] [ROUNDS]     (defaults: /tmp/qm-prose 3)
set -eu

cli=${1:?usage: prose_propose.sh CLI [DIR] [ROUNDS]}
dir=${2:-/tmp/qm-prose}
rounds=${3:-3}
for f in en.10000.nomark.txt ja.10000.nomark.txt en.100000.txt ja.100000.txt; do
  [ -s "$dir/$f" ] || { echo "prose_propose.sh: $dir/$f is missing (run bench/make_prose_pairs.sh)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "prose_propose.sh: /usr/bin/time is missing (Debian: time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

# Median wall time and largest peak RSS of ROUNDS runs of the command.
measure() {
  label=$1
  shift
  : >"$work/times"
  for r in $(seq "$rounds"); do
    /usr/bin/time -f "%e %M" -o "$work/one" "$@" >/dev/null 2>&1 || { echo "$label: failed" >&2; return 1; }
    cat "$work/one" >>"$work/times"
  done
  sort -n "$work/times" | awk -v label="$label" '
    { t[NR] = $1; if ($2 > m) m = $2 }
    END { printf "%-44s %6.2f s  %5.0f MB\n", label, t[int((NR + 1) / 2)], m / 1024 }'
}

# 5 MB of a text, cut after its last whole line.
head5() { head -c 5242880 "$1" | sed '$d' >"$2"; }

head -n 50 "$dir/en.10000.nomark.txt" >"$work/en50.txt"
head -n 50 "$dir/ja.10000.nomark.txt" >"$work/ja50.txt"
rm -rf "$work/cache"
measure "50 lines, dictionary cache cold" sh -c \
  "rm -rf '$work/cache'; '$cli' propose '$work/en50.txt' '$work/ja50.txt' '$work/a' '$work/b'"
measure "50 lines, dictionary cache warm" \
  "$cli" propose "$work/en50.txt" "$work/ja50.txt" "$work/a" "$work/b"
measure "10,000 x 10,000 no markers, dictionary" \
  "$cli" propose "$dir/en.10000.nomark.txt" "$dir/ja.10000.nomark.txt" "$work/a" "$work/b"
measure "10,000 x 10,000 no markers, no dictionary" \
  "$cli" propose --no-dict "$dir/en.10000.nomark.txt" "$dir/ja.10000.nomark.txt" "$work/a" "$work/b"
measure "100,000 x 100,000 with markers, dictionary" \
  "$cli" propose "$dir/en.100000.txt" "$dir/ja.100000.txt" "$work/a" "$work/b"
head5 "$dir/en.100000.nomark.txt" "$work/en5.txt"
head5 "$dir/ja.100000.nomark.txt" "$work/ja5.txt"
bound=$(( ($(wc -c <"$work/en5.txt") + $(wc -c <"$work/ja5.txt")) * 3 / 1048576 + 64 ))
echo "5 MB a side (bound: three times the input plus 64 MB = $bound MB):"
measure "propose, dictionary" "$cli" propose "$work/en5.txt" "$work/ja5.txt" "$work/a" "$work/b"
measure "align --auto, dictionary" "$cli" align --auto "$work/en5.txt" "$work/ja5.txt" "$work/a"
