#!/bin/sh
# Times `quillmesh-cli convert` against iconv and nkf on the same conversions of the corpus
# made by bench/make_corpus.sh: Shift_JIS -> EUC-JP, EUC-JP -> Shift_JIS, Shift_JIS ->
# ISO-2022-JP and ISO-2022-JP -> Shift_JIS.  Each command runs three times; the best wall time
# counts.  Prints one table: seconds for each tool, the ratio of each other tool's time to
# quillmesh-cli's (above 1: quillmesh-cli is faster), and whether the outputs are byte-identical.
#
#   sh bench/compare_convert.sh [CORPUS_DIR] [QUILLMESH_CLI]
#       (defaults: /tmp/qm-corpus, then build/bench/quillmesh-cli or quillmesh-cli on PATH)
#
# The corpus has LF breaks, so quillmesh-cli is told --return lf and keeps them, like the others.
# iconv uses the Microsoft tables (CP932, EUC-JP-MS) so that 0x5C and 0x7E stay ASCII; nkf gets
# -x (keep half-width katakana), -m0 (no MIME decoding) and --no-best-fit-chars.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
corpus=${1:-/tmp/qm-corpus}
cli=${2:-}
if [ -z "$cli" ]; then
  if [ -x "$top/build/bench/quillmesh-cli" ]; then cli="$top/build/bench/quillmesh-cli"
  else cli=$(command -v quillmesh-cli || true); fi
fi
if [ -z "$cli" ] || [ ! -x "$cli" ]; then
  echo "compare_convert.sh: quillmesh-cli not found; pass its path" >&2
  exit 1
fi
for f in sjis euc jis; do
  [ -s "$corpus/ja.$f.txt" ] || { echo "compare_convert.sh: $corpus/ja.$f.txt missing; run bench/make_corpus.sh $corpus" >&2; exit 1; }
done
for tool in iconv nkf; do
  command -v $tool >/dev/null 2>&1 || { echo "compare_convert.sh: $tool is missing (Debian: libc-bin, nkf)" >&2; exit 1; }
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

now() { date +%s%N; }

# best NAME COMMAND...: runs COMMAND (its output goes to $out/NAME) three times and prints the
# best wall time in seconds.
best() {
  name=$1; shift
  bestns=""
  for _ in 1 2 3; do
    start=$(now)
    "$@" >"$out/$name"
    end=$(now)
    ns=$((end - start))
    if [ -z "$bestns" ] || [ "$ns" -lt "$bestns" ]; then bestns=$ns; fi
  done
  awk -v ns="$bestns" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

qm() { "$cli" convert --code "$1" --return lf "$2" -; }

row() { # LABEL INPUT QM_CODE ICONV_FROM ICONV_TO NKF_FLAGS
  label=$1 input=$2 code=$3 from=$4 to=$5 flags=$6
  mb=$(awk -v b="$(wc -c <"$input")" 'BEGIN { printf "%.1f", b / 1048576 }')
  tq=$(best qm qm "$code" "$input")
  ti=$(best iconv iconv -c -f "$from" -t "$to" "$input")
  # shellcheck disable=SC2086
  tn=$(best nkf nkf $flags "$input")
  same_i=no; cmp -s "$out/qm" "$out/iconv" && same_i=yes
  same_n=no; cmp -s "$out/qm" "$out/nkf" && same_n=yes
  awk -v l="$label" -v mb="$mb" -v q="$tq" -v i="$ti" -v n="$tn" -v si="$same_i" -v sn="$same_n" 'BEGIN {
    printf "%-10s %7s %11.3f %8.3f %8.3f %9.2f %9.2f %10.0f   %-5s %-5s\n",
           l, mb, q, i, n, i / q, n / q, mb / q, si, sn }'
}

echo "quillmesh-cli: $cli"
echo "corpus: $corpus (best of 3 runs, wall seconds)"
printf '%-10s %7s %11s %8s %8s %9s %9s %10s   %-5s %-5s\n' \
  conversion MB quillmesh iconv nkf iconv/qm nkf/qm "qm MB/s" "=icv" "=nkf"
row "SJIS->EUC" "$corpus/ja.sjis.txt" euc  CP932       EUC-JP-MS "-S -e -x -m0 --no-best-fit-chars"
row "EUC->SJIS" "$corpus/ja.euc.txt"  sjis EUC-JP-MS   CP932     "-E -s -x -m0 --no-best-fit-chars"
row "SJIS->JIS" "$corpus/ja.sjis.txt" jis  CP932       ISO-2022-JP "-S -j -x -m0 --no-best-fit-chars"
row "JIS->SJIS" "$corpus/ja.jis.txt"  sjis ISO-2022-JP CP932     "-J -s -x -m0 --no-best-fit-chars"
