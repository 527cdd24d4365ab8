#include "platform/terminal/text_frame.h"

#include <algorithm>

#include "platform/graphics/glyphs.h"
#include "platform/graphics/palette.h"
#include "platform/input/cp437.h"

namespace platform {
namespace {

std::uint32_t rgbOf(const Rgb6& c) {
    return argbOf(c) & 0xFFFFFFu;
}

// Box-drawing characters by the edges their lines reach: up, down, left, right.
char32_t boxCharacter(bool up, bool down, bool left, bool right) {
    static constexpr char32_t table[16] = {
        // index = up << 3 | down << 2 | left << 1 | right
        U' ',      U'\u2576', U'\u2574', U'\u2500',  // -, right, left, left+right
        U'\u2577', U'\u250C', U'\u2510', U'\u252C',  // down, down+right, down+left, down+both
        U'\u2575', U'\u2514', U'\u2518', U'\u2534',  // up, up+right, up+left, up+both
        U'\u2502', U'\u251C', U'\u2524', U'\u253C',  // up+down, +right, +left, all
    };
    return table[(up ? 8 : 0) | (down ? 4 : 0) | (left ? 2 : 0) | (right ? 1 : 0)];
}

struct CellPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> p;  // stored indices
    std::uint8_t at(int x, int y) const { return p[static_cast<std::size_t>(y) * width + x]; }
};

// Straight lines that explain every drawn pixel of the cell: at most one
// horizontal line, and vertical strokes of one or two pixels' width: a
// branch line (reaching the cell's top or bottom edge) or hashmarks across
// a branch (one shows as a cross, two as a double cross). False for any
// other drawing.
bool boxOf(const CellPixels& c, char32_t& out) {
    int lineRow = -1, rowCount = 0;
    for (int y = 0; y < c.height; ++y) {
        int n = 0;
        for (int x = 0; x < c.width; ++x) n += c.at(x, y) != 0;
        if (n > rowCount) rowCount = n, lineRow = y;
    }
    bool horizontal = rowCount >= 3;
    if (rowCount == 2) {
        // Two pixels at the cell's edge, only one of them with more drawn
        // in its column: the end of a line turning a corner.
        int first = 0;
        while (c.at(first, lineRow) == 0) ++first;
        const int second = first + 1;
        auto more = [&](int x) {
            for (int y = 0; y < c.height; ++y)
                if (y != lineRow && c.at(x, y) != 0) return true;
            return false;
        };
        horizontal = second < c.width && c.at(second, lineRow) != 0 &&
                     (first == 0 || second == c.width - 1) && more(first) != more(second);
    }
    // Columns drawn off the line row, grouped into strokes of adjacent columns.
    struct Stroke {
        int first = 0, last = 0, top = 0, bottom = 0;
    };
    std::vector<Stroke> strokes;
    const int tall = std::max(3, c.height / 3);
    for (int x = 0; x < c.width; ++x) {
        int top = -1, bottom = -1, n = 0;
        for (int y = 0; y < c.height; ++y) {
            if (c.at(x, y) == 0 || (horizontal && y == lineRow)) continue;
            if (top < 0) top = y;
            bottom = y;
            ++n;
        }
        if (n == 0) continue;
        // A stroke is one unbroken run down the column (through the line row).
        for (int y = top; y <= bottom; ++y)
            if (c.at(x, y) == 0) return false;
        if (!strokes.empty() && strokes.back().last == x - 1) {
            Stroke& s = strokes.back();
            if (s.top != top || s.bottom != bottom || x - s.first >= 2) return false;
            s.last = x;
        } else {
            // A stroke from the cell's edge may be short (a corner); one
            // inside the cell must be a third of its height (a hashmark).
            if (top != 0 && bottom != c.height - 1 && bottom - top + 1 < tall) return false;
            strokes.push_back({x, x, top, bottom});
        }
    }
    if (!horizontal && strokes.size() != 1) return false;
    bool left = false, right = false;
    if (horizontal) {
        int first = -1, last = -1;
        for (int x = 0; x < c.width; ++x) {
            if (c.at(x, lineRow) == 0) continue;
            if (first < 0) first = x;
            if (last >= 0 && last != x - 1) return false;  // the line in pieces
            last = x;
        }
        left = first == 0;
        right = last == c.width - 1;
        if (!strokes.empty() && strokes.size() == 1) {
            left = left || first < strokes[0].first;
            right = right || last > strokes[0].last;
        }
        if (!left && !right) left = right = true;  // a short piece inside the cell
    }
    const auto crosses = [&](const Stroke& s) {
        return horizontal && s.top < lineRow && s.bottom > lineRow;
    };
    if (strokes.size() == 2 && crosses(strokes[0]) && crosses(strokes[1])) {
        out = U'\u256B';  // two hashmarks across the branch
        return true;
    }
    if (strokes.size() > 1) return false;
    bool up = false, down = false;
    if (!strokes.empty()) {
        const Stroke& s = strokes[0];
        if (crosses(s)) {
            out = U'\u253C';  // a hashmark across the branch, or a branch across another
            return true;
        }
        up = s.top == 0 || (horizontal && s.top < lineRow);
        down = s.bottom == c.height - 1 || (horizontal && s.bottom > lineRow);
        if (!up && !down) up = down = true;
    }
    out = boxCharacter(up, down, left, right);
    return true;
}

char32_t brailleOf(const CellPixels& c) {
    // Dots 1-3 and 7 down the left column, 4-6 and 8 down the right.
    static constexpr int bit[2][4] = {
        {0, 1, 2, 6},
        {3, 4, 5, 7}
    };
    unsigned dots = 0;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (c.at(x, y) == 0) continue;
            const int column = x * 2 / c.width, row = y * 4 / c.height;
            dots |= 1u << bit[column][row];
        }
    }
    return static_cast<char32_t>(0x2800 + dots);
}

