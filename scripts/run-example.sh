#!/usr/bin/env bash
# The main job: installs what is missing, builds both programs and starts
# arbrix on the bundled example data file in its window. Extra arguments are
# passed to arbrix (for example --headless).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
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
