/*
 * Draws lines, boxes, ellipses and copied images into pages of one byte per pixel, held in the
 * Graphics passed in. Shapes shift their coordinates by the view origin, turn the line colour into
 * the mode's stored index once, and send their pixels through plot, which clips and applies the
 * write mode. The count in changes rises once per operation, not per pixel, so a presenter can
 * compare it with the count it last showed. setVideoMode has to come first: until it sizes the
 * pages, drawing leaves no pixel.
 */
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

std::vector<std::uint8_t>& active(Graphics& g) {
    return g.pages[g.activePage];
}

// Writes one screen pixel in the current write mode; clipped.
void plot(Graphics& g, int x, int y, int index) {
    const VideoConfig& c = g.config;
    // With the text screen on, pages is empty, so graphicsOn has to be tested before active
    // indexes it.
    if (!g.graphicsOn || x < 0 || y < 0 || x >= c.pixelWidth || y >= c.pixelHeight) return;
    std::uint8_t& p = active(g)[static_cast<std::size_t>(y) * c.pixelWidth + x];
    p = g.writeMode == WriteMode::exclusiveOr ? static_cast<std::uint8_t>(p ^ index)
                                              : static_cast<std::uint8_t>(index);
}

// The pattern is fixed to the screen, not to the shape, so neighbouring fills join without a seam.
// Masking with 7 picks the row and the bit: x = 9 gives 9 & 7 = 1 and tests 0x80 >> 1 = 0x40.
bool maskAllows(const FillMask& mask, int x, int y) {
    return (mask[static_cast<unsigned>(y) & 7] & (0x80 >> (static_cast<unsigned>(x) & 7))) != 0;
}

// A horizontal run of screen pixels through the fill mask; clipped.
void fillSpan(Graphics& g, int y, int x1, int x2, int index) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, g.config.pixelWidth - 1);
    for (int x = x1; x <= x2; ++x) {
        if (maskAllows(g.fillMask, x, y)) plot(g, x, y, index);
    }
}

void order(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

// A box given by two corners in drawing coordinates, as screen pixels with
// the first corner top left.
void toScreenBox(const Graphics& g, int& x1, int& y1, int& x2, int& y2) {
    order(x1, x2);
    order(y1, y2);
    x1 += g.originX, x2 += g.originX, y1 += g.originY, y2 += g.originY;
}

}  // namespace

void setVideoMode(Graphics& g, VideoMode mode) {
    // The page size and the text window below come from config, so it is set first. Window mode
    // reads roomWidth and roomHeight, which must be filled in beforehand.
    g.config = mode == VideoMode::window ? windowVideoConfig(g.roomWidth, g.roomHeight)
                                         : videoConfig(mode);
    g.graphicsOn = true;
    std::size_t size = static_cast<std::size_t>(g.config.pixelWidth) * g.config.pixelHeight;
    g.pages.assign(static_cast<std::size_t>(g.config.pages), std::vector<std::uint8_t>(size, 0));
    g.activePage = g.visualPage = 0;
    g.lineColour = g.textColour = 15;
    g.fillMask = solidMask;
    g.writeMode = WriteMode::replace;
    g.originX = g.originY = 0;
    g.penX = g.penY = 0;
    g.window = {1, 1, g.config.textRows, g.config.textColumns};
    g.textRow = g.textColumn = 1;
    g.textCursorShown = true;
    // The count goes on rising across modes instead of starting again, so a presenter does not
    // take the new screen for the one it last showed.
    ++g.changes;
}

void restoreTextMode(Graphics& g) {
    g.graphicsOn = false;
    // With no pages left, setActivePage and setVisualPage refuse every number and pixelAt gives 0.
    g.pages.clear();
    g.activePage = g.visualPage = 0;
    ++g.changes;
}

const VideoConfig& videoConfiguration(const Graphics& g) {
    return g.config;
}

bool setActivePage(Graphics& g, int page) {
    if (page < 0 || page >= static_cast<int>(g.pages.size())) return false;
    // changes stays as it is: choosing where to draw alters nothing on view, unlike setVisualPage.
    g.activePage = page;
    return true;
}

bool setVisualPage(Graphics& g, int page) {
    if (page < 0 || page >= static_cast<int>(g.pages.size())) return false;
    g.visualPage = page;
    ++g.changes;
    return true;
}

void loadPalette(Graphics& g, const Palette& palette) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Only the low six bits count, so 64 wraps to 0 instead of stopping at 63.
        g.palette[i] = {static_cast<std::uint8_t>(palette[i].red & 63),
                        static_cast<std::uint8_t>(palette[i].green & 63),
                        static_cast<std::uint8_t>(palette[i].blue & 63)};
    }
    ++g.changes;
}

void setLineColour(Graphics& g, int colourNumber) {
    g.lineColour = colourNumber & 15;
}
void setTextColour(Graphics& g, int colourNumber) {
    g.textColour = colourNumber & 15;
}
void setFillMask(Graphics& g, const FillMask& mask) {
    g.fillMask = mask;
}
void setWriteMode(Graphics& g, WriteMode mode) {
    g.writeMode = mode;
}

void setViewOrigin(Graphics& g, int x, int y) {
    g.originX = x;
    g.originY = y;
}

void moveTo(Graphics& g, int x, int y) {
    g.penX = x;
    g.penY = y;
}

