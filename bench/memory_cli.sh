#!/bin/sh
# Peak memory and wall time of quillmesh-cli divide, combine and align on large and degenerate
# inputs, against the bound of three times the input plus 64 MB.  Not a test: it only prints.
#
#   sh bench/memory_cli.sh [CLI] [BENCHTEXT] [WORK_DIR]
#     (defaults: build/bench/quillmesh-cli, build/bench/bench/quillmesh_benchtext, a temporary
#      folder that is removed afterwards)
#
# The inputs: 10 MB English + 10 MB Japanese (Shift_JIS) prose from the benchmark generator,
# 50 MB of blank lines, one 20 MB line without a break, and 20 MB of paragraph marker lines;
# align --auto reads the first 5 MB of the blank and marker lines.
# Needs /usr/bin/time (Debian package "time").  The cpu column (user + system time) is the
# figure to compare when other work shares the machine; the wall time is only good alone.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
cli=${1:-$top/build/bench/quillmesh-cli}
benchtext=${2:-$top/build/bench/bench/quillmesh_benchtext}
if [ -n "${3:-}" ]; then
  work=$3
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
[ -x /usr/bin/time ] || { echo "memory_cli.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }

# --- the inputs -------------------------------------------------------------------------
[ -s "$work/en.txt" ] || "$benchtext" english 10 "$work/en.txt"
[ -s "$work/ja.txt" ] || "$benchtext" japanese 10 "$work/ja.txt"
# 50 MB of CR LF only.
[ -s "$work/blank.txt" ] || yes '' | sed 's/$/\r/' | head -c 52428800 >"$work/blank.txt"
# One 20 MB line of words, with no sentence end and no line break.
[ -s "$work/oneline.txt" ] || yes 'word ' | tr -d '\n' | head -c 20971520 >"$work/oneline.txt"
# 20 MB of paragraph marker lines.
[ -s "$work/markers.txt" ] || yes '= Par(1)' | sed 's/$/\r/' | head -c 20971520 >"$work/markers.txt"

size() { wc -c <"$1"; }

# run LABEL INPUT_BYTES COMMAND...: one line of figures for one command.
run() {
  label=$1
  input=$2
  shift 2
  if ! /usr/bin/time -f '%M %e %U %S' -o "$work/time.txt" "$cli" "$@" >/dev/null 2>"$work/err.txt"; then
    echo "$label: FAILED: $(cat "$work/err.txt")"
    return
  fi
  awk -v label="$label" -v input="$input" '
    { rss = $1 * 1024; wall = $2; cpu = $3 + $4 }
    END {
      bound = 3 * input + 64 * 1048576
      printf "%-30s in %6.1f MB  peak %7.1f MB (%5.1fx)  bound %6.1f MB %-6s  %6.2f s wall %6.2f s cpu\n",
             label, input / 1048576, rss / 1048576, rss / input, bound / 1048576,
             rss <= bound ? "met" : "MISSED", wall, cpu
    }' "$work/time.txt"
}

en=$work/en.txt ja=$work/ja.txt blank=$work/blank.txt one=$work/oneline.txt mark=$work/markers.txt
pair=$(( $(size "$en") + $(size "$ja") ))
out=$work/out.txt

echo "quillmesh-cli: $cli"
echo "== divide"
run "divide en" "$(size "$en")" divide "$en" "$out"
run "divide ja (sjis)" "$(size "$ja")" divide --side b "$ja" "$out"
run "divide ja --code utf8" "$(size "$ja")" divide --side b --code utf8 "$ja" "$out"
run "divide ja --code jis" "$(size "$ja")" divide --side b --code jis "$ja" "$out"
run "divide blank" "$(size "$blank")" divide "$blank" "$out"
run "divide one line" "$(size "$one")" divide "$one" "$out"
run "divide markers" "$(size "$mark")" divide "$mark" "$out"

echo "== combine (the texts as they stand, one line a paragraph)"
for f in vertical horizontal tmx; do
  run "combine $f en ja" "$pair" combine --format $f --tmx-date 20240305T140709Z "$en" "$ja" "$out"
done
run "combine tmx blank blank" "$(( 2 * $(size "$blank") ))" combine --format tmx "$blank" "$blank" "$out"
run "combine vertical blank blank" "$(( 2 * $(size "$blank") ))" combine "$blank" "$blank" "$out"
run "combine tmx one line" "$(( 2 * $(size "$one") ))" combine --format tmx "$one" "$one" "$out"
run "combine tmx markers" "$(( 2 * $(size "$mark") ))" combine --format tmx "$mark" "$mark" "$out"

echo "== align"
for f in vertical horizontal tmx; do
  for c in sjis utf8 unicode jis euc; do
    run "align $f $c" "$pair" align --format $f --code $c "$en" "$ja" "$out"
  done
done
run "align tmx blank" "$(( 2 * $(size "$blank") ))" align --format tmx "$blank" "$blank" "$out"
run "align vertical blank" "$(( 2 * $(size "$blank") ))" align "$blank" "$blank" "$out"
run "align tmx one line" "$(( 2 * $(size "$one") ))" align --format tmx "$one" "$one" "$out"
run "align horizontal one line" "$(( 2 * $(size "$one") ))" align --format horizontal "$one" "$one" "$out"
run "align tmx markers" "$(( 2 * $(size "$mark") ))" align --format tmx "$mark" "$mark" "$out"
run "align vertical markers" "$(( 2 * $(size "$mark") ))" align "$mark" "$mark" "$out"

echo "== align --auto on 5 MB a side of blank lines and of marker lines (walls: kept as places)"
[ -s "$work/blank5.txt" ] || head -c 5242880 "$blank" >"$work/blank5.txt"
[ -s "$work/markers5.txt" ] || head -c 5242880 "$mark" >"$work/markers5.txt"
blank5=$work/blank5.txt mark5=$work/markers5.txt
run "align --auto --no-dict blank" "$(( 2 * $(size "$blank5") ))" align --auto --no-dict "$blank5" "$blank5" "$out"
run "align --auto blank" "$(( 2 * $(size "$blank5") ))" align --auto "$blank5" "$blank5" "$out"
run "align --auto tmx markers" "$(( 2 * $(size "$mark5") ))" align --auto --no-dict --format tmx "$mark5" "$mark5" "$out"

echo "== the speed goal: align --format tmx --code utf8 of 2 x 10 MB (goal < 0.8 s)"
for i in 1 2 3; do
  run "align tmx utf8 (run $i)" "$pair" align --format tmx --code utf8 "$en" "$ja" "$out"
done
