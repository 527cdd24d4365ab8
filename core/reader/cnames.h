#pragma once
// cnames entries: «{scope name state0 state1 ...;», reaching the reader from
// settings text, from the editor's command text and from a cnames section.

#include <string_view>

#include "core/data_matrix.h"
#include "core/errors.h"
#include "core/reader/reader_state.h"

namespace core {

// One cnames entry, beginning with "{" and running to its first ";".
[[nodiscard]] Error readCnamesEntry(Reader& r, DataMatrix& m, std::string_view entry);

}  // namespace core
