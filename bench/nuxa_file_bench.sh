#!/usr/bin/env bash
# Whole-process timing of the editor on a large matrix, against the tree
# program on the same file in the same run: arbrix's start (read, optimise,
# first frame, exit); nuxa's open (read, first screen, exit); and nuxa's
# open, File Save (the overwrite question answered) and exit, whose
# difference from the open is the save. Matrices come from make_matrix
# (published state mix, a tenth missing, a random tree), 2,000 x 20,000
# (about 40 MB) unless sizes are given. Each figure is the median of RUNS
# runs; peak memory is the largest resident size of nuxa's runs.
# The editor should open in at most twice arbrix's start, save at 1 GB/s or
# better, and stay within 150 MB.
#
# usage: bench/nuxa_file_bench.sh [BUILD_DIR] [RUNS] [SIZES...]
set -euo pipefail

build=${1:-build}
runs=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(2000x20000)

arbrix=$build/arbrix/session/arbrix
nuxa=$build/nuxa/session/nuxa
maker=$build/bench/make_matrix
for exe in "$arbrix" "$nuxa" "$maker"; do
  [ -x "$exe" ] || { echo "missing $exe: build with benchmarks first" >&2; exit 1; }
done
arbrix=$(readlink -f "$arbrix")
nuxa=$(readlink -f "$nuxa")
maker=$(readlink -f "$maker")

work=${BENCH_DIR:-/tmp/nuxa-file-bench}
mkdir -p "$work"
cd "$work"
printf 'qy' > quit.keys
printf '<A-f>sy<Idle 1>qy' > save.keys

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
now() { date +%s.%N; }

echo "cores $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-12s %9s %9s %7s %9s %9s %9s\n' size arbrix_s open_s ratio save_s save_MB/s peak_MB
for size in "${sizes[@]}"; do
  ntax=${size%x*}
  nchar=${size#*x}
  file=gen_${ntax}x${nchar}.ss
  [ -s "$file" ] || "$maker" "$ntax" "$nchar" nonadditive > "$file"
  bytes=$(stat -c %s "$file")
  starts=() opens=() saves=() peak=0
  for ((i = 0; i < runs; i++)); do
    t0=$(now)
    "$arbrix" --headless --keys quit.keys "$file" > out.txt 2>&1 || true
    t1=$(now)
    starts+=("$(echo "$t1 - $t0" | bc -l)")
    t0=$(now)
    /usr/bin/time -f %M -o rss.txt "$nuxa" --headless --keys quit.keys "$file" > out.txt 2>&1 || true
    t1=$(now)
    opens+=("$(echo "$t1 - $t0" | bc -l)")
    rss=$(tail -1 rss.txt); (( rss > peak )) && peak=$rss
    cp "$file" saved.ss
    t0=$(now)
    /usr/bin/time -f %M -o rss.txt "$nuxa" --headless --keys save.keys saved.ss > out.txt 2>&1 || true
    t1=$(now)
    saves+=("$(echo "$t1 - $t0" | bc -l)")
    rss=$(tail -1 rss.txt); (( rss > peak )) && peak=$rss
  done
  start=$(printf '%s\n' "${starts[@]}" | median)
  open=$(printf '%s\n' "${opens[@]}" | median)
  both=$(printf '%s\n' "${saves[@]}" | median)
  save=$(echo "$both - $open" | bc -l)
  rate=$(echo "if ($save > 0) $bytes / $save / 1000000 else 0" | bc -l)
  printf '%-12s %9.3f %9.3f %7.2f %9.3f %9.0f %9.1f\n' "$size" "$start" "$open" \
    "$(echo "$open / $start" | bc -l)" "$save" "$rate" "$(echo "$peak / 1024" | bc -l)"
done
