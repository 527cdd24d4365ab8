/*
 * Turns the visible graphics page into a scaled frame of colour indices and finds which parts of
 * it differ from an earlier frame. The scale from fitFrame goes into buildShownFrame, which
 * resizes the page, resolves the palette and draws the pointer last. Because the pointer is
 * written into the same pixels, moving it shows up in changedRects like any other change.
 */
#include "platform/terminal/shown_frame.h"

#include <algorithm>

#include "platform/graphics/palette.h"

namespace platform {
namespace {

// The driver's arrow, 1 = outline, 2 = body, drawn from its hot spot (as the
// window draws it).
constexpr const char* pointerShape[] = {
    "1",       "11",       "121",       "1221",       "12221",    "122221",
    "1222221", "12222221", "122222221", "1222222221", "12221111", "1211221",
    "11 1221", "1   1221", "     1221", "      11",
};

// Drops the alpha byte, since a frame keeps its colours as 0xRRGGBB.
std::uint32_t rgbOf(const Rgb6& c) {
    return argbOf(c) & 0xFFFFFFu;
}

}  // namespace

// An empty page or room gives the default scale of 1/1. A 320x200 page in 1000x700 gets min(3, 3)
// = 3/1.
FrameFit fitFrame(int pageWidth, int pageHeight, int roomWidth, int roomHeight) {
    if (pageWidth <= 0 || pageHeight <= 0 || roomWidth <= 0 || roomHeight <= 0) return {};
    if (pageWidth <= roomWidth && pageHeight <= roomHeight)
        return {std::max(1, std::min(roomWidth / pageWidth, roomHeight / pageHeight)), 1};
    // Too large: the largest scale in steps of one part in eight that fits.
    for (int n = 7; n >= 1; --n) {
        // A 640x350 page in 500x300 fails at 7/8, being 560 wide, and fits at 6/8 as 480x262.
        if (pageWidth * n / 8 <= roomWidth && pageHeight * n / 8 <= roomHeight) return {n, 8};
    }
    // Reached when even one eighth is too large, so the shown frame can still exceed the room.
    return {1, 8};
}

void buildShownFrame(const Graphics& g, FrameFit fit, const MouseDriver* pointer, ShownFrame& out) {
    const VideoConfig& c = g.config;
    // Outside graphics mode the frame comes out 0 by 0, though its colours are still filled in.
    const int pageWidth = g.graphicsOn ? c.pixelWidth : 0;
    const int pageHeight = g.graphicsOn ? c.pixelHeight : 0;
    out.width = pageWidth * fit.numerator / fit.denominator;
    out.height = pageHeight * fit.numerator / fit.denominator;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    // Pixels keep the stored index; only this table follows the palette, so a palette change
    // alters rgb and not pixels.
    for (int i = 0; i < 16; ++i) out.rgb[i] = rgbOf(g.palette[paletteEntryOf(c, i) & 15]);
    out.rgb[pointerOutlineIndex] = 0x000000;
    out.rgb[pointerBodyIndex] = 0xFFFFFF;
    // An empty frame must leave before the page is touched.
    if (out.width == 0 || out.height == 0) return;
    const std::vector<std::uint8_t>& page = g.pages[g.visualPage];
    // Whole multiples repeat each pixel: at 3/1, shown columns 0 to 2 all read page column 0.
    if (fit.denominator == 1) {
        const int s = fit.numerator;
        for (int y = 0; y < out.height; ++y) {
            const std::uint8_t* src = &page[static_cast<std::size_t>(y / s) * pageWidth];
            std::uint8_t* dst = &out.pixels[static_cast<std::size_t>(y) * out.width];
            for (int x = 0; x < out.width; ++x) dst[x] = src[x / s];
        }
    } else {
        // Smaller: each shown pixel takes the first drawn (non-background)
        // pixel of the block it covers, so one-pixel lines survive.
        for (int y = 0; y < out.height; ++y) {
            // At 6/8, shown row 1 covers page row 1 only, while row 2 covers rows 2 and 3 (16 / 6
            // = 2, 24 / 6 = 4).
            const int y0 = y * fit.denominator / fit.numerator;
            const int y1 = std::max(y0 + 1, (y + 1) * fit.denominator / fit.numerator);
            for (int x = 0; x < out.width; ++x) {
                const int x0 = x * fit.denominator / fit.numerator;
                const int x1 = std::max(x0 + 1, (x + 1) * fit.denominator / fit.numerator);
                // Index 0 counts as background; both loops stop at the first other value, and an
                // empty block stays 0.
                std::uint8_t v = 0;
                for (int sy = y0; sy < y1 && sy < pageHeight && v == 0; ++sy)
                    for (int sx = x0; sx < x1 && sx < pageWidth && v == 0; ++sx)
                        v = page[static_cast<std::size_t>(sy) * pageWidth + sx];
                out.pixels[static_cast<std::size_t>(y) * out.width + x] = v;
            }
        }
    }
    if (pointer == nullptr || !mousePointerVisible(*pointer)) return;
    // The position is scaled with the page but the arrow is not, so it keeps its size at every
    // scale. At 6/8, x = 100 becomes 75.
    const int px = pointer->x * fit.numerator / fit.denominator;
    const int py = pointer->y * fit.numerator / fit.denominator;
    int row = 0;
    for (const char* line : pointerShape) {
        for (int col = 0; line[col] != '\0'; ++col) {
            const int x = px + col, y = py + row;
            // Clips the arrow at the frame's edges; spaces in the shape let the page show through.
            if (x < 0 || y < 0 || x >= out.width || y >= out.height || line[col] == ' ') continue;
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                line[col] == '1' ? pointerOutlineIndex : pointerBodyIndex;
        }
        ++row;
    }
}

// Compares indices only, so a change in rgb alone yields no rectangle, and two equal frames yield
// an empty list. Both cell sizes must be above 0, as they serve as loop step and divisor.
std::vector<PixelRect> changedRects(const ShownFrame& before, const ShownFrame& after,
                                    int cellWidth, int cellHeight) {
    std::vector<PixelRect> rects;
    // Frames of different sizes cannot be compared pixel by pixel, so the whole new frame is
    // returned.
    if (before.width != after.width || before.height != after.height) {
        rects.push_back({0, 0, after.width, after.height});
        return rects;
    }
    const int w = after.width;
    // Per band of one cell row: the first and last changed column.
    for (int top = 0; top < after.height; top += cellHeight) {
        const int bottom = std::min(top + cellHeight, after.height);
        int first = w, last = -1;
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* a = &before.pixels[static_cast<std::size_t>(y) * w];
            const std::uint8_t* b = &after.pixels[static_cast<std::size_t>(y) * w];
            int x = 0;
            while (x < w && a[x] == b[x]) ++x;
            if (x == w) continue;
            // Needs no lower bound: the row is known to differ at x, so the scan stops there at
            // the latest.
            int r = w - 1;
            while (a[r] == b[r]) --r;
            first = std::min(first, x);
            last = std::max(last, r);
        }
        if (last < 0) continue;
        // Rounds the left edge down to a cell, 37 to 32 with cells 8 wide. The right edge stays
        // exact, since only the corner must sit on the grid.
        first = first / cellWidth * cellWidth;
        PixelRect band{first, top, last - first + 1, bottom - top};
        // Joined to the band above when that one touches it and the union
        // wastes little.
        if (!rects.empty()) {
            PixelRect& prev = rects.back();
            if (prev.y + prev.height == top) {
                const int left = std::min(prev.x, band.x);
                const int right = std::max(prev.x + prev.width, band.x + band.width);
                const long joined = static_cast<long>(right - left) * (prev.height + band.height);
                const long apart = static_cast<long>(prev.width) * prev.height +
                                   static_cast<long>(band.width) * band.height;
                // Joins when the union is at most a quarter larger than the two areas. Two 80x16
                // bands offset by 8 give 2816 against 2560 and join; offset by 32 they give 3584
                // and stay apart.
                if (joined * 4 <= apart * 5) {
                    prev.x = left;
                    prev.width = right - left;
                    // The rectangle grows in place, so the next band is measured against the
                    // joined one.
                    prev.height += band.height;
                    continue;
                }
            }
        }
        rects.push_back(band);
    }
    return rects;
}

}  // namespace platform
