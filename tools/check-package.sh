#!/bin/sh
# Builds the Debian package of Quillmesh in a temporary folder and checks it: lintian reports no
# errors on the .deb, and desktop-file-validate and appstreamcli validate accept the installed
# desktop entry and metainfo.
#   sh tools/check-package.sh [KEEP_DIR]   (KEEP_DIR: where the .deb is copied to)
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmesh-package.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

echo "== package build in $work"
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DQUILLMESH_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/build" -j "$(nproc)"
(cd "$work/build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/quillmesh_*.deb)
echo "built $(basename "$deb")"
dpkg-deb --field "$deb" Depends Recommends

echo "== lintian"
# Errors fail the check; warnings are shown.
lintian --fail-on error "$deb"

echo "== installed files"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/org.example.Quillmesh.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.Quillmesh.metainfo.xml"
for f in usr/bin/quillmesh usr/bin/quillmesh-cli usr/share/doc/quillmesh/Manual.pdf \
         usr/share/man/man1/quillmesh-cli.1.gz usr/share/icons/hicolor/scalable/apps/quillmesh.svg \
         usr/share/doc/quillmesh/project-format.md usr/share/doc/quillmesh/qmalign.rng \
         usr/share/icons/hicolor/48x48/apps/quillmesh.png \
         usr/share/mime/packages/org.example.Quillmesh.xml; do
  [ -f "$work/root/$f" ] || { echo "missing in the package: /$f"; exit 1; }
done
xmllint --noout "$work/root/usr/share/mime/packages/org.example.Quillmesh.xml"
"$work/root/usr/bin/quillmesh-cli" --version
DISPLAY= WAYLAND_DISPLAY= "$work/root/usr/bin/quillmesh" --version

if [ -n "${1:-}" ]; then
  mkdir -p "$1"
  cp "$deb" "$1"/
  echo "copied to $1/$(basename "$deb")"
fi
echo "package checks passed"
