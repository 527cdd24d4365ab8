#pragma once
// The bounds of the consistency and retention indices from a pack: the
// fewest steps of each character on any tree (m) and its steps on a bush
// (g), as literal_length.h has them, worked out sixty-four characters at a
// time. packMatrix works them out in its own pass over the cells when
// asked (packed_matrix.h); this is the same from a pack made already.

#include <cstdint>
#include <vector>

#include "arbrix/search/packed_matrix.h"
#include "core/data_matrix.h"

namespace arbrix::search {

// From a pack of every character (everyCharacter).
void characterBounds(const PackedMatrix& p, const core::DataMatrix& m,
                     std::vector<std::int32_t>& minimum, std::vector<std::int32_t>& bush);

}  // namespace arbrix::search
