#!/usr/bin/env bash
# Builds everything and runs every test: the layout of the sources
# (scripts/check-format.sh; ARBRIX_FORMAT_CHECK=0 skips it), the release
# build, the same tests under the address and undefined-behaviour sanitizers,
# and the fuzz targets for FUZZ_SECONDS each (60 unless set). Run it as
# yourself: missing Debian packages are installed first (through sudo, or
# directly when run as root).
# A stage that fails does not keep the others from running: each one's result
# is listed at the end, and the script fails if any of them failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh

bash scripts/install-deps.sh --as-needed
# Build folders made by an earlier run as root cannot be written by you.
for folder in build build-asan build-fuzz; do
  if [ -e "$folder" ] && [ ! -w "$folder" ]; then
    echo "$folder belongs to $(stat -c %U "$folder") (an earlier run as another user);" >&2
    echo "remove it with: sudo rm -rf $folder" >&2
    exit 1
  fi
done

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}

release_stage() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$jobs"
  (cd build && ctest --output-on-failure -j"$jobs")
}

sanitizer_stage() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j"$jobs")
}

fuzz_stage() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON \
      -DBUILD_BENCHMARKS=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_targets
  bash scripts/run-fuzzers.sh build-fuzz "$fuzz_seconds"
}

if [ "${ARBRIX_FORMAT_CHECK:-1}" != 0 ]; then
  run_stage "format (clang-format)" bash scripts/check-format.sh
else
  skip_stage "format (clang-format)" "ARBRIX_FORMAT_CHECK=0"
fi
run_stage "release build" release_stage
run_stage "sanitizer build (address, undefined)" sanitizer_stage
if [ -f fuzz/CMakeLists.txt ]; then
  run_stage "fuzz targets (${fuzz_seconds}s each)" fuzz_stage
fi
finish_stages
