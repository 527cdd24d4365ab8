#pragma once
// Resampling the characters: bootstrap, jackknife and symmetric resampling.
// Each replicate draws new weights for the characters, a search finds the
// replicate's shortest trees, and the groups of their strict consensus are
// counted. A group's frequency is the share of replicates whose consensus
// holds it; its GC value (Goloboff et al. 2003) is that frequency less the
// frequency of the most frequent group that contradicts it.
//
// Groups are counted as splits of the taxa, each as the side that leaves
// out a reference taxon (the outgroup), so that where a replicate's tree is
// rooted does not matter; two such sides are compatible exactly when one
// holds the other or they share no taxon.
//
// Every replicate's weights and search seed come from the seed and the
// replicate's number alone, and the results are taken in replicate order,
// so a seed gives the same frequencies on any number of threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "arbrix/tree/consensus.h"

namespace arbrix::support {

enum class ResampleMethod { bootstrap, jackknife, symmetric };

struct ResampleOptions {
    ResampleMethod method = ResampleMethod::jackknife;
    int replicates = 100;
    // Percent. Jackknife: each character is left out with this probability.
    // Symmetric: each is left out with half of it and counted twice with
    // the other half. Not used by the bootstrap.
    double probability = 36;
    std::uint64_t seed = 1;
    int threads = 1;
};

// The defaults of the probability: 36% for the jackknife (e^-1, which makes
// it comparable to the bootstrap), 33% for symmetric resampling.
double defaultProbability(ResampleMethod method);
const char* methodName(ResampleMethod method);  // "BOOTSTRAP", "JACKKNIFE", "SYMMETRIC"

// The weights of replicate `index`: the bootstrap draws as many characters
// as there are active ones, with replacement, each weighing its weight
// times the times drawn; the jackknife and symmetric resampling keep,
// drop or double each active character. Inactive characters (weight 0)
// stay out.
std::vector<int> replicateWeights(const ResampleOptions& o, const std::vector<int>& weights,
                                  int index);
// The seed a replicate's own search starts from.
std::uint64_t replicateSearchSeed(const ResampleOptions& o, int index);

// The side of a group's split that leaves out `reference`.
TaxonSet splitSide(const TaxonSet& group, int ntax, int reference);
// A split with at least two taxa on each side.
bool informativeSplit(const TaxonSet& side, int ntax);
// The groups of a tree as such splits, each once (the two sides of the
// root are one branch), as their sides without `reference`. The child
// lists must be current.
std::vector<TaxonSet> informativeSplits(const Tree& t, int reference);

// One replicate's search: the weights and the seed in, the groups of the
// consensus of its shortest trees out (any rooting). Called from several
// threads at once. `stop` set means give up; the result then does not count.
using ReplicateSearch = std::function<std::vector<TaxonSet>(
    const std::vector<int>& weights, std::uint64_t seed, const std::atomic<bool>& stop)>;

struct ResampleCounts {
    int ntax = 0;
    int reference = 0;
    int replicates = 0;              // replicates that finished and count
    bool stopped = false;            // stopped before the last replicate
    std::map<TaxonSet, int> groups;  // split sides, the replicates holding each
};

struct ResampleProgress {
    std::atomic<int> done{0};
};

// Runs the replicates on `o.threads` threads, counting in replicate order.
// `stop` ends them early: the replicates finished before it count.
ResampleCounts runReplicates(const ResampleOptions& o, const std::vector<int>& weights, int ntax,
                             int reference, const ReplicateSearch& search,
                             ResampleProgress& progress, const std::atomic<bool>& stop);

// Percent of the replicates holding the group (as any rooting of it).
double groupFrequency(const ResampleCounts& c, const TaxonSet& group);
// Its frequency less that of the most frequent contradicting group, percent.
double groupGC(const ResampleCounts& c, const TaxonSet& group);

// The groups in more than half of the replicates, as rooted groups of a tree
// rooted on the reference taxon.
std::vector<TaxonSet> majorityGroups(const ResampleCounts& c);

}  // namespace arbrix::support
