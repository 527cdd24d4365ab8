#pragma once
// TSAVE to a name that other programs' tree files carry: Newick for ".nwk"
// (and ".newick"), a NEXUS file for ".nex" (and ".nexus"). A ".tre" name
// keeps the tread form, which the tree files of Hennig86's own dialect
// carry under that name. The kept trees are
// written in their order, then the tree on the screen when it is not among
// them, so the file holds what the user sees.

#include <string>
#include <string_view>

#include "arbrix/reports/report_context.h"
#include "arbrix/reports/report_io.h"

namespace arbrix {

enum class ForeignTreeForm { none, newick, nexus };

ForeignTreeForm foreignTreeFormOf(std::string_view path);

// Writes the file through the overwrite question; "NOT" when it cannot be
// written.
bool writeForeignTreeFile(const ReportContext& rc, const ReportIo& io, const std::string& path,
                          ForeignTreeForm form);

// SAVE to a .nex or .nexus name: the whole session as a NEXUS file (matrix,
// names, codes, sets, and the trees as TSAVE writes them). "NOT" when it
// cannot be written.
bool writeNexusSession(const ReportContext& rc, const ReportIo& io, const std::string& path);

}  // namespace arbrix
