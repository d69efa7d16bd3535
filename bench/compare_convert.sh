#!/bin/sh
# Times `quillmesh-cli convert` against iconv and nkf on every input/output pair of the corpus
# made by bench/make_corpus.sh: Shift_JIS, EUC-JP, ISO-2022-JP, UTF-8 with and without its mark,
# and UTF-16 (little-endian, with its mark) in; the five codes out; LF and CR LF breaks.  Each
# row runs the three tools in turn, five rounds; the median wall time of each counts.  Prints
# one table: seconds for each tool and quillmesh-cli's time over the faster other tool's (at or
# below 1: quillmesh-cli is as fast or faster).  iconv cannot change line breaks, so CR LF rows
# compare with nkf alone.
#
#   sh bench/compare_convert.sh [CORPUS_DIR] [QUILLMESH_CLI] [ROUNDS]
#       (defaults: /tmp/qm-corpus, then build/bench/quillmesh-cli or quillmesh-cli on PATH, 5)
#
# iconv uses the Microsoft tables (CP932, EUC-JP-MS) so that 0x5C and 0x7E stay ASCII; nkf gets
# -x (keep half-width katakana), -m0 (no MIME decoding) and --no-best-fit-chars.  Outputs are
# not compared: the tools differ in marks, JIS escapes and unmappable characters.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
corpus=${1:-/tmp/qm-corpus}
cli=${2:-}
rounds=${3:-5}
if [ -z "$cli" ]; then
  if [ -x "$top/build/bench/quillmesh-cli" ]; then cli="$top/build/bench/quillmesh-cli"
  else cli=$(command -v quillmesh-cli || true); fi
fi
if [ -z "$cli" ] || [ ! -x "$cli" ]; then
  echo "compare_convert.sh: quillmesh-cli not found; pass its path" >&2
  exit 1
fi
for f in sjis euc jis utf8; do
  [ -s "$corpus/ja.$f.txt" ] || { echo "compare_convert.sh: $corpus/ja.$f.txt missing; run bench/make_corpus.sh $corpus" >&2; exit 1; }
done
for tool in iconv nkf; do
  command -v $tool >/dev/null 2>&1 || { echo "compare_convert.sh: $tool is missing (Debian: libc-bin, nkf)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The two inputs the corpus lacks: UTF-8 with its mark, UTF-16 little-endian with its mark.
{ printf '\357\273\277'; cat "$corpus/ja.utf8.txt"; } >"$work/in.utf8bom"
{ printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$corpus/ja.utf8.txt"; } >"$work/in.utf16"

now() { date +%s%N; }

# median_of NS...: the median of the numbers given.
median_of() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs "$@" with its output to a file; prints the wall time in nanoseconds.
timed() {
  start=$(now)
  "$@" >"$work/out"
  end=$(now)
  echo $((end - start))
}

# in_file KIND; iconv_name KIND; nkf_in KIND; nkf_out CODE
in_file() {
  case $1 in
    sjis|euc|jis|utf8) echo "$corpus/ja.$1.txt" ;;
    utf8bom) echo "$work/in.utf8bom" ;;
    utf16) echo "$work/in.utf16" ;;
  esac
}
iconv_name() {
  case $1 in
    sjis) echo CP932 ;; euc) echo EUC-JP-MS ;; jis) echo ISO-2022-JP ;;
    utf8|utf8bom) echo UTF-8 ;; utf16|unicode) echo UTF-16 ;;
  esac
}
nkf_in() {
  case $1 in
    sjis) echo -S ;; euc) echo -E ;; jis) echo -J ;; utf8|utf8bom) echo -W ;; utf16) echo -W16L ;;
  esac
}
nkf_out() {
  case $1 in
    sjis) echo -s ;; euc) echo -e ;; jis) echo -j ;; utf8) echo -w8 ;; unicode) echo -w16L ;;
  esac
}

echo "quillmesh-cli: $cli"
echo "corpus: $corpus (median of $rounds alternating rounds, wall seconds)"
printf '%-22s %7s %10s %8s %8s %9s\n' conversion MB quillmesh iconv nkf "qm/best"
worst=0
for from in sjis euc jis utf8 utf8bom utf16; do
  input=$(in_file $from)
  mb=$(awk -v b="$(wc -c <"$input")" 'BEGIN { printf "%.1f", b / 1048576 }')
  for to in sjis euc jis utf8 unicode; do
    for ret in lf crlf; do
      nkf_ret=-Lu
      [ $ret = crlf ] && nkf_ret=-Lw
      tq="" ti="" tn=""
      i=0
      while [ $i -lt "$rounds" ]; do
        tq="$tq $(timed "$cli" convert --code $to --return $ret "$input" -)"
        if [ $ret = lf ]; then
          ti="$ti $(timed iconv -c -f "$(iconv_name $from)" -t "$(iconv_name $to)" "$input")"
        fi
        # shellcheck disable=SC2046
        tn="$tn $(timed nkf $(nkf_in $from) $(nkf_out $to) $nkf_ret -x -m0 --no-best-fit-chars "$input")"
        i=$((i + 1))
      done
      # shellcheck disable=SC2086
      q=$(median_of $tq)
      # shellcheck disable=SC2086
      n=$(median_of $tn)
      if [ -n "$ti" ]; then
        # shellcheck disable=SC2086
        c=$(median_of $ti)
      else
        c=""
      fi
      line=$(awk -v l="$from->$to $ret" -v mb="$mb" -v q="$q" -v i="$c" -v n="$n" 'BEGIN {
        best = n; if (i != "" && i < n) best = i
        printf "%-22s %7s %10.3f %8s %8.3f %9.2f\n", l, mb, q / 1e9,
               (i == "" ? "-" : sprintf("%.3f", i / 1e9)), n / 1e9, q / best }')
      echo "$line"
      ratio=$(echo "$line" | awk '{ print $NF }')
      worst=$(awk -v a="$worst" -v b="$ratio" 'BEGIN { print (b > a ? b : a) }')
    done
  done
done
echo "worst qm/best: $worst"
