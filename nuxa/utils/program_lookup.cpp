#include "nuxa/utils/program_lookup.h"

#include <vector>

#include "platform/system/processes.h"

namespace nuxa {

std::string locate_program(const std::string& program) {
    // Relative to the editor's own folder: installed, the programs share one
    // folder; built, each program has its own folder of the build tree.
    const std::vector<std::string> folders = {".", ARBRIX_BUILD_FOLDER};
    return platform::findProgramBeside(program, folders);
}

}  // namespace nuxa
