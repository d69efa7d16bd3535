#!/bin/sh
# Builds real parallel prose for the aligner's benchmarks: the English manual pages (Debian
# package manpages and the pages other packages install) that have a Japanese translation in
# manpages-ja, each pair's prose taken out of the roff source, one paragraph a line, divided
# into sentences by quillmesh-cli with the default delimiters, and the pages concatenated
# (repeated in another order each round when the pages run out) until side A has SENTENCES
# sentences.  Writes, into DIR, for each count N given:
#   en.N.txt ja.N.txt          divided, with the paragraph marker lines
#   en.N.nomark.txt ja.N.nomark.txt   the same sentences without marker lines
# The texts are a translation pair page by page; inside a page the translation may be of an
# older version of the page, as real translated manuals are.
#
#   sh bench/make_prose_pairs.sh CLI [DIR] [N...]     (defaults: /tmp/qm-prose 10000 100000)
set -eu

cli=${1:?usage: make_prose_pairs.sh CLI [DIR] [N...]}
dir=${2:-/tmp/qm-prose}
[ $# -ge 2 ] && shift 2 || shift $#
counts=${*:-10000 100000}
mandir=${QM_MANDIR:-/usr/share/man}

for tool in perl gzip; do
  command -v $tool >/dev/null 2>&1 || { echo "make_prose_pairs.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$cli" ] || { echo "make_prose_pairs.sh: $cli is no program" >&2; exit 1; }
if ! find "$mandir/ja" -name '*.gz' 2>/dev/null | grep -q .; then
  echo "make_prose_pairs.sh: no Japanese manual pages under $mandir/ja" \
       "(Debian: apt-get install manpages manpages-ja)" >&2
  exit 1
fi
mkdir -p "$dir"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The prose of one page on standard input, one paragraph a line (roff_prose.pl), paragraphs
# without a letter left out.
prose() {
  perl -CSD "$(dirname "$0")/roff_prose.pl" --letters | sed '/^$/d'
}

# Every page with both forms, divided; one file pair per page.
pages=0
find "$mandir/ja" -name '*.gz' | LC_ALL=C sort | while IFS= read -r ja; do
  en="$mandir/${ja#"$mandir/ja/"}"
  [ -f "$en" ] || continue
  pages=$((pages + 1))
  gzip -dc "$en" 2>/dev/null | prose >"$tmp/en.txt" || continue
  gzip -dc "$ja" 2>/dev/null | iconv -f UTF-8 -t UTF-8 -c | prose >"$tmp/ja.txt" || continue
  [ -s "$tmp/en.txt" ] && [ -s "$tmp/ja.txt" ] || continue
  "$cli" divide --side a --code utf8 --return lf "$tmp/en.txt" "$tmp/page.$pages.en" 2>/dev/null
  "$cli" divide --side b --code utf8 --return lf "$tmp/ja.txt" "$tmp/page.$pages.ja" 2>/dev/null
  # Pages whose translation is of a much older or newer version, or covers only part
  # of it, are left out: they would be a test of finding a paragraph in a book.
  ne=$(grep -cv -e "^$" -e "^= Par(" "$tmp/page.$pages.en" || true)
  nj=$(grep -cv -e "^$" -e "^= Par(" "$tmp/page.$pages.ja" || true)
  [ $((ne * 4)) -le $((nj * 5)) ] && [ $((nj * 4)) -le $((ne * 5)) ] || continue
  echo "$pages" >>"$tmp/list"
done
[ -s "$tmp/list" ] || { echo "make_prose_pairs.sh: no page pairs found" >&2; exit 1; }

# Whole pages in a shuffled order each round until side A has n sentences (the lines that
# are neither empty nor markers).
for n in $counts; do
  perl -e '
    my ($n, $dir, $tmp, @list) = @ARGV;
    sub slurp { open my $f, "<", $_[0] or die; local $/; my $t = <$f>; $t }
    open my $ea, ">", "$dir/en.$n.txt" or die; open my $ja, ">", "$dir/ja.$n.txt" or die;
    open my $eb, ">", "$dir/en.$n.nomark.txt" or die; open my $jb, ">", "$dir/ja.$n.nomark.txt" or die;
    my ($have, $seed) = (0, 0);
    while ($have < $n) {
      srand(++$seed); my @p = @list;
      for (my $i = @p - 1; $i > 0; --$i) { my $j = int(rand($i + 1)); @p[$i, $j] = @p[$j, $i]; }
      for my $page (@p) {
        last if $have >= $n;
        my ($e, $j) = (slurp("$tmp/page.$page.en"), slurp("$tmp/page.$page.ja"));
        print $ea $e; print $ja $j;
        for my $pair ([$e, $eb], [$j, $jb]) {
          my ($t, $out) = @$pair;
          for (split /\n/, $t) { print $out "$_\n" unless $_ eq "" || /^= Par\(\d+\)=+$/; }
        }
        $have += scalar grep { $_ ne "" && !/^= Par\(\d+\)=+$/ } split /\n/, $e;
      }
    }' "$n" "$dir" "$tmp" $(cat "$tmp/list")
  for f in "$dir/en.$n.nomark.txt" "$dir/ja.$n.nomark.txt"; do
    printf '  %-36s %7d sentences %6.2f MB\n' "$f" "$(wc -l <"$f")" \
      "$(echo "$(wc -c <"$f") / 1048576" | bc -l)"
  done
done
