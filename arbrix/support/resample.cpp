#include "arbrix/support/resample.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <thread>

namespace arbrix::support {

namespace {

// Seeds of their own for every replicate and purpose, from one seed.
std::uint64_t mixed(std::uint64_t seed, std::uint64_t purpose, int index) {
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + purpose * 0xD1B54A32D192ED03ull +
                      static_cast<std::uint64_t>(index) + 1;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The generator's draws made into numbers here, not by the library's
// distributions, whose results may differ between library versions.
double uniform(std::mt19937_64& rng) {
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
    std::mt19937_64 rng(mixed(o.seed, 1, index));
    std::vector<int> out(weights.size(), 0);
    const double p = std::clamp(o.probability, 0.0, 100.0) / 100;
    if (o.method == ResampleMethod::bootstrap) {
        std::vector<int> active;
        for (std::size_t c = 0; c < weights.size(); ++c)
            if (weights[c] > 0) active.push_back(static_cast<int>(c));
        if (active.empty()) return out;
        for (std::size_t draw = 0; draw < active.size(); ++draw) {
            const auto pick =
                static_cast<std::size_t>(uniform(rng) * static_cast<double>(active.size()));
            const int c = active[std::min(pick, active.size() - 1)];
            out[c] += weights[c];
        }
        return out;
    }
    for (std::size_t c = 0; c < weights.size(); ++c) {
        if (weights[c] <= 0) continue;
        const double u = uniform(rng);
        if (o.method == ResampleMethod::jackknife)
            out[c] = u < p ? 0 : weights[c];
        else
            out[c] = u < p / 2 ? 0 : (u < p ? 2 * weights[c] : weights[c]);
    }
    return out;
}

std::uint64_t replicateSearchSeed(const ResampleOptions& o, int index) {
    return mixed(o.seed, 2, index);
}

TaxonSet splitSide(const TaxonSet& group, int ntax, int reference) {
    return holdsTaxon(group, reference) ? otherTaxa(group, ntax) : group;
}

bool informativeSplit(const TaxonSet& side, int ntax) {
    const int n = taxonCount(side);
    return n >= 2 && n <= ntax - 2;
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
    std::atomic<int> next{0};
    std::mutex lock;
    auto work = [&] {
        for (;;) {
            const int index = next.fetch_add(1);
            if (index >= replicates || stop.load()) return;
            std::vector<TaxonSet> groups =
                search(replicateWeights(o, weights, index), replicateSearchSeed(o, index), stop);
            if (stop.load()) return;
            std::lock_guard<std::mutex> hold(lock);
            found[index] = std::move(groups);
            finished[index] = 1;
            ++progress.done;
        }
    };
    const int threads = std::clamp(o.threads, 1, std::max(replicates, 1));
    std::vector<std::thread> workers;
    for (int i = 1; i < threads; ++i) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
    // The replicates that count are the first ones, up to the first that did
    // not finish: which those are never depends on the threads' speed.
    for (int index = 0; index < replicates && finished[index]; ++index) {
        ++counts.replicates;
        std::vector<TaxonSet> sides;
        for (const TaxonSet& g : found[index]) {
            TaxonSet side = splitSide(g, ntax, reference);
            if (informativeSplit(side, ntax)) sides.push_back(std::move(side));
        }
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
    for (const auto& [other, n] : c.groups)
        if (!compatibleGroups(side, other)) rival = std::max(rival, n);
    return groupFrequency(c, group) - 100.0 * rival / c.replicates;
}

std::vector<TaxonSet> majorityGroups(const ResampleCounts& c) {
    std::vector<TaxonSet> out;
    for (const auto& [side, n] : c.groups)
        if (2 * n > c.replicates) out.push_back(side);
    return out;
}

}  // namespace arbrix::support
