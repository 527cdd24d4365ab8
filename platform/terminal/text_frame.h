#pragma once
// The graphics screen as text, one terminal cell for each text cell of the
// mode: a cell holding just a glyph of the screen's font shows that
// character, a cell of straight branch lines a box-drawing character, and
// any other drawing (hashmarks, markers, slanted lines) braille dots (two
// columns by four rows of a cell), each in the colour of what it shows.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/input/mouse_driver.h"

namespace platform {

struct TextCell {
    char32_t ch = U' ';
    std::uint8_t colour = 0;  // the mode's stored index
    bool inverse = false;     // the mouse pointer's cell
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct TextFrame {
    int columns = 0, rows = 0;
    std::vector<TextCell> cells;          // row by row
    std::array<std::uint32_t, 16> rgb{};  // 0xRRGGBB of each stored index
    const TextCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>(row) * columns + column];
    }
};

// The font's glyphs by their pixels, for one cell height.
class GlyphIndex {
public:
    // The character whose glyph has exactly these rows (one byte a pixel
    // row of the cell, bit 0x80 leftmost); 0 for none.
    char32_t find(int cellHeight, const std::string& rows);

private:
    std::unordered_map<int, std::unordered_map<std::string, char32_t>> byHeight_;
};

void buildTextFrame(const Graphics& g, const MouseDriver* pointer, GlyphIndex& glyphs,
                    TextFrame& out);

// The frame's characters, one line a row, as UTF-8 (for tests and captures).
std::string textOf(const TextFrame& frame);

}  // namespace platform
