#!/bin/sh
# Installs the Debian 12 packages that building, running, testing and packaging Quillmesh need,
# if missing.
#   sh tools/install-deps.sh [bench]     (bench: also what the speed measurements compare with)
set -eu
packages="
  build-essential cmake ninja-build pkg-config
  libicu-dev googletest libgtest-dev libbenchmark-dev
  qt6-base-dev libgl-dev fonts-noto-cjk xvfb xauth
  libxml2-utils libxml2-dev zlib1g-dev clang clang-format libclang-rt-14-dev
  edict dict-freedict-eng-fra dict-freedict-eng-deu dict-freedict-eng-rus dict-freedict-eng-spa
  manpages-ja adwaita-icon-theme librsvg2-bin
  lintian desktop-file-utils appstream dpkg-dev file
"
[ "${1:-}" = bench ] && packages="$packages nkf time manpages"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
as_root=""
[ "$(id -u)" -eq 0 ] || as_root="sudo"
$as_root apt-get update
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y $missing
