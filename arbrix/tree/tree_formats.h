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

namespace arbrix {

// A name as a Newick label: blanks become "_"; a name holding anything a
// label cannot carry plainly is put in single quotes, a quote doubled.
std::string newickLabel(std::string_view name);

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

// A tree read from a foreign file, as tread tokens (-1 opens a group, -2
// closes one, numbers are taxa) for buildTreeFromTokens, which puts taxa the
// tree leaves out at the root.
struct ForeignTree {
    std::string name;
    std::vector<int> tokens;
    std::vector<int> missingTaxa;  // taxa the tree leaves out
};

struct ForeignTrees {
    std::vector<ForeignTree> trees;
    std::string error;  // empty when the file was read whole
};

// True when the text looks like a NEXUS file or a bare Newick tree list,
// rather than a Hennig86 file.
bool isNexusText(std::string_view text);
bool isNewickText(std::string_view text);

// Reads every tree of a Newick list or of the trees blocks of a NEXUS file.
// Labels are matched to the taxon names ("_" and blank alike, case kept;
// then case ignored), or through the translate table; branch lengths,
// comments in brackets and internal labels are passed over. A label that
// names no taxon, a taxon named twice or broken nesting ends the reading
// with a message naming what was wrong; the trees before it are kept.
ForeignTrees readForeignTrees(std::string_view text, const std::vector<std::string>& taxonNames,
                              int ntax);

}  // namespace arbrix