// The colour a drawing cell is shown in: the one with the most pixels off
// the cell's fullest row, so a hashmark on a branch shows in the hashmark's
// colour, not the branch's.
std::uint8_t drawingColour(const CellPixels& c) {
    int fullestRow = 0, fullest = -1;
    for (int y = 0; y < c.height; ++y) {
        int n = 0;
        for (int x = 0; x < c.width; ++x) n += c.at(x, y) != 0;
        if (n > fullest) fullest = n, fullestRow = y;
    }
    std::array<int, 256> off{}, all{};
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const std::uint8_t v = c.at(x, y);
            if (v == 0) continue;
            ++all[v];
            if (y != fullestRow) ++off[v];
        }
    }
    int best = 0;
    for (int v = 1; v < 256; ++v) {
        if (off[v] > off[best] || (off[v] == off[best] && all[v] > all[best])) best = v;
    }
    return static_cast<std::uint8_t>(best);
}

}  // namespace

char32_t GlyphIndex::find(int cellHeight, const std::string& rows) {
    auto [entry, made] = byHeight_.try_emplace(cellHeight);
    auto& index = entry->second;
    if (made) {
        const GlyphTable& glyphs = glyphsForCell(cellHeight);
        const int top = (cellHeight - glyphs.height) / 2;
        auto add = [&](int ch, char32_t shown) {
            std::string key(static_cast<std::size_t>(cellHeight), '\0');
            for (int r = 0; r < glyphs.height; ++r) {
                if (top + r >= 0 && top + r < cellHeight)
                    key[static_cast<std::size_t>(top + r)] = static_cast<char>(
                        glyphs.rows[static_cast<std::size_t>(ch) * glyphs.height + r]);
            }
            index[key] = shown;
        };
        // Where glyphs look alike the lower code wins, and the printable
        // ASCII characters win over all: they are added last.
        for (int ch = 255; ch >= 1; --ch) add(ch, cp437ToUnicode[ch]);
        for (int ch = 126; ch >= 32; --ch) add(ch, static_cast<char32_t>(ch));
    }
    const auto found = index.find(rows);
    return found == index.end() ? 0 : found->second;
}

void buildTextFrame(const Graphics& g, const MouseDriver* pointer, GlyphIndex& glyphs,
                    TextFrame& out) {
    const VideoConfig& cfg = g.config;
    out.columns = g.graphicsOn ? cfg.textColumns : 0;
    out.rows = g.graphicsOn ? cfg.textRows : 0;
    out.cells.assign(static_cast<std::size_t>(out.columns) * out.rows, TextCell{});
    for (int i = 0; i < 16; ++i) out.rgb[i] = rgbOf(g.palette[paletteEntryOf(cfg, i) & 15]);
    if (out.columns == 0) return;
    const int w = cellWidth(cfg), h = cellHeight(cfg);
    const std::vector<std::uint8_t>& page = g.pages[g.visualPage];
    CellPixels cell;
    cell.width = w;
    cell.height = h;
    cell.p.resize(static_cast<std::size_t>(w) * h);
    std::string rows(static_cast<std::size_t>(h), '\0');
    for (int r = 0; r < out.rows; ++r) {
        for (int c = 0; c < out.columns; ++c) {
            bool any = false;
            int colour = -1;
            bool oneColour = true;
            for (int y = 0; y < h; ++y) {
                const std::uint8_t* line =
                    &page[static_cast<std::size_t>(r * h + y) * cfg.pixelWidth + c * w];
                unsigned bits = 0;
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t v = line[x];
                    cell.p[static_cast<std::size_t>(y) * w + x] = v;
                    if (v == 0) continue;
                    any = true;
                    if (colour < 0) colour = v;
                    if (v != colour) oneColour = false;
                    if (x < 8) bits |= 0x80u >> x;
                }
                rows[static_cast<std::size_t>(y)] = static_cast<char>(bits);
            }
            TextCell& t = out.cells[static_cast<std::size_t>(r) * out.columns + c];
            if (!any) continue;
            if (oneColour && w == 8) {
                if (const char32_t ch = glyphs.find(h, rows); ch != 0) {
                    t.ch = ch;
                    t.colour = static_cast<std::uint8_t>(colour);
                    continue;
                }
            }
            char32_t box = 0;
            t.ch = boxOf(cell, box) ? box : brailleOf(cell);
            t.colour = drawingColour(cell);
        }
    }
    if (pointer != nullptr && mousePointerVisible(*pointer)) {
        const int r = std::clamp(pointer->y / h, 0, out.rows - 1);
        const int c = std::clamp(pointer->x / w, 0, out.columns - 1);
        out.cells[static_cast<std::size_t>(r) * out.columns + c].inverse = true;
    }
}

std::string textOf(const TextFrame& frame) {
    std::string out;
    for (int r = 0; r < frame.rows; ++r) {
        std::string line;
        for (int c = 0; c < frame.columns; ++c) appendUtf8(line, frame.at(r, c).ch);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace platform
