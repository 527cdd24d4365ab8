#!/usr/bin/env bash
# Resampling and Bremer support beside their peers in one run: ours
# (bench/support_race: 100 jackknife and 100 bootstrap replicates of each
# matrix of ../shared/data/search on 8 threads and on 1, and Bremer support
# of every group of the first matrix's shortest tree), then on the same
# matrices 100 bootstrap replicates by PHYLIP (seqboot, pars on every data
# set, consense) and by R phangorn (bootstrap.phyDat with a random-addition
# tree improved by optim.parsimony, on 8 cores and on 1). Both peers come
# from Debian (scripts/install-deps.sh names them).
#
#   bash bench/support_peers.sh [BUILD_FOLDER]
#
# The build needs -DBUILD_BENCHMARKS=ON. Results in BUILD_FOLDER/support-peers:
# ours.tsv, peers.tsv and the logs. PEER_SECONDS (default 900) bounds each
# peer's run; one stopped by it is marked "timeout". Not part of the tests.
set -uo pipefail
build=${1:-build}
out="$build/support-peers"
mkdir -p "$out"
limit=${PEER_SECONDS:-900}
phylip=/usr/lib/phylip/bin

echo "== machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)" | tee "$out/machine.txt"
echo "== ours"
"$build/bench/support_race" "$out" | tee "$out/ours.log"

cat > "$out/bootstrap.R" <<'R'
suppressMessages(library(phangorn))
args <- commandArgs(TRUE)
d <- read.phyDat(args[1], format = "phylip", type = "USER", levels = as.character(0:9), ambiguity = "?")
cores <- as.integer(args[2])
set.seed(1)
t0 <- proc.time()[["elapsed"]]
trees <- bootstrap.phyDat(d, function(x) optim.parsimony(random.addition(x), x, trace = 0),
                          bs = 100, multicore = cores > 1, mc.cores = cores)
cat(sprintf("%.2f\t%d trees\n", proc.time()[["elapsed"]] - t0, length(trees)))
R

printf "matrix\tpeer\tthreads\tseconds\tresult\n" > "$out/peers.tsv"
for phy in "$out"/*.phy; do
  name=$(basename "$phy" .phy)
  echo "== $name: seqboot + pars + consense, 100 bootstrap replicates"
  work=$(mktemp -d)
  cp "$phy" "$work/infile"
  start=$(date +%s.%N)
  ok=true
  (cd "$work" && printf 'D\nY\n7\n' | timeout "$limit" "$phylip/seqboot" >seqboot.log 2>&1 && mv outfile infile) || ok=false
  # pars on every data set (seqboot writes them sequential, not interleaved).
  $ok && (cd "$work" && rm -f outfile outtree && printf 'M\nD\n100\n7\n1\nI\n2\n3\nY\n' |
            timeout "$limit" "$phylip/pars" >pars.log 2>&1 && mv outtree intree && rm -f outfile) || ok=false
  $ok && (cd "$work" && printf 'Y\n' | timeout "$limit" "$phylip/consense" >consense.log 2>&1) || ok=false
  end=$(date +%s.%N)
  if $ok; then
    trees=$(grep -c ";" "$work/intree")
    printf "%s\tseqboot+pars+consense\t1\t%s\t%s trees\n" "$name" "$(awk "BEGIN{printf \"%.2f\", $end - $start}")" \
      "$trees" >> "$out/peers.tsv"
  else
    printf "%s\tseqboot+pars+consense\t1\ttimeout\t\n" "$name" >> "$out/peers.tsv"
  fi
  rm -rf "$work"
  for cores in 8 1; do
    echo "== $name: phangorn bootstrap.phyDat on $cores"
    if result=$(timeout "$limit" Rscript "$out/bootstrap.R" "$phy" "$cores" 2>/dev/null); then
      printf "%s\tbootstrap.phyDat\t%s\t%s\n" "$name" "$cores" "$result" >> "$out/peers.tsv"
    else
      printf "%s\tbootstrap.phyDat\t%s\ttimeout\t\n" "$name" "$cores" >> "$out/peers.tsv"
    fi
  done
  tail -3 "$out/peers.tsv"
done
echo "== machine after: load $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$out/machine.txt"
echo "== ours"; column -t -s $'\t' "$out/ours.tsv"
echo "== peers"; column -t -s $'\t' "$out/peers.tsv"
