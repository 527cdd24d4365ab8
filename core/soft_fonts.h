#pragma once
// The soft-font register: which font file stands behind each printer font
// ID, at what size and orientation, and how often it has gone to the printer
// since start (or since "REGFONT *"), so that each chosen font is sent once.
// Both programs have a REGFONT command; the tree program also prints with it.

#include <array>
#include <string>
#include <string_view>

#include "core/errors.h"

namespace core {

constexpr int softFontSlots = 50;  // IDs 0 to 49

struct SoftFont {
    std::string fileName;  // empty: the ID is not registered
    int pointSize = 0;     // 0: never chosen automatically
    int orientation = 0;   // 0 portrait, 1 landscape
    int downloads = 0;
    // Registered by a data file: its bytes are never copied to the printer,
    // or a data file could send any file it names there.
    bool fromDataFile = false;
};

struct SoftFontRegister {
    std::array<SoftFont, softFontSlots> fonts;
};

// REGFONT: "*" sets every download count back to 0; otherwise "file ID
// [size [orientation]]" separated by blanks or commas. Fewer than two fields
// or an ID outside 0 to 49 is Error::softFont and changes nothing. The ID
// registered goes to `registeredId` when given (-1 for "*").
[[nodiscard]] Error registerFont(SoftFontRegister& reg, std::string_view text,
                                 int* registeredId = nullptr);

// The registered ID whose size fits `size` best for the orientation: the
// smallest at least as large (by less than 30), else the nearest (less than
// 30 away); ties to the lower ID; -1 when none fits.
int chooseSoftFont(const SoftFontRegister& reg, int size, int landscape);

// The file registered under an ID, or empty for an ID outside 0 to 49.
std::string_view softFontFile(const SoftFontRegister& reg, int id);

// The printer's typeface names by typeface number 0 to 11; empty beyond.
std::string_view typefaceName(int typeface);

}  // namespace core
