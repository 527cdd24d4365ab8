#pragma once
// Stored trees as tread text, for session files (SAVE) and tree files (TSAVE).

#include <string>

#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"
#include "arbrix/tree/tree.h"

namespace arbrix {

// The text of one tree: "(" for the root, "(" on entering every other
// internal node, the taxon numbers (a blank between two numbers in a row),
// ")" on leaving an internal node, children in child-list order, ending
// right after the last taxon. The comb (0 (1 (2 3))) is "(0(1(2 3". Trees of
// any size and depth.
void writeTreeText(const Tree& t, std::string& out);

// Whether two trees hold the same groups, whatever their node numbers and
// child orders.
bool sameGroups(const Tree& a, const Tree& b);

// The tread section: "tread '<name of tree 0>' ", the trees separated by
// " *\n", then ";\n". Every kept tree in store order, each in the child
// order the screen gives it when recalled (io.arrangeChildren); then the
// tree on the screen when it holds groups no kept tree holds, as it is
// drawn, so the file holds what the user sees. The screen tree, the current
// store entry and the assignment stay as they were. False when there is no
// tree at all to write (nothing is appended).
bool writeTreadSection(const ReportContext& rc, const ReportIo& io, std::string& out);

// TSAVE: the tread section alone. Refuses an empty store ("FAIL: NO TREES IN FILE") and an empty
// name
// ("FAIL: TSAVE NEED NAME") with the bell; "NOT" with the bell when the file
// is not opened or not written. True when the file was written.
bool writeTreeFile(const ReportContext& rc, const ReportIo& io, const std::string& path);

}  // namespace arbrix
