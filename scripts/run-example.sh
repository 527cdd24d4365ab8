#!/usr/bin/env bash
# The main job: builds both programs and starts arbrix on the bundled
# example data file in its window. Run it as yourself: missing Debian
# packages are installed first (through sudo, or directly when run as root).
# Extra arguments are
# passed to arbrix (for example --headless).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --as-needed
# Build folders made by an earlier run as root cannot be written by you.
for folder in build; do
  if [ -e "$folder" ] && [ ! -w "$folder" ]; then
    echo "$folder belongs to $(stat -c %U "$folder") (an earlier run as another user);" >&2
    echo "remove it with: sudo rm -rf $folder" >&2
    exit 1
  fi
done
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

example=examples/moths.ss
arbrix=build/arbrix/session/arbrix
if [ -x "$arbrix" ]; then
  cd examples
  exec "../$arbrix" "$@" "$(basename "$example")"
fi

# Until the tree program is built, read the example with the data-file reader.
if [ -x build/bench/reader_bench ]; then
  exec build/bench/reader_bench --example "$example"
fi
echo "built; no program to run yet" >&2
