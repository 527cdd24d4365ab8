#pragma once
// Where the editor finds the programs it starts (the tree program, the
// search program): beside itself first, as the project installs them side
// by side and as the build tree holds them, then on PATH. One function, so
// that every way of starting a program finds the same one.

#include <string>

namespace nuxa {

// The path to start for `program` as set (HENPATH, PATHC, ARBXPATH): a name
// without a folder is looked for beside the editor, in the tree program's
// folder of the build tree, then on PATH; a name with a folder is taken as
// it stands. Empty when there is no such program.
std::string locate_program(const std::string& program);

}  // namespace nuxa
