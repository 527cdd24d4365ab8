#!/usr/bin/env bash
# The tree search beside its peers in one run: our search (bench/search_race,
# ten seeds on 8 threads and on 1, stopping at the target length) and, on the
# same matrices, PHYLIP's pars (jumbled addition) and R phangorn's pratchet;
# then the exact count of one tree against phangorn's Fitch pass at
# 2,000 x 20,000. Both peers come from Debian (scripts/install-deps.sh).
#
#   bash bench/search_peers.sh [BUILD_FOLDER] [quick]
#
# Results in BUILD_FOLDER/search-peers: ours.tsv, peers.tsv and the logs.
# PEER_SECONDS (default 300) bounds each peer's run; a peer stopped by it
# is marked "timeout" with no length. Not part of the tests: it takes long.
set -uo pipefail
build=${1:-build}
quick=${2:-}
out="$build/search-peers"
mkdir -p "$out"
limit=${PEER_SECONDS:-300}
pars=/usr/lib/phylip/bin/pars

echo "== machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)" | tee "$out/machine.txt"
echo "== our search"
"$build/bench/search_race" "$out" $quick | tee "$out/ours.log"

cat > "$out/pratchet.R" <<'R'
suppressMessages(library(phangorn))
args <- commandArgs(TRUE)
d <- read.phyDat(args[1], format = "phylip", type = "USER", levels = as.character(0:9), ambiguity = "?")
t0 <- proc.time()[["elapsed"]]
tr <- pratchet(d, trace = 0, all = FALSE)
cat(sprintf("%d\t%.2f\n", as.integer(parsimony(tr, d)), proc.time()[["elapsed"]] - t0))
R
cat > "$out/fitch.R" <<'R'
suppressMessages(library(phangorn))
args <- commandArgs(TRUE)
d <- read.phyDat(args[1], format = "phylip", type = "USER", levels = as.character(0:9), ambiguity = "?")
tr <- read.tree(args[2])
best <- Inf
for (i in 1:3) {
  t0 <- proc.time()[["elapsed"]]
  l <- fitch(tr, d)
  best <- min(best, proc.time()[["elapsed"]] - t0)
}
cat(sprintf("phangorn fitch 2000 x 20000: %.1f ms, length %d\n", 1000 * best, as.integer(l)))
R

printf "matrix\tpeer\tlength\tseconds\n" > "$out/peers.tsv"
for phy in "$out"/*.phy; do
  name=$(basename "$phy" .phy)
  [ "$name" = count2000 ] && continue
  echo "== $name: pars (5 jumbles), pratchet"
  work=$(mktemp -d)
  cp "$phy" "$work/infile"
  start=$(date +%s.%N)
  if (cd "$work" && printf 'J\n7\n5\nY\n' | timeout "$limit" "$pars" >pars.log 2>&1); then
    end=$(date +%s.%N)
    length=$(grep -o "requires a total of *[0-9.]*" "$work/outfile" | awk '{print $NF}' | sort -n | head -1)
    printf "%s\tpars\t%s\t%s\n" "$name" "${length%.000}" "$(awk "BEGIN{printf \"%.2f\", $end - $start}")" >> "$out/peers.tsv"
  else
    printf "%s\tpars\ttimeout\t%s\n" "$name" "$limit" >> "$out/peers.tsv"
  fi
  rm -rf "$work"
  if result=$(timeout "$limit" Rscript "$out/pratchet.R" "$phy" 2>/dev/null); then
    printf "%s\tpratchet\t%s\n" "$name" "$result" >> "$out/peers.tsv"
  else
    printf "%s\tpratchet\ttimeout\t%s\n" "$name" "$limit" >> "$out/peers.tsv"
  fi
  tail -2 "$out/peers.tsv"
done
echo "== the exact count against phangorn's Fitch pass"
grep "^count" "$out/ours.log"
timeout "$limit" Rscript "$out/fitch.R" "$out/count2000.phy" "$out/count2000.nwk" | tee "$out/fitch.log"
echo "== ours"; column -t "$out/ours.tsv"
echo "== peers"; column -t "$out/peers.tsv"
