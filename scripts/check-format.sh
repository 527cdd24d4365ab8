#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format: lists every file that
# clang-format would change and fails when there is one.
#
#   scripts/check-format.sh                 every C++ file of the checkout
#   scripts/check-format.sh FILE...         only these
#   scripts/check-format.sh --fix [FILE...] formats them in place
#
# The files are the checkout's tracked ones and the new ones git does not
# ignore (outside a git checkout, every one beside the build folders). The
# layout is clang-format 14's (Debian 12's, as CI has it): another version
# lays some lines out otherwise, so clang-format-14 is used when it is
# installed beside a newer default.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
if [ "${1:-}" = "--fix" ]; then
  fix=true
  shift
fi

formatter=clang-format
command -v clang-format-14 >/dev/null && formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  echo "clang-format is not installed: sudo scripts/install-deps.sh installs it" >&2
  exit 1
fi
version=$("$formatter" --version | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -1)

sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.inc' '*.cc' '*.hpp'
  else
    find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \
      -o -name '*.cc' -o -name '*.hpp' \) -print | sed 's#^\./##'
  fi
}

files=()
if [ $# -gt 0 ]; then
  files=("$@")
else
  while IFS= read -r f; do
    [ -f "$f" ] && files+=("$f")
  done < <(sources | sort -u)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "no C++ files to check"
  exit 0
fi

if $fix; then
  # Lines past the column limit afterwards that were not before: where a
  # table's rows did not fit one line, clang-format's columns run wide (see
  # HACKING.md, Formatting).
  limit=$(awk '/^ColumnLimit:/ {print $2}' .clang-format)
  long_lines() {
    for f in "${files[@]}"; do awk -v f="$f" -v n="$limit" 'length > n {print f ": " $0}' "$f"; done \
      | sort
  }
  before=$(mktemp)
  trap 'rm -f "$before"' EXIT
  long_lines >"$before"
  if ! printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "$(nproc)" "$formatter" -i --style=file; then
    echo "clang-format stopped on a file above (version 14 stops on some tables whose rows run" >&2
    echo "over several lines: put such a table between // clang-format off and on)" >&2
    exit 1
  fi
  grown=$(long_lines | comm -13 "$before" - | cut -d: -f1 | uniq -c || true)
  echo "formatted ${#files[@]} files with clang-format $version"
  if [ -n "$grown" ]; then
    echo "lines now longer than $limit columns, a table to read again (by file):"
    echo "$grown"
  fi
  exit 0
fi

# One clang-format a file, several at once; a file that would change is named.
differ=$(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" sh -c \
  '"$0" --dry-run --Werror --style=file "$1" >/dev/null 2>&1 || echo "$1"' "$formatter" \
  | sort || true)
if [ -z "$differ" ]; then
  echo "format: ${#files[@]} files follow .clang-format (clang-format $version)"
  exit 0
fi
count=$(echo "$differ" | wc -l)
echo "format: $count of ${#files[@]} files do not follow .clang-format (clang-format $version):"
echo "$differ" | sed 's/^/  /'
echo "to see the changes: $formatter --style=file FILE | diff FILE -"
echo "to make them:       scripts/check-format.sh --fix FILE...   (every file: --fix alone)"
case $version in
  14.*) ;;
  *) echo "note: the layout is clang-format 14's; $version lays some lines out otherwise" ;;
esac
exit 1
