#pragma once
// For tests that read a screen of 8 x 8 cells back from its pixels: the
// text it shows wherever that stands, at any pixel row, in any column of
// cells. A cell is read as a character only when it holds exactly one
// printable glyph of the font, in one colour, and nothing else, so text
// drawn over anything, or anything drawn over text, is not read.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/glyphs.h"

namespace platform {

struct TextSeen {
    std::string text;
    int x = 0, y = 0;  // the top left pixel of its first cell
};

// Runs of such cells one after another along a pixel row; `pixels` holds
// `width` x `height` stored indices (0 the background).
inline std::vector<TextSeen> textAtAnyRow(const std::vector<std::uint8_t>& pixels, int width,
                                          int height) {
    constexpr int cell = 8;
    std::unordered_map<std::uint64_t, char> glyphOf;
    for (int ch = '!'; ch <= '~'; ++ch) {
        std::uint64_t key = 0;
        for (int r = 0; r < cell; ++r)
            key = key << 8 | glyphs8x8.rows[static_cast<std::size_t>(ch) * glyphs8x8.height + r];
        glyphOf.emplace(key, static_cast<char>(ch));
    }
    std::vector<TextSeen> seen;
    for (int y = 0; y + cell <= height; ++y) {
        TextSeen run;
        for (int column = 0; column * cell + cell <= width; ++column) {
            std::uint64_t key = 0;
            int colour = -1;
            bool oneColour = true;
            for (int r = 0; r < cell; ++r) {
                const std::uint8_t* line =
                    &pixels[static_cast<std::size_t>(y + r) * width + column * cell];
                unsigned bits = 0;
                for (int x = 0; x < cell; ++x) {
                    if (line[x] == 0) continue;
                    bits |= 0x80u >> x;
                    if (colour < 0) colour = line[x];
                    oneColour = oneColour && line[x] == colour;
                }
                key = key << 8 | bits;
            }
            const auto found = oneColour ? glyphOf.find(key) : glyphOf.end();
            if (found != glyphOf.end()) {
                if (run.text.empty()) run.x = column * cell, run.y = y;
                run.text += found->second;
                continue;
            }
            if (!run.text.empty()) seen.push_back(run);
            run.text.clear();
        }
        if (!run.text.empty()) seen.push_back(run);
    }
    return seen;
}

}  // namespace platform
