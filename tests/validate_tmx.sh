#!/bin/sh
# Writes a TMX document from the example texts in UTF-8 and validates it against the TMX 1.1 DTD.
set -eu
cli=$1 dtd=$2 examples=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cli" align --format tmx --code utf8 --delete-blank-lines \
    "$examples/english.txt" "$examples/japanese.txt" "$out/examples.tmx"
xmllint --noout --dtdvalid "$dtd" "$out/examples.tmx"
# Control characters in a sentence must not break the document.
printf 'bell\007 and <tag> & "quote"\r\n' > "$out/a.txt"
printf 'escape\033[0m\r\n' > "$out/b.txt"
"$cli" combine --format tmx --code utf8 --id 'R&D "team"' "$out/a.txt" "$out/b.txt" "$out/ctl.tmx"
xmllint --noout --dtdvalid "$dtd" "$out/ctl.tmx"
echo "TMX output is valid"
