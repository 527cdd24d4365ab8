#pragma once
// The matrix's named character sets as the later dialect writes them: the
// parts of the partition "blocks" as one `blocks` command (each block's first
// character), every other set as a group of one `xgroup` command, numbered
// in order and titled with its name. "" when there are none.

#include <functional>
#include <string>

#include "core/data_matrix.h"

namespace core {

std::string setCommandsText(const DataMatrix& m);

// Each run of the flagged indices below `count` as its first index and,
// where it is longer, `joiner` and its last, numbered from `base`: " 0.2 5"
// as the dialect writes scopes (base 0, "."), " 1-3 6" as NEXUS lists do
// (base 1, "-").
std::string indexRuns(int count, const std::function<bool(int)>& flagged, int base, char joiner);

}  // namespace core
