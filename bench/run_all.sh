#!/bin/sh
# Builds Quillmesh in Release with the benchmarks in BUILD_DIR and runs everything that measures
# speed: the Google Benchmark cases, the comparison of quillmesh-cli convert with iconv and nkf
# on the manual-page corpus, and quillmesh-cli align on two 10 MB texts (wall time and peak
# memory, against the goals of under 2 s and a peak under six times the input).
#
#   sh bench/run_all.sh [BUILD_DIR] [CORPUS_DIR]     (defaults: build/bench, /tmp/qm-corpus)
#
# Results also go to BUILD_DIR/results/ (benchmarks.json, benchmarks.txt, compare.txt,
# align.txt).  Set QM_BENCH_FILTER to a regular expression to run only some benchmark cases.
# The Debian packages it needs (the build's, and nkf, manpages-ja, time) are installed if missing.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=${1:-$top/build/bench}
corpus=${2:-/tmp/qm-corpus}
results="$build/results"
sh "$top/tools/install-deps.sh" bench

generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
echo "== configuring $build (Release, benchmarks on)"
# shellcheck disable=SC2086
cmake -S "$top" -B "$build" $generator -DCMAKE_BUILD_TYPE=Release \
  -DQUILLMESH_BUILD_BENCHMARKS=ON -DQUILLMESH_BUILD_TESTS=OFF -DQUILLMESH_BUILD_GUI=OFF \
  -DQUILLMESH_BUILD_FUZZERS=OFF >/dev/null
echo "== building"
cmake --build "$build" --target quillmesh-cli quillmesh_bench quillmesh_benchtext
mkdir -p "$results"

echo "== benchmarks"
"$build/bench/quillmesh_bench" --benchmark_filter="${QM_BENCH_FILTER:-.}" \
  --benchmark_out="$results/benchmarks.json" --benchmark_out_format=json | tee "$results/benchmarks.txt"

echo "== conversion compared with iconv and nkf"
[ -s "$corpus/ja.jis.txt" ] || sh "$here/make_corpus.sh" "$corpus"
sh "$here/compare_convert.sh" "$corpus" "$build/quillmesh-cli" | tee "$results/compare.txt"

echo "== quillmesh-cli align on 2 x 10 MB"
texts=$(mktemp -d)
trap 'rm -rf "$texts"' EXIT
"$build/bench/quillmesh_benchtext" english 10 "$texts/english.txt"
"$build/bench/quillmesh_benchtext" japanese 10 "$texts/japanese.txt"
input=$(( $(wc -c <"$texts/english.txt") + $(wc -c <"$texts/japanese.txt") ))
/usr/bin/time -v "$build/quillmesh-cli" align "$texts/english.txt" "$texts/japanese.txt" \
  "$texts/aligned.txt" 2>"$texts/time.txt"
awk -v input="$input" -v out="$(wc -c <"$texts/aligned.txt")" '
  /Elapsed \(wall clock\)/ { n = split($NF, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i] }
  /Maximum resident set size/ { rss = $NF * 1024 }
  END {
    printf "input %.1f MB, output %.1f MB\n", input / 1048576, out / 1048576
    printf "wall time   %6.2f s     goal < 2 s            %s\n", s, s < 2 ? "met" : "MISSED"
    printf "peak RSS    %6.1f MB    goal < %.0f MB (6x)   %s (%.1fx the input)\n",
           rss / 1048576, 6 * input / 1048576, rss < 6 * input ? "met" : "MISSED", rss / input
  }' "$texts/time.txt" | tee "$results/align.txt"
