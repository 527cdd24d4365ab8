#pragma once
// The node-by-node reports on the current tree: the synapomorphy list (LIST)
// and the node descriptions (DESCRIBE), to the screen with a wait after every
// six nodes, or to a file.

#include <string>

#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"

namespace arbrix {

// Shown on the message row while a page of the screen report waits for Enter.
constexpr const char* continuePrompt = "HIT ENTER TO CONTINUE";

// `path` empty or "stdout": the screen. A file that is not opened (declined
// or failed) shows "NOT" with the bell and nothing is written.
void writeSynapomorphyList(const ReportContext& rc, const ReportIo& io, const std::string& path);
void writeNodeDescriptions(const ReportContext& rc, const ReportIo& io, const std::string& path);

}  // namespace arbrix
