#!/bin/sh
# Writes project files with quillmesh-cli propose --project and validates them against the
# RELAX NG schema of the format.
set -eu
cli=$1 schema=$2 examples=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cli" propose --no-dict --project "$out/examples.qmalign" \
    "$examples/english.txt" "$examples/japanese.txt"
xmllint --noout --relaxng "$schema" "$out/examples.qmalign"
# Control characters, markup and CR in the texts must not break the document.
printf 'bell\007 and <tag> & "quote"\rnext\r\n' > "$out/a.txt"
printf 'escape\033[0m ]]>\r\n' > "$out/b.txt"
"$cli" propose --no-dict --project "$out/ctl.qmalign" "$out/a.txt" "$out/b.txt"
xmllint --noout --relaxng "$schema" "$out/ctl.qmalign"
echo "Project files are valid"
