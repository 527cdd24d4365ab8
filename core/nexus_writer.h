#pragma once
// The matrix written as a NEXUS file, by both programs: a TAXA block, a
// CHARACTERS block with its format, character and state names and matrix,
// the codes in an ASSUMPTIONS block (types, weights, exclusions), the named
// sets in a SETS block (character sets and partitions, taxon sets, the
// outgroup as the taxon set "outgroup", its first taxon the one the tree is
// rooted on), and the trees in a TREES block. The programs' NEXUS reader
// reads it back as the same matrix, and other programs read it too.

#include <string>
#include <string_view>
#include <vector>

#include "core/data_matrix.h"

namespace core {

// A tree as Newick text over the taxon numbers 1 to ntax (the translate
// table's keys), ended by ";".
struct NexusTree {
    std::string name;
    std::string newick;
};

struct NexusWriteOptions {
    std::string savedFrom;  // the first line's comment: what wrote the file, from which file
    // Taxa written (the editor's submissions leave out deactivated ones);
    // empty: every taxon.
    std::vector<int> taxa;
};

// The whole file.
std::string nexusText(const DataMatrix& m, const std::vector<NexusTree>& trees,
                      const NexusWriteOptions& options);

// The TAXA block alone, and the TREES block with its translate table; the
// tree program's TSAVE of a .nex name writes these two.
std::string nexusTaxaBlock(const std::vector<std::string>& names);
std::string nexusTreesBlock(const std::vector<NexusTree>& trees,
                            const std::vector<std::string>& names);

// Tread tokens (openGroupToken, closeGroupToken, taxa from 0) as Newick
// over the numbers from 1, ended by ";".
std::string newickOfTokens(const std::vector<int>& tokens);
// The trees of a tread section as the editor keeps it (the text after
// "tread" up to its ";"): names and tokens.
std::vector<NexusTree> treesOfTreadSection(std::string_view section);

// What of the matrix a NEXUS file leaves out, said once when it is saved:
// "" when nothing.
std::string nexusLeavesOut(const DataMatrix& m);
// What of the matrix (one read from a NEXUS file, above all) a data file of
// the Hennig86 form cannot hold, said once when it is saved; "" when
// nothing. `groupsKept`: the writer keeps taxon groups (the editor's does);
// `setsKept`: it writes the character sets (as the later dialect's xgroup
// and blocks; a file read by Hennig86's rules has no place for them).
// `setsSaid`: the sets are not named, the user was told of them already.
std::string hennig86LeavesOut(const DataMatrix& m, bool groupsKept, bool setsKept,
                              bool setsSaid = false);

// True for a name that asks for a NEXUS file: it ends in ".nex" or ".nexus"
// (case ignored).
bool isNexusFileName(std::string_view path);

}  // namespace core
