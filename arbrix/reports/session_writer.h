#pragma once
// The session written back as a data file that both programs read: SAVE
// (every taxon, the codes, every stored tree and the settings) and SELMATRIX
// (the selected nodes as rows), and the tree matrices TRMATRIX, TRCMATRIX and
// CONSMATRIX that code the groups of the current tree as binary characters.

#include <string>
#include <string_view>

#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"

namespace arbrix {

// The command block of a saved session, from the data file's tail. With
// `saveSettings`, the tail without its "$" blocks, then a "$" block of the
// current settings and of the character-name lines ("cn..." or "{...") that
// the old blocks held; otherwise the tail as it was.
std::string sessionTail(std::string_view tail, bool saveSettings, const core::Settings& settings);

// SAVE (`selectedOnly` false; an empty path means the data file read at
// start) and SELMATRIX (`selectedOnly` true; an empty path does nothing).
// "NOT" with the bell when the file is not opened or not written; a failure
// leaves any old file byte for byte. True when the file was written.
bool writeSession(const ReportContext& rc, const ReportIo& io, const std::string& path,
                  bool selectedOnly);

// TRMATRIX (retained 0), TRCMATRIX (retained nchar) and CONSMATRIX (retained
// nchar, constrained: only the selected nodes, weighted 100). True when the
// file was written.
bool writeTreeMatrix(const ReportContext& rc, const ReportIo& io, const std::string& path,
                     int retained, bool constrained);

}  // namespace arbrix
