// The editor's matrix as a NEXUS file: the core's writer, handed the trees
// the editor keeps for the tree program, numbered as the taxa now stand.

#include "core/nexus_writer.h"
#include "nuxa/edit/matrix_writer.h"

namespace nuxa {

std::string matrix_nexus_text(const core::DataMatrix& m, const WriterOptions& options) {
    std::vector<core::NexusTree> trees;
    if (const auto sections = trees_as_written(m, formSave))
        for (const std::string& section : *sections)
            for (core::NexusTree& tree : core::treesOfTreadSection(section))
                trees.push_back(std::move(tree));
    core::NexusWriteOptions o;
    o.savedFrom = "SAVED FROM NUXA SESSION USING FILE " + options.dataFileName;
    return core::nexusText(m, trees, o);
}

}  // namespace nuxa
