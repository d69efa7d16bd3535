#!/bin/sh
# Runs divide, combine and align with every format, code, line break and order/trim/marker
# option mix through two quillmesh-cli binaries and reports any run whose output file, standard
# error or exit status differs.  For checking that a change keeps the output byte for byte.
#
#   sh bench/compare_cli.sh OLD_CLI NEW_CLI A B      (COMMANDS="align" limits the commands)
set -u
old=$1 new=$2 a=$3 b=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stamp="--tmx-date 20240305T140709Z"
runs=0 diffs=0

# same LABEL ARGS...: one run through both binaries.
same() {
  label=$1
  shift
  # Both write to one path, which the messages name, and the result is moved aside.
  "$old" "$@" "$work/out" >/dev/null 2>"$work/e1"; s1=$?
  mv "$work/out" "$work/o1" 2>/dev/null
  "$new" "$@" "$work/out" >/dev/null 2>"$work/e2"; s2=$?
  mv "$work/out" "$work/o2" 2>/dev/null
  runs=$((runs + 1))
  if [ "$s1" != "$s2" ] || ! cmp -s "$work/o1" "$work/o2" || ! cmp -s "$work/e1" "$work/e2"; then
    echo "DIFFERS: $label"
    diffs=$((diffs + 1))
  fi
}

for cmd in ${COMMANDS:-combine align}; do
  for f in vertical horizontal tmx; do
    for c in sjis utf8 unicode jis euc; do
      for r in crlf cr lf; do
        same "$cmd $f $c $r" $cmd --format $f --code $c --return $r $stamp "$a" "$b"
        same "$cmd $f $c $r ba no-trim delete-markers" $cmd --format $f --code $c --return $r \
          --order ba --no-trim --delete-markers $stamp "$a" "$b"
      done
    done
  done
done
for side in a b; do
  for c in sjis utf8 unicode jis euc; do
    for r in crlf cr lf; do
      same "divide $side $c $r" divide --side $side --code $c --return $r "$a"
    done
  done
done
# The dividing options, with delimiters longer than a window's margin and holding line breaks.
long=$(printf 'the%.0s' $(seq 1 8))
for f in vertical tmx; do
  for opts in "--no-markers" "--delete-blank-lines" "--no-markers --delete-blank-lines" \
              "--delim-a $long --delim-b $long" "--delim-a e --delim-a . --delim-b a"; do
    # shellcheck disable=SC2086
    same "align $f $opts" align --format $f $opts $stamp "$a" "$b"
  done
  same "align $f crlf delimiters" align --format $f --delim-a "$(printf '\r\n')" \
    --delim-b "$(printf '.\r\n=')" $stamp "$a" "$b"
done
for opts in "--no-markers" "--delim $long" "--delim e --delim ."; do
  # shellcheck disable=SC2086
  same "divide $opts" divide $opts "$a"
done
echo "$runs runs, $diffs differing"
[ "$diffs" = 0 ]
