#pragma once
// The soft-font register as the editor keeps it: REGFONT names font files
// by ID for the printer. The editor never downloads them.

#include <array>
#include <string>
#include <string_view>

#include "core/errors.h"

namespace nuxa {

struct SoftFont {
    std::string file;     // empty: the ID is not registered
    int pointSize = 0;    // 0: never chosen by size
    int orientation = 0;  // 0 portrait, 1 landscape
    int downloads = 0;
};

inline constexpr int softFontIds = 50;

struct SoftFontRegister {
    std::array<SoftFont, softFontIds> fonts{};
};

// "file id [size [orientation]]", fields split by blanks or commas; "*"
// resets the download counts. Fewer than two fields or an ID outside 0-49 is
// Error::softFont and changes nothing.
[[nodiscard]] core::Error register_font(SoftFontRegister& r, std::string_view text);

}  // namespace nuxa
