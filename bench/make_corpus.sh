#!/bin/sh
# Builds a corpus of real Japanese prose for the conversion comparison: the text of the
# Japanese manual pages (Debian package manpages-ja) with the roff requests and escapes taken
# out, repeated with the pages in a different order each round until the Shift_JIS form has
# at least MEGABYTES megabytes.  Writes, into DIR:
#   ja.utf8.txt  ja.sjis.txt (iconv -c -t CP932)  ja.euc.txt (EUC-JP)  ja.jis.txt (ISO-2022-JP)
# All four hold the same text where the encodings allow it; lines end in LF.
#
#   sh bench/make_corpus.sh [DIR] [MEGABYTES]      (defaults: /tmp/qm-corpus 50)
set -eu

dir=${1:-/tmp/qm-corpus}
megabytes=${2:-50}
mandir=${QM_MANDIR:-/usr/share/man/ja}

for tool in iconv perl gzip; do
  command -v $tool >/dev/null 2>&1 || { echo "make_corpus.sh: $tool is missing" >&2; exit 1; }
done
if ! find "$mandir" -name '*.gz' 2>/dev/null | grep -q .; then
  echo "make_corpus.sh: no manual pages under $mandir (Debian: apt-get install manpages-ja)" >&2
  exit 1
fi
mkdir -p "$dir"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The prose of each page: requests (lines starting with "." or "'") and comments go, escapes
# are turned into the characters they stand for or dropped, and the filled lines between two
# requests are joined into one paragraph a line, as a word processor would hold them (without
# a space between two Japanese characters).  Only paragraphs with Japanese in them stay; an
# empty line ends each page.
find "$mandir" -name '*.gz' | LC_ALL=C sort >"$tmp/pages"
while IFS= read -r page; do
  gzip -dc "$page" 2>/dev/null || true
  printf '\n.\\" end of page\n'
done <"$tmp/pages" | perl -CSD "$(dirname "$0")/roff_prose.pl" --non-ascii >"$tmp/prose.utf8"

# Keep only the text that all four encodings can carry, so the files say the same thing.
iconv -c -f UTF-8 -t CP932 "$tmp/prose.utf8" | iconv -c -f CP932 -t UTF-8 |
  iconv -c -f UTF-8 -t ISO-2022-JP | iconv -f ISO-2022-JP -t UTF-8 >"$tmp/clean.utf8"
round=$(iconv -f UTF-8 -t CP932 "$tmp/clean.utf8" | wc -c)
[ "$round" -gt 0 ] || { echo "make_corpus.sh: no prose found" >&2; exit 1; }

# Repeat the pages, in an order fixed by the round number, until the Shift_JIS form is large
# enough; the empty lines between pages stay as paragraph breaks.
target=$((megabytes * 1024 * 1024))
rounds=$(( (target + round - 1) / round ))
perl -e '
  my ($rounds) = @ARGV; local $/ = ""; my @pages = <STDIN>;
  for my $seed (1 .. $rounds) {
    srand($seed); my @p = @pages;
    for (my $i = @p - 1; $i > 0; --$i) { my $j = int(rand($i + 1)); @p[$i, $j] = @p[$j, $i]; }
    print @p;
  }' "$rounds" <"$tmp/clean.utf8" >"$tmp/all.utf8"

cp "$tmp/all.utf8" "$dir/ja.utf8.txt"
iconv -c -f UTF-8 -t CP932 "$tmp/all.utf8" >"$dir/ja.sjis.txt"
iconv -c -f UTF-8 -t EUC-JP "$tmp/all.utf8" >"$dir/ja.euc.txt"
iconv -c -f UTF-8 -t ISO-2022-JP "$tmp/all.utf8" >"$dir/ja.jis.txt"
echo "corpus in $dir ($rounds rounds of $round bytes of Shift_JIS prose):"
for f in "$dir"/ja.*.txt; do
  awk -v f="$f" -v b="$(wc -c <"$f")" 'BEGIN { printf "  %-40s %6.1f MB\n", f, b / 1048576 }'
done