void lineTo(Graphics& g, int x, int y) {
    int index = colourIndex(g.config, g.lineColour);
    int x0 = g.penX + g.originX, y0 = g.penY + g.originY;
    int x1 = x + g.originX, y1 = y + g.originY;
    // Bresenham: every pixel once, so an exclusive-or line drawn twice is gone.
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // err weighs the steps in x and y. From 2, 3 to 8, 6: dx = 6, dy = -3, err = 3, so e2 = 6
    // passes both tests and the next pixel is 3, 4; then err = 6 and e2 = 12 moves x alone, to 4,
    // 4.
    int err = dx + dy;
    for (;;) {
        plot(g, x0, y0, index);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    g.penX = x;
    g.penY = y;
    ++g.changes;
}

void rectangle(Graphics& g, Fill fill, int x1, int y1, int x2, int y2) {
    toScreenBox(g, x1, y1, x2, y2);
    int index = colourIndex(g.config, g.lineColour);
    if (fill == Fill::filled) {
        for (int y = std::max(y1, 0); y <= std::min(y2, g.config.pixelHeight - 1); ++y) {
            fillSpan(g, y, x1, x2, index);
        }
    } else {
        // Each edge pixel once, corners included, for exclusive-or.
        for (int x = x1; x <= x2; ++x) plot(g, x, y1, index);
        // In a box one row high the bottom edge is the top edge, and drawing it again would undo
        // it in exclusive-or.
        if (y2 > y1) {
            for (int x = x1; x <= x2; ++x) plot(g, x, y2, index);
        }
        for (int y = y1 + 1; y < y2; ++y) {
            plot(g, x1, y, index);
            if (x2 > x1) plot(g, x2, y, index);
        }
    }
    ++g.changes;
}

void ellipse(Graphics& g, Fill fill, int x1, int y1, int x2, int y2) {
    toScreenBox(g, x1, y1, x2, y2);
    int index = colourIndex(g.config, g.lineColour);
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    // The extra half reaches to the outer edges of the border pixels and keeps b above 0 for a box
    // one row high. For 100 to 108, cx = 104 and a = 4.5, so the middle row runs from ceil(99.5) =
    // 100 to floor(108.5) = 108.
    const double a = (x2 - x1) / 2.0 + 0.5, b = (y2 - y1) / 2.0 + 0.5;
    // The half-width of the ellipse's run on row y; -1 when the row misses it.
    auto halfSpan = [&](int y) -> double {
        if (y < y1 || y > y2) return -1;
        double t = (y - cy) / b;
        double s = 1 - t * t;
        return s < 0 ? -1 : a * std::sqrt(s);
    };
    auto inside = [&](int x, int y) {
        double h = halfSpan(y);
        return h >= 0 && std::abs(x - cx) <= h;
    };
    // Only the rows and columns on the screen are visited.
    for (int y = std::max(y1, 0); y <= std::min(y2, g.config.pixelHeight - 1); ++y) {
        double h = halfSpan(y);
        if (h < 0) continue;
        int left = std::max(static_cast<int>(std::ceil(cx - h)), 0);
        int right = std::min(static_cast<int>(std::floor(cx + h)), g.config.pixelWidth - 1);
        if (fill == Fill::filled) {
            fillSpan(g, y, left, right, index);
            continue;
        }
        // The outline: pixels of the ellipse with a neighbour outside it.
        for (int x = left; x <= right; ++x) {
            // Neighbours are judged by the ellipse, not by the screen, so a cut-off shape gets no
            // false line along the screen's edge.
            if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)) {
                plot(g, x, y, index);
            }
        }
    }
    ++g.changes;
}

std::size_t imageSize(int x1, int y1, int x2, int y2) {
    std::size_t w = static_cast<std::size_t>(std::abs(x2 - x1)) + 1;
    std::size_t h = static_cast<std::size_t>(std::abs(y2 - y1)) + 1;
    return 4 + w * h;
}

bool captureImage(const Graphics& g, int x1, int y1, int x2, int y2, Image& image) {
    order(x1, x2);
    order(y1, y2);
    // Emptied before the size check, so that a refused capture leaves no old picture behind; the
    // pixels are gathered in result and moved over at the end.
    image = Image{};
    Image result;
    result.width = x2 - x1 + 1;
    result.height = y2 - y1 + 1;
    std::size_t count = static_cast<std::size_t>(result.width) * result.height;
    if (count > (std::size_t{1} << 26)) return false;
    result.pixels.resize(count);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            result.pixels[static_cast<std::size_t>(y) * result.width + x] =
                static_cast<std::uint8_t>(
                    pixelAt(g, g.activePage, x1 + x + g.originX, y1 + y + g.originY));
        }
    }
    image = std::move(result);
    return true;
}

void pasteImage(Graphics& g, int x, int y, const Image& image, WriteMode mode) {
    WriteMode saved = g.writeMode;
    // plot takes its mode from g, so the caller's mode is set aside and put back afterwards.
    // Replace writes index 0 as well, while exclusive-or with 0 leaves a pixel as it was.
    g.writeMode = mode;
    for (int row = 0; row < image.height; ++row) {
        for (int col = 0; col < image.width; ++col) {
            plot(g, x + col + g.originX, y + row + g.originY,
                 image.pixels[static_cast<std::size_t>(row) * image.width + col]);
        }
    }
    g.writeMode = saved;
    ++g.changes;
}

void clearScreen(Graphics& g) {
    // Clears the hidden pages too; pen, colours and text position stay.
    for (auto& page : g.pages) std::fill(page.begin(), page.end(), 0);
    ++g.changes;
}

void showTextCursor(Graphics& g, bool shown) {
    g.textCursorShown = shown;
}

int pixelAt(const Graphics& g, int page, int x, int y) {
    const VideoConfig& c = g.config;
    if (page < 0 || page >= static_cast<int>(g.pages.size()) || x < 0 || y < 0 ||
        x >= c.pixelWidth || y >= c.pixelHeight) {
        return 0;
    }
    return g.pages[page][static_cast<std::size_t>(y) * c.pixelWidth + x];
}

}  // namespace platform
