#pragma once
// The search program: Hennig86-style commands over a data file, run from
// its one argument ("p FILE commands", as the editor's submission builds
// it: commands separated by ";") and then from the terminal, a line at a
// time, until "quit" or the end of input.
//
//   procedure FILE, p FILE    read a data file (its trees become the trees held)
//   hennig, h                 one Wagner tree, the taxa in their order
//   hennig*, h*               the same, then branch swapping, every tree of its length kept
//   mhennig, mh               Wagner trees from several random addition sequences
//   mhennig*, mh*             each swapped; the shortest kept
//   bb                        branch swapping on the trees held
//   bb*                       the same, every tree of the shortest length kept (up to hold)
//   ie                        the exact search (branch and bound)
//   search [options]          the full search, with the options of arbrix's SEARCH
//   hold N                    trees kept at most (default 100)
//   tsave FILE                the trees held to FILE: tread by taxon number, or
//                             by name as Newick (.nwk) or NEXUS (.nex, .nexus)
//   nelsen                    the strict consensus of the trees held; nelsen* keeps it as one
//   tplot                     the trees held, as text
//   lengths                   the length of each tree held
//   help                      these commands
//   quit, yama                leave
//
// Lengths are the exact counts (Fitch for nonadditive, Farris for additive
// characters, weights and inactive characters as the file's codes say).

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "arbrix/search/rooted_tree.h"
#include "arbrix/tree/parallel.h"
#include "core/data_matrix.h"
#include "core/reader/reader.h"

namespace arbrix::search {

struct SearchProgram {
    core::DataMatrix matrix;
    core::Reader reader;
    std::string file;
    std::vector<RootedTree> trees;
    int hold = 100;
    std::FILE* out = stdout;
    bool leave = false;
    int failures = 0;    // commands that did not do what they say
    WorkerPool workers;  // the threads every search of the program shares
};

// Runs one command; false when it was not understood or failed.
bool runProgramCommand(SearchProgram& p, std::string_view command);
// Runs a text of commands separated by ";" (the program's argument or a typed line).
void runProgramText(SearchProgram& p, std::string_view text);
// The program's argument: "p FILE rest", rest being more commands.
void runProgramArgument(SearchProgram& p, std::string_view argument);

}  // namespace arbrix::search
