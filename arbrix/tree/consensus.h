#pragma once
// Groups of taxa and the consensus of several trees: how often each group
// occurs among them, and the trees made of the groups that pass a rule
// (strict, majority-rule with any cut-off from 50%, semistrict).
//
// A group is the set of taxa at or below an internal node of a rooted tree.
// Two groups are compatible when one holds the other or they share no
// taxon; any set of pairwise compatible groups is the tree whose internal
// nodes they are, and only such a set is.

#include <cstdint>
#include <vector>

#include "arbrix/tree/tree.h"

namespace arbrix {

// Bit k of word k / 64 is taxon k.
using TaxonSet = std::vector<std::uint64_t>;

TaxonSet noTaxa(int ntax);
TaxonSet allTaxa(int ntax);
void addTaxon(TaxonSet& s, int taxon);
bool holdsTaxon(const TaxonSet& s, int taxon);
int taxonCount(const TaxonSet& s);
bool holdsAll(const TaxonSet& outer, const TaxonSet& inner);
bool sharesNone(const TaxonSet& a, const TaxonSet& b);
bool compatibleGroups(const TaxonSet& a, const TaxonSet& b);
TaxonSet otherTaxa(const TaxonSet& s, int ntax);
std::vector<int> taxaOf(const TaxonSet& s);

// The taxa at or below every node 0 to root (internal nodes without
// children hold none). The child lists must be current.
std::vector<TaxonSet> taxaBelowNodes(const Tree& t);

// The groups of a tree: every internal node's taxa, the root's left out,
// each once (an internal node with one child repeats its child's group).
std::vector<TaxonSet> groupsOf(const Tree& t);

struct GroupCount {
    TaxonSet taxa;
    int trees = 0;  // trees holding the group
};

// Every group of two taxa or more, short of all of them, that occurs in any
// of the trees, with the number of trees holding it; most frequent first,
// then larger groups first, then by their taxa.
std::vector<GroupCount> countGroups(const std::vector<Tree>& trees, int ntax);

// The tree whose groups are the given ones (pairwise compatible; groups of
// fewer than two taxa, of all taxa, and repeats are passed over). Smaller
// groups get the lower node numbers, so every parent stands above its
// children; a taxon hangs from the smallest group that holds it. Child
// lists and leaf counts are built.
Tree treeOfGroups(std::vector<TaxonSet> groups, int ntax);

struct Consensus {
    Tree tree;
    // The tree's groups with the number of trees holding each, in node
    // order: entry i is node ntax + i; the root is not among them.
    std::vector<GroupCount> groups;
    int belowCutOff = 0;  // groups added below the cut-off as compatible ones
    int treeCount = 0;
};

// Groups found in every tree.
Consensus strictConsensusOf(const std::vector<Tree>& trees, int ntax);

// Groups found in at least cutOffPercent of the trees (50 to 100), and in
// more than half of them, so that they are always compatible. With
// `compatibleLower`, the remaining groups are then taken most frequent
// first and each added when it is compatible with all taken so far.
Consensus majorityRuleConsensus(const std::vector<Tree>& trees, int ntax, int cutOffPercent,
                                bool compatibleLower);

// Combinable components: every group of any tree that is compatible with
// every group of every tree. Unlike the strict consensus it keeps a group
// that some trees leave unresolved rather than contradict.
Consensus semistrictConsensus(const std::vector<Tree>& trees, int ntax);

}  // namespace arbrix
