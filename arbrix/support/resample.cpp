/*
 * Draws new character weights for each replicate, runs the supplied search on them and counts how
 * many replicates hold each split. A group is first reduced to its side without the reference
 * taxon, both when counted and when looked up, so the two agree whatever the rooting. Replicates
 * may finish in any order: their groups are stored by index, and the counting starts only after
 * the parallel part has returned. Frequencies, GC values and majority groups are then read from
 * the counts alone.
 */
#include "arbrix/support/resample.h"

#include <algorithm>
#include <mutex>
#include <random>

#include "arbrix/support/side_by_side.h"

namespace arbrix::support {

namespace {

// The generator's draws made into numbers here, not by the library's
// distributions, whose results may differ between library versions.
double uniform(std::mt19937_64& rng) {
    // Dropping 11 of the 64 bits leaves 53, as many as a double holds exactly, so the result is at
    // least 0 and below 1.
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

}  // namespace

double defaultProbability(ResampleMethod method) {
    return method == ResampleMethod::symmetric ? 33 : 36;
}

const char* methodName(ResampleMethod method) {
    switch (method) {
        case ResampleMethod::bootstrap:
            return "BOOTSTRAP";
        case ResampleMethod::jackknife:
            return "JACKKNIFE";
        case ResampleMethod::symmetric:
            return "SYMMETRIC";
    }
    return "";
}

std::vector<int> replicateWeights(const ResampleOptions& o, const std::vector<int>& weights,
                                  int index) {
    // Purpose 1 here and 2 in replicateSearchSeed give the weights and the search separate seeds
    // for the same replicate.
    std::mt19937_64 rng(itemSeed(o.seed, 1, index));
    std::vector<int> out(weights.size(), 0);
    const double p = std::clamp(o.probability, 0.0, 100.0) / 100;
    if (o.method == ResampleMethod::bootstrap) {
        std::vector<int> active;
        for (std::size_t c = 0; c < weights.size(); ++c)
            if (weights[c] > 0) active.push_back(static_cast<int>(c));
        if (active.empty()) return out;
        for (std::size_t draw = 0; draw < active.size(); ++draw) {
            // With 4 active characters a draw of 0.6 gives 2.4, cut to 2, the third active one.
            // The bound below keeps the index inside the list.
            const auto pick =
                static_cast<std::size_t>(uniform(rng) * static_cast<double>(active.size()));
            const int c = active[std::min(pick, active.size() - 1)];
            // The weight is added once per draw, so a character of weight 3 drawn twice ends at 6.
            out[c] += weights[c];
        }
        return out;
    }
    for (std::size_t c = 0; c < weights.size(); ++c) {
        if (weights[c] <= 0) continue;
        // One number is drawn per active character. For symmetric resampling at 33 percent, below
        // 0.165 drops it, from there to below 0.33 doubles it, and the rest keep it; equal chances
        // of dropping and doubling leave the expected weight unchanged.
        const double u = uniform(rng);
        if (o.method == ResampleMethod::jackknife)
            out[c] = u < p ? 0 : weights[c];
        else
            out[c] = u < p / 2 ? 0 : (u < p ? 2 * weights[c] : weights[c]);
    }
    return out;
}

std::uint64_t replicateSearchSeed(const ResampleOptions& o, int index) {
    return itemSeed(o.seed, 2, index);
}

TaxonSet splitSide(const TaxonSet& group, int ntax, int reference) {
    return holdsTaxon(group, reference) ? otherTaxa(group, ntax) : group;
}

bool informativeSplit(const TaxonSet& side, int ntax) {
    const int n = taxonCount(side);
    return n >= 2 && n <= ntax - 2;
}

std::vector<TaxonSet> informativeSplits(const Tree& t, int reference) {
    std::vector<TaxonSet> out;
    for (const TaxonSet& g : groupsOf(t)) {
        TaxonSet side = splitSide(g, t.ntax, reference);
        if (informativeSplit(side, t.ntax)) out.push_back(std::move(side));
    }
    // Duplicates must be adjacent for unique to remove them, hence the sort.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

ResampleCounts runReplicates(const ResampleOptions& o, const std::vector<int>& weights, int ntax,
                             int reference, const ReplicateSearch& search,
                             ResampleProgress& progress, const std::atomic<bool>& stop) {
    ResampleCounts counts;
    counts.ntax = ntax;
    counts.reference = reference;
    const int replicates = std::max(o.replicates, 0);
    std::vector<std::vector<TaxonSet>> found(static_cast<std::size_t>(replicates));
    std::vector<char> finished(static_cast<std::size_t>(replicates), 0);
    std::mutex lock;
    sideBySide(replicates, o.threads, stop, [&](int index) {
        std::vector<TaxonSet> groups =
            search(replicateWeights(o, weights, index), replicateSearchSeed(o, index), stop);
        // A search that returns after the stop was set may have given up halfway, so its groups
        // are dropped and its index stays unfinished.
        if (stop.load()) return;
        std::lock_guard<std::mutex> hold(lock);
        found[index] = std::move(groups);
        finished[index] = 1;
        ++progress.done;
    });
    // The replicates that count are the first ones, up to the first that did
    // not finish: which those are never depends on the threads' speed.
    for (int index = 0; index < replicates && finished[index]; ++index) {
        ++counts.replicates;
        std::vector<TaxonSet> sides;
        for (const TaxonSet& g : found[index]) {
            TaxonSet side = splitSide(g, ntax, reference);
            if (informativeSplit(side, ntax)) sides.push_back(std::move(side));
        }
        // Both children of a root can give the same side; without this a single replicate could
        // count a split twice and push its frequency above 100 percent.
        std::sort(sides.begin(), sides.end());
        sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
        for (TaxonSet& side : sides) ++counts.groups[std::move(side)];
    }
    counts.stopped = counts.replicates < replicates;
    return counts;
}

double groupFrequency(const ResampleCounts& c, const TaxonSet& group) {
    if (c.replicates == 0) return 0;
    const auto at = c.groups.find(splitSide(group, c.ntax, c.reference));
    return at == c.groups.end() ? 0 : 100.0 * at->second / c.replicates;
}

double groupGC(const ResampleCounts& c, const TaxonSet& group) {
    if (c.replicates == 0) return 0;
    const TaxonSet side = splitSide(group, c.ntax, c.reference);
    int rival = 0;
    // The rival is the largest single count among the incompatible groups, not their sum, and
    // stays 0 when there are none.
    for (const auto& [other, n] : c.groups)
        if (!compatibleGroups(side, other)) rival = std::max(rival, n);
    return groupFrequency(c, group) - 100.0 * rival / c.replicates;
}

std::vector<TaxonSet> majorityGroups(const ResampleCounts& c) {
    std::vector<TaxonSet> out;
    // Strictly more than half: of 10 replicates 6 are enough and 5 are not. Two such groups always
    // share a replicate.
    for (const auto& [side, n] : c.groups)
        if (2 * n > c.replicates) out.push_back(side);
    return out;
}

}  // namespace arbrix::support
