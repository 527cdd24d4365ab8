#pragma once
// The graphics modes of the adapter (a VGA) and the configuration each reports.

#include <cstdint>
#include <string_view>

namespace platform {

enum class VideoMode { ega, vga, cgaMono, cgaColour };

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
};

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
