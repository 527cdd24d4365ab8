#pragma once
// The handlers of the command table, each given the command's value (its
// leading blanks skipped). 0 goes on; -1 ends the program.

#include <string_view>

#include "arbrix/session/session.h"

namespace arbrix {

// Reports and writers (commands_reports.cpp).
int cmd_DESCRIBE(Session& s, std::string_view value);
int cmd_WTS(Session& s, std::string_view value);
int cmd_XSTEPS(Session& s, std::string_view value);
int cmd_TRMATRIX(Session& s, std::string_view value);
int cmd_TRCMATRIX(Session& s, std::string_view value);
int cmd_CONSMATRIX(Session& s, std::string_view value);
int cmd_SELMATRIX(Session& s, std::string_view value);
int cmd_LIST(Session& s, std::string_view value);
int cmd_SAVE(Session& s, std::string_view value);
int cmd_TSAVE(Session& s, std::string_view value);
int cmd_CLSAVE(Session& s, std::string_view value);
int cmd_HIER(Session& s, std::string_view value);

// Outside programs and the shell, refused from a data file (commands_system.cpp).
int cmd_DIR(Session& s, std::string_view value);
int cmd_DOS(Session& s, std::string_view value);
int cmd_SS(Session& s, std::string_view value);
int cmd_DOWNLOAD(Session& s, std::string_view value);

// The matrix, its codes and the tree (commands_data.cpp).
int cmd_PFILE(Session& s, std::string_view value);
int cmd_MAC(Session& s, std::string_view value);
int cmd_REROOT(Session& s, std::string_view value);
int cmd_CCODE(Session& s, std::string_view value);
int cmd_OUTGROUP(Session& s, std::string_view value);
int cmd_READ(Session& s, std::string_view value);
int cmd_REGFONT(Session& s, std::string_view value);
int cmd_SHOWCOL(Session& s, std::string_view value);
// Prints the whole tree, or the subtree of the node numbered by the value.
int cmd_PRINTTREE(Session& s, std::string_view value);

// The analyses beside the program's own figures (commands_analysis.cpp).
int cmd_EXACT(Session& s, std::string_view value);
int cmd_PLACES(Session& s, std::string_view value);
int cmd_TREES(Session& s, std::string_view value);
int cmd_UNDO(Session& s, std::string_view value);
int cmd_REDO(Session& s, std::string_view value);
int cmd_LEGEND(Session& s, std::string_view value);
// Support values (commands_support.cpp).
int cmd_SUPPORT(Session& s, std::string_view value);
// Resampling and Bremer support (commands_resample.cpp).
int cmd_RESAMPLE(Session& s, std::string_view value);
int cmd_BREMER(Session& s, std::string_view value);
// The labels show the kind a command just computed, unless the user chose
// another kind that has values.
void showComputedSupport(Session& s, SupportKind kind);
// Keeps the consensus `t` as a tree of its own under `name` and shows it,
// scored as any kept tree is; in a full store it takes the place of the
// oldest consensus kept, and says so. The place it took, or -1 (with the
// message and the bell) when the store is full of other trees.
int keepAndShowConsensus(Session& s, const Tree& t, std::string_view name);
// TREES MAJORITY [cut-off] [COMPATIBLE] and TREES SEMISTRICT, each [KEEP]
// [name.csv|name.json]; false when the value asks for neither.
bool keptTreesConsensus(Session& s, std::string_view value);
// The tree search (commands_search.cpp).
int cmd_SEARCH(Session& s, std::string_view value);
// XSTEPS and LIST to a .csv or .json name write a table; false when the
// name is not such a name (the report goes on as usual).
bool writeTableFor(Session& s, std::string_view command, std::string_view value);
// TSAVE to a Newick or NEXUS name; false for any other name.
bool saveForeignTrees(Session& s, std::string_view value);
// READ of a Newick or NEXUS file; false when the file is not one.
bool readForeignTrees(Session& s, std::string_view value);
// `changed`: the file was cut short or rewritten while it was read, and
// none of its trees was taken.
enum class ForeignRead { notForeign, read, failed, changed };
ForeignRead readForeignTreeFile(Session& s, std::string_view value);

}  // namespace arbrix
