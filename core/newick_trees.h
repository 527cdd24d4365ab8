#pragma once
// Trees in the forms other programs write: Newick lists, and the trees
// blocks of NEXUS files with their translate tables. Both programs read them
// through here: the tree program's READ of a tree file, and the NEXUS reader
// for the trees of a data file. The labels carry taxon names, so a tree made
// elsewhere maps onto the matrix by name.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A name as a Newick or NEXUS word: blanks become "_"; a name holding
// anything a plain word cannot carry is put in single quotes, a quote doubled.
std::string newickLabel(std::string_view name);

// A tree read from a foreign text, as tread tokens (openGroupToken,
// closeGroupToken, taxon numbers from 0), which the tree store builds with
// the taxa the tree leaves out at the root.
struct ParsedTree {
    std::string name;
    std::vector<int> tokens;
    std::vector<int> missingTaxa;  // taxa the tree leaves out
};

struct ParsedTrees {
    std::vector<ParsedTree> trees;
    std::string error;        // empty when the text was read whole
    std::size_t errorAt = 0;  // where in the text the error was met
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
ParsedTrees readTreeText(std::string_view text, const std::vector<std::string>& taxonNames,
                         int ntax);

// The commands of one NEXUS trees block: the text after "BEGIN TREES;" up to
// (not with) its END. Read as readTreeText reads a block.
ParsedTrees readTreesBlock(std::string_view body, const std::vector<std::string>& taxonNames,
                           int ntax);

}  // namespace core
