#!/bin/sh
# Checks that no #include of the core runs from a lower folder to a higher one.
#
#   sh tools/check-includes.sh [SOURCE_DIR]
#
# Each folder below may include its own headers and those of the folders listed beside it, and
# no other folder of the project.  The list is the same as the library links in the folders'
# CMakeLists.txt; a folder that does not exist is skipped.  Prints every offending line as
# file:line:text and exits 1 when there is one.
set -eu
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

# folder: the folders it may include besides itself
rules='
textio:
divide: textio
align: textio
synth: textio
settings: textio
editor: textio
project: textio divide align synth
cli: textio divide align synth settings project
'
# The project's folders whose headers are included as "folder/Name.h".
folders='textio divide align synth settings project editor cli app tests bench fuzz'

bad=0
while IFS=: read -r folder allowed; do
  if [ -z "$folder" ] || [ ! -d "$folder" ]; then continue; fi
  refused=""
  for f in $folders; do
    case " $folder $allowed " in
      *" $f "*) ;;
      *) refused="$refused|$f" ;;
    esac
  done
  # #include "x/..." or <x/...> naming a folder this one may not include.
  if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](${refused#|})/" \
       --include='*.h' --include='*.hpp' --include='*.cpp' "$folder"; then
    echo "check-includes: $folder/ may include only itself${allowed:+ and$allowed}" >&2
    bad=1
  fi
done <<RULES
$rules
RULES

if [ "$bad" -ne 0 ]; then
  echo "check-includes: the lines above include a folder their own may not" >&2
  exit 1
fi
echo "check-includes: every include of the core runs downward"
