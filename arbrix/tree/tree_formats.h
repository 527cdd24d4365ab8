#pragma once
// Trees in the forms other programs read and write: Newick, and the trees
// block of a NEXUS file with its taxa block and translate table. The tree
// program's own tread form stays the data file's; these carry the taxon
// names, so a file made elsewhere maps onto the matrix by name.

#include <string>
#include <string_view>
#include <vector>

#include "arbrix/tree/tree.h"
#include "arbrix/tree/tree_store.h"
#include "core/newick_trees.h"
#include "core/nexus_writer.h"

namespace arbrix {

using core::newickLabel;

// What an internal node carries after its closing parenthesis: a label
// (a support value) and a comment written in brackets ("&support=87").
// Indexed by node; a node without an entry, or with empty ones, gets none.
struct NodeLabels {
    std::vector<std::string> label, comment;
};

// One tree as Newick text, ended by ";" (no line end). The child lists must
// be current.
std::string newickTree(const Tree& t, const std::vector<std::string>& taxonNames,
                       const NodeLabels* labels = nullptr);

struct NamedTree {
    std::string name;
    Tree tree;  // child lists current
    NodeLabels labels{};
};

// A kept tree as a tree of its own, child lists built.
Tree storedTreeAsTree(const StoredTree& entry, int ntax);

// A whole NEXUS file: the taxa block and a trees block with a translate
// table, one TREE line per tree.
std::string nexusFile(const std::vector<NamedTree>& trees, int ntax,
                      const std::vector<std::string>& taxonNames);
// The trees as Newick over the taxon numbers 1 to ntax, for a trees block.
std::vector<core::NexusTree> nexusTrees(const std::vector<NamedTree>& trees, int ntax);

// Trees read from a foreign file: the reader is the data core's, which the
// NEXUS data files use too.
using ForeignTree = core::ParsedTree;
using ForeignTrees = core::ParsedTrees;
using core::isNewickText;
using core::isNexusText;

// Reads every tree of a Newick list or of the trees blocks of a NEXUS file
// (core::readTreeText).
inline ForeignTrees readForeignTrees(std::string_view text,
                                     const std::vector<std::string>& taxonNames, int ntax) {
    return core::readTreeText(text, taxonNames, ntax);
}

}  // namespace arbrix
