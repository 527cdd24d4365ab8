#pragma once
// The 16-entry palette of 6-bit red, green and blue, and how the colour
// numbers the programs use land in modes with fewer colours.

#include <array>
#include <cstdint>

#include "platform/graphics/video_modes.h"

namespace platform {

struct Rgb6 {
    std::uint8_t red = 0, green = 0, blue = 0;  // 0-63 each
    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

using Palette = std::array<Rgb6, 16>;

// The standard 16 colours: black, blue, green, cyan, red, magenta, brown,
// light grey, dark grey and the eight bright ones.
constexpr Palette defaultPalette = {
    {
     {0, 0, 0},
     {0, 0, 42},
     {0, 42, 0},
     {0, 42, 42},
     {42, 0, 0},
     {42, 0, 42},
     {42, 21, 0},
     {42, 42, 42},
     {21, 21, 21},
     {21, 21, 63},
     {21, 63, 21},
     {21, 63, 63},
     {63, 21, 21},
     {63, 21, 63},
     {63, 63, 21},
     {63, 63, 63},
     }
};

// The index a colour number 0-15 is stored as in `mode`. The two-colour mode
// shows every colour but 0 as the foreground; the four-colour mode keeps
// each colour's family (cyan, magenta or white), so that no colour the
// program draws in vanishes into the background.
int colourIndex(const VideoConfig& mode, int colourNumber);

// The palette entry that shows stored index `index` in `mode`.
int paletteEntryOf(const VideoConfig& mode, int index);

// 8-bit-per-channel form of a 6-bit colour.
std::uint32_t argbOf(const Rgb6& c);

}  // namespace platform
