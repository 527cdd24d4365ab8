/*
 * Draws text into the active page, either through a text window that wraps and scrolls or at free
 * pixel positions. The window path keeps a cursor in `textRow` and `textColumn`, 1-based and
 * relative to the window; `outText` turns it into a screen cell, and `drawCell` turns that into
 * pixels for `drawCellAt`. `outTextAt` and `outSmallText` neither read nor move the cursor. Public
 * functions that draw return at once while graphics is off, and otherwise raise `g.changes` once
 * when done.
 */
#include <algorithm>
#include <cstring>

#include "platform/graphics/glyphs.h"
#include "platform/graphics/graphics.h"

namespace platform {
namespace {

// Both edges belong to the window, hence the + 1: top 5 and bottom 10 make 6 rows.
int windowRows(const Graphics& g) {
    return g.window.bottom - g.window.top + 1;
}
int windowColumns(const Graphics& g) {
    return g.window.right - g.window.left + 1;
}

// Paints one whole text cell with its top left corner at screen pixel
// (x0, y0): glyph pixels in the text colour, the rest in index 0, so that
// text written over old text leaves nothing of it. Clipped to the screen.
void drawCellAt(Graphics& g, int x0, int y0, unsigned char c) {
    const VideoConfig& cfg = g.config;
    const int w = cellWidth(cfg), h = cellHeight(cfg);
    const GlyphTable& glyphs = glyphsForCell(h);
    // Centres a glyph shorter than its cell: 8 rows in a 12-row cell leave 2 blank rows above and
    // 2 below.
    const int top = (h - glyphs.height) / 2;
    const std::uint8_t* rows = glyphs.rows + static_cast<std::size_t>(c) * glyphs.height;
    const auto fg = static_cast<std::uint8_t>(colourIndex(cfg, g.textColour));
    auto& page = g.pages[g.activePage];
    // Starting at -y0 skips rows above the screen: with y0 = -3 the first row drawn is y = 3, at
    // screen row 0.
    for (int y = std::max(0, -y0); y < h && y0 + y < cfg.pixelHeight; ++y) {
        int gy = y - top;
        std::uint8_t bits = gy >= 0 && gy < glyphs.height ? rows[gy] : 0;
        std::uint8_t* line = &page[static_cast<std::size_t>(y0 + y) * cfg.pixelWidth];
        for (int x = std::max(0, -x0); x < w && x0 + x < cfg.pixelWidth; ++x)
            line[x0 + x] = (x < 8 && (bits & (0x80 >> x))) ? fg : 0;
    }
}

void drawCell(Graphics& g, int screenRow, int screenColumn, unsigned char c) {
    const VideoConfig& cfg = g.config;
    drawCellAt(g, (screenColumn - 1) * cellWidth(cfg), (screenRow - 1) * cellHeight(cfg), c);
}

// Pixel rows of the window from `fromRow` (window row, 1-based) to its bottom.
void clearWindowRows(Graphics& g, int fromRow) {
    const VideoConfig& cfg = g.config;
    const int w = cellWidth(cfg), h = cellHeight(cfg);
    const int x0 = (g.window.left - 1) * w, width = windowColumns(g) * w;
    auto& page = g.pages[g.activePage];
    // With 8-pixel cells, window top 3 and `fromRow` 2 start at pixel row (3 - 1 + 2 - 1) * 8 =
    // 24, the top of screen row 4.
    for (int y = (g.window.top - 1 + fromRow - 1) * h; y < g.window.bottom * h; ++y) {
        std::fill_n(&page[static_cast<std::size_t>(y) * cfg.pixelWidth + x0], width, 0);
    }
}

void scrollWindowUp(Graphics& g) {
    const VideoConfig& cfg = g.config;
    const int w = cellWidth(cfg), h = cellHeight(cfg);
    const int x0 = (g.window.left - 1) * w, width = windowColumns(g) * w;
    auto& page = g.pages[g.activePage];
    // Must run downwards: each pixel row is read from one cell lower, before the loop overwrites
    // that source. In a one-row window nothing is copied and the row is just cleared.
    for (int y = (g.window.top - 1) * h; y < (g.window.bottom - 1) * h; ++y) {
        std::memmove(&page[static_cast<std::size_t>(y) * cfg.pixelWidth + x0],
                     &page[static_cast<std::size_t>(y + h) * cfg.pixelWidth + x0], width);
    }
    clearWindowRows(g, windowRows(g));
}

// On the last row the cursor stays put and the contents move up instead.
void newLine(Graphics& g) {
    g.textColumn = 1;
    if (g.textRow < windowRows(g)) {
        ++g.textRow;
    } else {
        scrollWindowUp(g);
    }
}

}  // namespace

void setTextWindow(Graphics& g, int top, int left, int bottom, int right) {
    const VideoConfig& cfg = g.config;
    // Swapping before clamping keeps top <= bottom and left <= right, so the window has at least
    // one cell.
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    g.window.top = std::clamp(top, 1, cfg.textRows);
    g.window.bottom = std::clamp(bottom, 1, cfg.textRows);
    g.window.left = std::clamp(left, 1, cfg.textColumns);
    g.window.right = std::clamp(right, 1, cfg.textColumns);
    g.textRow = g.textColumn = 1;
}

void setTextPosition(Graphics& g, int row, int column) {
    g.textRow = std::clamp(row, 1, windowRows(g));
    g.textColumn = std::clamp(column, 1, windowColumns(g));
}

void outText(Graphics& g, std::string_view text) {
    outText(g, text, text);
}

// `told` is what the `textWritten` callback receives, once and before any drawing; it may differ
// from the text drawn.
void outText(Graphics& g, std::string_view text, std::string_view told) {
    if (!g.graphicsOn) return;
    if (g.textWritten) g.textWritten(told);
    for (char ch : text) {
        if (ch == '\n') {
            newLine(g);
            continue;
        }
        // A full row wraps when the next character comes, not before, so a
        // line that just fills the window does not scroll it.
        if (g.textColumn > windowColumns(g)) newLine(g);
        drawCell(g, g.window.top + g.textRow - 1, g.window.left + g.textColumn - 1,
                 static_cast<unsigned char>(ch));
        // May leave the column one past the window, 81 in an 80-column one. That pending wrap
        // lasts into the next call, and a newline arriving then moves down only one row.
        ++g.textColumn;
    }
    ++g.changes;
}

void outTextAt(Graphics& g, int x, int y, std::string_view text) {
    if (!g.graphicsOn) return;
    if (g.textWritten) g.textWritten(text);
    const int w = cellWidth(g.config);
    for (char ch : text) {
        // Text is cut at the right edge, not wrapped. A newline has no special meaning here and is
        // drawn as a glyph.
        if (x >= g.config.pixelWidth) break;
        drawCellAt(g, x, y, static_cast<unsigned char>(ch));
        x += w;
    }
    ++g.changes;
}

void clearTextWindow(Graphics& g) {
    if (!g.graphicsOn) return;
    clearWindowRows(g, 1);
    g.textRow = g.textColumn = 1;
    ++g.changes;
}

void outSmallText(Graphics& g, int x, int y, std::string_view text) {
    if (!g.graphicsOn) return;
    if (g.textWritten) g.textWritten(text);
    const VideoConfig& cfg = g.config;
    const auto fg = static_cast<std::uint8_t>(colourIndex(cfg, g.textColour));
    auto& page = g.pages[g.activePage];
    // Positions are relative to the graphics origin, unlike those of `outTextAt`.
    const int left = g.originX + x, top = g.originY + y;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* rows =
            glyphs8x8.rows + static_cast<std::size_t>(static_cast<unsigned char>(text[i])) * 8;
        const int x0 = left + static_cast<int>(i) * 8;
        for (int r = 0; r < 8; ++r) {
            const int sy = top + r;
            if (sy < 0 || sy >= cfg.pixelHeight) continue;
            for (int c = 0; c < 8; ++c) {
                const int sx = x0 + c;
                // Unset glyph bits are skipped, so the picture behind the letters stays.
                if (sx < 0 || sx >= cfg.pixelWidth || !(rows[r] & (0x80 >> c))) continue;
                page[static_cast<std::size_t>(sy) * cfg.pixelWidth + sx] = fg;
            }
        }
    }
    ++g.changes;
}

// Picks the tallest table that fits, so a 15-row cell gets the 14-row glyphs; cells under 14 rows
// get the 8-row ones.
const GlyphTable& glyphsForCell(int cellHeight) {
    if (cellHeight >= 16) return glyphs8x16;
    if (cellHeight >= 14) return glyphs8x14;
    return glyphs8x8;
}

}  // namespace platform
