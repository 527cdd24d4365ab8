#pragma once
// The code page 437 glyphs, 8 pixels wide, one byte per row (bit 0x80 leftmost),
// made at build time from the PC bitmap fonts.

#include <cstdint>

namespace platform {

struct GlyphTable {
    int height;                // rows per glyph
    const std::uint8_t* rows;  // 256 glyphs of `height` rows each
};

extern const GlyphTable glyphs8x8;
extern const GlyphTable glyphs8x14;
extern const GlyphTable glyphs8x16;

// The tallest glyphs that fit a text cell of `cellHeight` pixel rows.
const GlyphTable& glyphsForCell(int cellHeight);

}  // namespace platform
