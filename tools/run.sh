#!/bin/sh
# Installs what is missing, builds Quillmesh, aligns the example texts with quillmesh-cli and
# starts the program with the two example texts in its source panes.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"

cli=build/release/cli/quillmesh-cli
out=build/examples
mkdir -p "$out"
$cli detect examples/english.txt examples/japanese.txt
$cli divide --side a examples/english.txt "$out/english.sentences.txt"
$cli divide --side b examples/japanese.txt "$out/japanese.sentences.txt"
# --auto lines the sentences up (as Auto Align does in the window) before they are combined.
$cli align --auto --delete-blank-lines --code utf8 examples/english.txt examples/japanese.txt "$out/parallel.txt"
$cli align --auto --delete-blank-lines --format horizontal --code utf8 examples/english.txt examples/japanese.txt "$out/parallel.horizontal.txt"
$cli align --auto --delete-blank-lines --format tmx --code utf8 examples/english.txt examples/japanese.txt "$out/parallel.tmx"
echo "The example texts were divided and combined into $(pwd)/$out:"
ls -1 "$out"

program=build/release/app/quillmesh
if [ -x "$program" ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" examples/english.txt examples/japanese.txt
  else
    echo "No display here: run the window with  xvfb-run -a $program examples/english.txt examples/japanese.txt"
    echo "(or on a desktop session)."
  fi
fi
