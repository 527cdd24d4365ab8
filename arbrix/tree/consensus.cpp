/*
 * Finds the groups of taxa that a list of trees supports and builds one tree from them. Each tree
 * becomes bit sets of the taxa below its nodes, the sets are tallied over the trees, and a rule
 * picks those to keep, by share of trees or by fitting every tree. The kept groups must be
 * compatible, since treeOfGroups nests them by inclusion alone; consensusOf then reads the sets
 * back off the new tree to attach the counts. Sets are combined word by word, so they must be made
 * for the same number of taxa.
 */
#include "arbrix/tree/consensus.h"

#include <algorithm>
#include <map>

namespace arbrix {

TaxonSet noTaxa(int ntax) {
    // Rounds up to whole words: 64 taxa take one word, 65 take two.
    return TaxonSet((static_cast<std::size_t>(std::max(ntax, 0)) + 63) / 64, 0);
}

TaxonSet allTaxa(int ntax) {
    TaxonSet s = noTaxa(ntax);
    for (int k = 0; k < ntax; ++k) addTaxon(s, k);
    return s;
}

void addTaxon(TaxonSet& s, int taxon) {
    // Taxon 70 is bit 6 of word 1. The set must already be long enough, as it is not grown here.
    s[static_cast<std::size_t>(taxon) / 64] |= std::uint64_t{1} << (taxon % 64);
}

bool holdsTaxon(const TaxonSet& s, int taxon) {
    return (s[static_cast<std::size_t>(taxon) / 64] >> (taxon % 64)) & 1;
}

int taxonCount(const TaxonSet& s) {
    int n = 0;
    for (const std::uint64_t w : s) n += __builtin_popcountll(w);
    return n;
}

bool holdsAll(const TaxonSet& outer, const TaxonSet& inner) {
    for (std::size_t i = 0; i < outer.size(); ++i)
        if ((inner[i] & ~outer[i]) != 0) return false;
    return true;
}

bool sharesNone(const TaxonSet& a, const TaxonSet& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] & b[i]) != 0) return false;
    return true;
}

// Two groups can stand in one rooted tree when they are apart or nested: {0,1} goes with {0,1,2}
// but not with {1,2}.
bool compatibleGroups(const TaxonSet& a, const TaxonSet& b) {
    return sharesNone(a, b) || holdsAll(a, b) || holdsAll(b, a);
}

TaxonSet otherTaxa(const TaxonSet& s, int ntax) {
    // Starting from allTaxa keeps the spare bits of the last word at 0, so counts and comparisons
    // stay right.
    TaxonSet out = allTaxa(ntax);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] &= ~s[i];
    return out;
}

std::vector<int> taxaOf(const TaxonSet& s) {
    std::vector<int> out;
    // w &= w - 1 clears the lowest set bit, so the taxa come out in ascending order.
    for (std::size_t i = 0; i < s.size(); ++i)
        for (std::uint64_t w = s[i]; w != 0; w &= w - 1)
            out.push_back(static_cast<int>(i * 64) + __builtin_ctzll(w));
    return out;
}

std::vector<TaxonSet> taxaBelowNodes(const Tree& t) {
    std::vector<TaxonSet> below(static_cast<std::size_t>(t.root) + 1, noTaxa(t.ntax));
    for (int k = 0; k < t.ntax && k <= t.root; ++k) addTaxon(below[k], k);
    // Children are numbered below their parents, so one sweep up suffices.
    for (int node = 0; node < t.root; ++node) {
        const int up = t.parent[node];
        // A parent beyond the root marks a node that is not in the tree; a parent numbered at or
        // below its child would break the single sweep.
        if (up > t.root || up <= node) continue;
        if (node >= t.ntax && t.childCount[node] == 0) continue;
        for (std::size_t w = 0; w < below[node].size(); ++w) below[up][w] |= below[node][w];
    }
    return below;
}

