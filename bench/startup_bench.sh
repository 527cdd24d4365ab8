#!/usr/bin/env bash
# Whole-process timing of the tree program as a user meets it: start, first
# frame, exit; and start, one move of a subtree, exit. Matrices come from
# make_matrix (published state mix, a tenth missing, a random tree), at
# 200 x 1,000, 500 x 5,000 and 2,000 x 20,000, nonadditive and additive.
# Each line gives the median wall time of RUNS runs, its peak resident memory,
# and next to it the median of `wc -l` on the same file in the same run, the
# floor of merely reading the file once.
#
# usage: bench/startup_bench.sh [BUILD_DIR] [RUNS] [SIZES...]
#   BUILD_DIR defaults to build; RUNS to 5; SIZES like 2000x20000.
# ARBRIX_THREADS, when set, is passed on as --threads.
set -euo pipefail

build=${1:-build}
runs=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(200x1000 500x5000 2000x20000)

arbrix=$build/arbrix/session/arbrix
maker=$build/bench/make_matrix
for exe in "$arbrix" "$maker"; do
  [ -x "$exe" ] || { echo "missing $exe: build with benchmarks first" >&2; exit 1; }
done
arbrix=$(readlink -f "$arbrix")
maker=$(readlink -f "$maker")

work=${BENCH_DIR:-/tmp/arbrix-startup-bench}
mkdir -p "$work"
cd "$work"
printf 'qy' > quit.keys
threads=()
[ -n "${ARBRIX_THREADS:-}" ] && threads=(--threads "$ARBRIX_THREADS")

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
now() { date +%s.%N; }

echo "cores $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-12s %-12s %-6s %10s %10s %8s %8s\n' size codes run median_s peak_MB wc_l_s ratio
for size in "${sizes[@]}"; do
  ntax=${size%x*}
  nchar=${size#*x}
  for codes in nonadditive additive; do
    file=gen_${ntax}x${nchar}_${codes}.ss
    [ -s "$file" ] || "$maker" "$ntax" "$nchar" "$codes" > "$file"
    if [ ! -s "move_${ntax}.keys" ]; then
      # m asks for the node to move and its destination: taxon 0 onto the
      # branch of the last taxon.
      printf 'm0<Enter>%d<Enter>qy' $((ntax - 1)) > "move_${ntax}.keys"
    fi
    for what in start move; do
      keys=quit.keys
      [ "$what" = move ] && keys=move_${ntax}.keys
      times=() floors=() peak=0
      for ((i = 0; i < runs; i++)); do
        t0=$(now); wc -l "$file" > /dev/null; t1=$(now)
        floors+=("$(echo "$t1 - $t0" | bc -l)")
        t0=$(now)
        /usr/bin/time -f %M -o rss.txt "$arbrix" --headless --keys "$keys" "${threads[@]}" "$file" \
          > out.txt 2>&1 || true
        t1=$(now)
        times+=("$(echo "$t1 - $t0" | bc -l)")
        rss=$(tail -1 rss.txt)
        (( rss > peak )) && peak=$rss
      done
      med=$(printf '%s\n' "${times[@]}" | median)
      floor=$(printf '%s\n' "${floors[@]}" | median)
      printf '%-12s %-12s %-6s %10.3f %10.1f %8.4f %8.1f\n' "$size" "$codes" "$what" "$med" \
        "$(echo "$peak / 1024" | bc -l)" "$floor" "$(echo "$med / $floor" | bc -l)"
    done
  done
done
