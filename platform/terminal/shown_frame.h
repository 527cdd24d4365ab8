#pragma once
// The picture a terminal presenter sends: the visual page as colour
// indices, scaled to the room the terminal has, with the mouse driver's
// pointer over it in two colours of its own.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/input/mouse_driver.h"

namespace platform {

// Indices 0-15 are the mode's stored indices; the pointer has two more.
constexpr int pointerOutlineIndex = 16;
constexpr int pointerBodyIndex = 17;
constexpr int shownColours = 18;

struct ShownFrame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;               // row by row
    std::array<std::uint32_t, shownColours> rgb{};  // 0xRRGGBB of each index
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A rectangle of the frame, in its pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// How the visual page is fitted into `roomWidth` x `roomHeight` pixels:
// whole multiples when it fits more than once, as it is when it fits, and
// made smaller (every line kept) only when it does not fit at all.
struct FrameFit {
    int numerator = 1, denominator = 1;  // shown size = page size * n / d
};
FrameFit fitFrame(int pageWidth, int pageHeight, int roomWidth, int roomHeight);

// The visual page of `g` as shown: scaled by `fit`, and the pointer drawn
// when `pointer` is given and visible.
void buildShownFrame(const Graphics& g, FrameFit fit, const MouseDriver* pointer, ShownFrame& out);

// The rows of changed pixels between two frames of the same size, as
// rectangles whose left edge and top edge fall on the grid of `cellWidth` x
// `cellHeight` (so each can be placed at a terminal cell). Rows of cells
// with changes close together are joined into one rectangle.
std::vector<PixelRect> changedRects(const ShownFrame& before, const ShownFrame& after,
                                    int cellWidth, int cellHeight);

}  // namespace platform