std::vector<TaxonSet> groupsOf(const Tree& t) {
    std::vector<TaxonSet> below = taxaBelowNodes(t);
    std::vector<TaxonSet> out;
    // The root is left out, as its set is no grouping within the tree.
    for (int node = t.ntax; node < t.root; ++node)
        if (t.childCount[node] > 0) out.push_back(std::move(below[node]));
    std::sort(out.begin(), out.end());
    // A node with a single child repeats that child's set; removing repeats lets groupTally count
    // a group once per tree.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

namespace {

bool worthCounting(const TaxonSet& g, int ntax) {
    const int n = taxonCount(g);
    // Single taxa and the full set say nothing about relationships, so they are not counted.
    return n >= 2 && n < ntax;
}

std::map<TaxonSet, int> groupTally(const std::vector<Tree>& trees, int ntax) {
    std::map<TaxonSet, int> tally;
    for (const Tree& t : trees)
        for (TaxonSet& g : groupsOf(t))
            if (worthCounting(g, ntax)) ++tally[std::move(g)];
    return tally;
}

// The groups as a consensus: the tree, and each node's count from the tally.
Consensus consensusOf(const std::vector<TaxonSet>& groups, const std::map<TaxonSet, int>& tally,
                      int ntax, int treeCount) {
    Consensus c;
    c.treeCount = treeCount;
    c.tree = treeOfGroups(groups, ntax);
    const std::vector<TaxonSet> below = taxaBelowNodes(c.tree);
    for (int node = ntax; node < c.tree.root; ++node) {
        const auto found = tally.find(below[node]);
        // Groups are pushed in node order, so the entry for a node is at node - ntax.
        c.groups.push_back({below[node], found == tally.end() ? 0 : found->second});
    }
    return c;
}

}  // namespace

std::vector<GroupCount> countGroups(const std::vector<Tree>& trees, int ntax) {
    std::vector<GroupCount> out;
    for (auto& [taxa, n] : groupTally(trees, ntax)) out.push_back({taxa, n});
    // A stable sort keeps the map's order among ties, so equal input gives the same list.
    std::stable_sort(out.begin(), out.end(), [](const GroupCount& a, const GroupCount& b) {
        if (a.trees != b.trees) return a.trees > b.trees;
        return taxonCount(a.taxa) > taxonCount(b.taxa);
    });
    return out;
}

Tree treeOfGroups(std::vector<TaxonSet> groups, int ntax) {
    Tree out;
    (void)allocateTree(out, ntax);
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [ntax](const TaxonSet& g) { return !worthCounting(g, ntax); }),
                 groups.end());
    // unique removes only neighbouring repeats, so equal sets must be brought together first.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    // Smaller groups first: a group is only ever held by a larger one.
    std::stable_sort(groups.begin(), groups.end(), [](const TaxonSet& a, const TaxonSet& b) {
        return taxonCount(a) < taxonCount(b);
    });
    // Group j becomes node ntax + j and the root follows: 5 taxa with 2 groups give nodes 5 and 6
    // and root 7. The order by size thus numbers parents above their children.
    const int root = ntax + static_cast<int>(groups.size());
    // Compatible groups keep the root below 2 * ntax, so this value marks unused nodes as outside
    // the tree.
    std::fill(out.parent.begin(), out.parent.end(), 2 * ntax);
    auto smallestHolding = [&](const TaxonSet& g, std::size_t from) {
        // The first holder found is the smallest, because the groups are sorted by size.
        for (std::size_t j = from; j < groups.size(); ++j)
            if (holdsAll(groups[j], g)) return ntax + static_cast<int>(j);
        return root;
    };
    for (int k = 0; k < ntax; ++k) {
        TaxonSet single = noTaxa(ntax);
        addTaxon(single, k);
        out.parent[k] = smallestHolding(single, 0);
    }
    // The search starts after the group itself, which would otherwise become its own parent.
    for (std::size_t i = 0; i < groups.size(); ++i)
        out.parent[ntax + static_cast<int>(i)] = smallestHolding(groups[i], i + 1);
    out.root = root;
    out.parent[root] = root + 1;
    rebuildChildren(out);
    computeLeafCounts(out);
    return out;
}

Consensus strictConsensusOf(const std::vector<Tree>& trees, int ntax) {
    // At a cut-off of 100 a group must be in every tree.
    return majorityRuleConsensus(trees, ntax, 100, false);
}

Consensus majorityRuleConsensus(const std::vector<Tree>& trees, int ntax, int cutOffPercent,
                                bool compatibleLower) {
    const std::map<TaxonSet, int> tally = groupTally(trees, ntax);
    const long long n = static_cast<long long>(trees.size());
    const int cut = std::clamp(cutOffPercent, 50, 100);
    std::vector<TaxonSet> kept;
    std::vector<GroupCount> rest;
    for (const GroupCount& g : countGroups(trees, ntax)) {
        const long long in = g.trees;
        // The second test matters at a cut-off of 50: a group in 2 of 4 trees meets 200 >= 200 but
        // fails 4 > 4. Two groups that are each in more than half the trees share a tree, so they
        // need no check against each other.
        if (in * 100 >= cut * n && in * 2 > n)
            kept.push_back(g.taxa);
        else
            rest.push_back(g);
    }
    const std::size_t aboveCutOff = kept.size();
    if (compatibleLower) {
        // The rest comes most frequent first, then larger first, so a group taken early can shut
        // out a later one that conflicts with it.
        for (const GroupCount& g : rest) {
            const bool fits = std::all_of(kept.begin(), kept.end(), [&](const TaxonSet& k) {
                return compatibleGroups(k, g.taxa);
            });
            if (fits) kept.push_back(g.taxa);
        }
    }
    Consensus c = consensusOf(kept, tally, ntax, static_cast<int>(n));
    c.belowCutOff = static_cast<int>(kept.size() - aboveCutOff);
    return c;
}

Consensus semistrictConsensus(const std::vector<Tree>& trees, int ntax) {
    const std::map<TaxonSet, int> tally = groupTally(trees, ntax);
    std::vector<std::vector<TaxonSet>> below;
    below.reserve(trees.size());
    for (const Tree& t : trees) below.push_back(taxaBelowNodes(t));
    // A group fits a tree when the smallest of the tree's groups holding it
    // has every child inside it or apart from it; then no group of the tree
    // overlaps it.
    auto fits = [&](const TaxonSet& g, std::size_t which) {
        const Tree& t = trees[which];
        const std::vector<TaxonSet>& sets = below[which];
        // Any taxon of the group will do as a start, since the smallest node holding the group
        // lies above each of them. Tallied groups have at least two taxa, so front() exists.
        int node = taxaOf(g).front();
        while (node != t.root && !holdsAll(sets[node], g)) node = t.parent[node];
        for (int i = 0; i < t.childCount[node]; ++i) {
            const TaxonSet& child = sets[childAt(t, node, i)];
            // For the group {0,1}, children {0}, {1} and {2} pass, but a child {1,2} overlaps it
            // and the tree is contradicted.
            if (!holdsAll(g, child) && !sharesNone(g, child)) return false;
        }
        return true;
    };
    std::vector<TaxonSet> kept;
    // Each candidate occurs in some tree and must fit every tree, so the groups kept are also
    // compatible with one another.
    for (const auto& [taxa, n] : tally) {
        bool everywhere = true;
        for (std::size_t i = 0; i < trees.size() && everywhere; ++i) everywhere = fits(taxa, i);
        if (everywhere) kept.push_back(taxa);
    }
    return consensusOf(kept, tally, ntax, static_cast<int>(trees.size()));
}

}  // namespace arbrix
