#pragma once
// Stored trees as tread text, for session files (SAVE) and tree files (TSAVE).

#include <string>

#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"

namespace arbrix {

// Recalls stored tree `index` (laid out, optimised and redrawn) and appends
// its text: "(" for the root, "(" on entering every other internal node, the
// taxon numbers (a blank between two numbers in a row), ")" on leaving an
// internal node, children in child-list order, ending right after the last
// taxon. The comb (0 (1 (2 3))) is "(0(1(2 3". Trees of any size and depth.
void writeTreeText(const ReportContext& rc, const ReportIo& io, int index, std::string& out);

// The tread section of every stored tree: "tread '<name of tree 0>' ", the
// trees separated by " *\n", then ";\n". The last stored tree is current
// afterwards.
void writeTreadSection(const ReportContext& rc, const ReportIo& io, std::string& out);

// TSAVE. Refuses an empty store ("FAIL: NO TREES IN FILE") and an empty name
// ("FAIL: TSAVE NEED NAME") with the bell; "NOT" with the bell when the file
// is not opened or not written. True when the file was written.
bool writeTreeFile(const ReportContext& rc, const ReportIo& io, const std::string& path);

}  // namespace arbrix
