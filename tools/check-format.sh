#!/bin/sh
# Checks that every C++ file of the project is laid out as .clang-format says.
#
#   sh tools/check-format.sh [SOURCE_DIR]       prints the files that differ; exits 1 if any
#   sh tools/check-format.sh --fix [SOURCE_DIR] formats them in place
set -eu
fix=false
if [ "${1:-}" = --fix ]; then fix=true; shift; fi
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"
files=$(find textio divide align synth settings project editor cli app tests bench fuzz \
          \( -name '*.cpp' -o -name '*.h' \) -type f 2>/dev/null | sort)
if $fix; then
  echo "$files" | xargs clang-format -i
  exit 0
fi
bad=""
for f in $files; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad="$bad $f"
done
if [ -n "$bad" ]; then
  echo "check-format: not formatted (sh tools/check-format.sh --fix):" >&2
  for f in $bad; do echo "  $f" >&2; done
  exit 1
fi
