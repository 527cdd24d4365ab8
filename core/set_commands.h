#pragma once
// The matrix's named character sets as the later dialect writes them: the
// parts of the partition "blocks" as one `blocks` command (each block's first
// character), every other set as a group of one `xgroup` command, numbered
// in order and titled with its name. "" when there are none.

#include <string>

#include "core/data_matrix.h"

namespace core {

std::string setCommandsText(const DataMatrix& m);

}  // namespace core
