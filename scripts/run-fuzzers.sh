#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, starting from its
# seed corpus in fuzz/corpus/NAME. Any crash, hang or sanitizer report fails.
set -euo pipefail
build=${1:?build folder}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in $(find "$build" -maxdepth 2 -type f -name '*_fuzz' -perm -u+x | sort); do
  name=$(basename "$target")
  work=$(mktemp -d)
  seeds="$root/fuzz/corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "-- $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
       -print_final_stats=1 "$work" >"$work.log" 2>&1; then
    tail -50 "$work.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units' "$work.log" || true
  fi
  rm -rf "$work" "$work.log"
done
exit $status
