#pragma once
// The graphics modes of the adapter (a VGA) and the configuration each reports.

#include <cstdint>
#include <string_view>

namespace platform {

// `window` is a mode of our own: the size of the window (or of the
// terminal, in pixels) it is shown in, in text cells of 8 x 8 pixels.
enum class VideoMode { ega, vga, cgaMono, cgaColour, window };

struct VideoConfig {
    VideoMode mode = VideoMode::ega;
    std::string_view name;  // as the GMODE command names it
    int pixelWidth = 0, pixelHeight = 0;
    int textColumns = 0, textRows = 0;
    int colours = 0;  // distinct colour indices on screen
    int pages = 0;    // video pages that can be drawn on and shown
};

// In the order of VideoMode.
constexpr VideoConfig videoModes[] = {
  // mode                  name         width height cols rows colours pages
    {VideoMode::ega,       "EGA",       640, 350, 80, 25, 16, 2},
    {VideoMode::vga,       "VGA",       640, 480, 80, 25, 16, 1},
    {VideoMode::cgaMono,   "CGA-MONO",  640, 200, 80, 25, 2,  1},
    {VideoMode::cgaColour, "CGA-COLOR", 320, 200, 40, 25, 4,  1},
    {VideoMode::window,    "WINDOW",    640, 480, 80, 60, 16, 1},
};

// The window mode for a room of `width` x `height` pixels: as many whole
// 8 x 8 cells as fit, at least 40 columns by 25 rows (the picture is then
// made smaller to fit); the fixed size above when the room is not known.
constexpr int windowCellSize = 8;
constexpr VideoConfig windowVideoConfig(int width, int height) {
    VideoConfig c = videoModes[static_cast<int>(VideoMode::window)];
    if (width <= 0 || height <= 0) return c;
    c.textColumns = width / windowCellSize < 40 ? 40 : width / windowCellSize;
    c.textRows = height / windowCellSize < 25 ? 25 : height / windowCellSize;
    // Past 16,000 pixels a side nothing a screen shows needs more.
    if (c.textColumns > 2000) c.textColumns = 2000;
    if (c.textRows > 2000) c.textRows = 2000;
    c.pixelWidth = c.textColumns * windowCellSize;
    c.pixelHeight = c.textRows * windowCellSize;
    return c;
}

constexpr const VideoConfig& videoConfig(VideoMode mode) {
    return videoModes[static_cast<int>(mode)];
}

// Pixel rows of one text cell: the mode's height over its 25 rows.
constexpr int cellHeight(const VideoConfig& c) {
    return c.pixelHeight / c.textRows;
}
constexpr int cellWidth(const VideoConfig& c) {
    return c.pixelWidth / c.textColumns;
}

}  // namespace platform
