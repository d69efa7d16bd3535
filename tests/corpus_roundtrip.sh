#!/bin/sh
# Builds a small corpus from the Japanese manual pages and runs corpus_roundtrip over it.
# Usage: corpus_roundtrip.sh CORPUS_ROUNDTRIP MAKE_CORPUS_SH   (status 77: no manual pages)
set -eu
tool=$1 make_corpus=$2
ls /usr/share/man/ja/man1/*.gz >/dev/null 2>&1 || { echo "manpages-ja is not installed"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sh "$make_corpus" "$dir" 1 >/dev/null
"$tool" "$dir/ja.sjis.txt"
