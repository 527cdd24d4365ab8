#include "platform/graphics/palette.h"

namespace platform {

int colourIndex(const VideoConfig& mode, int colourNumber) {
    int c = colourNumber & 15;
    if (mode.colours == 2) return c == 0 ? 0 : 1;
    if (mode.colours == 4) {
        // black; cyan for blues, greens and cyans; magenta for reds and
        // browns; white for the greys, yellow and white.
        constexpr int family[16] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 1, 1, 1, 2, 2, 3, 3};
        return family[c];
    }
    return c;
}

int paletteEntryOf(const VideoConfig& mode, int index) {
    if (mode.colours == 2) return index == 0 ? 0 : 15;
    if (mode.colours == 4) {
        constexpr int entry[4] = {0, 11, 13, 15};
        return entry[index & 3];
    }
    return index & 15;
}

std::uint32_t argbOf(const Rgb6& c) {
    auto eight = [](std::uint8_t v) { return static_cast<std::uint32_t>((v & 63) * 255 / 63); };
    return 0xFF000000u | (eight(c.red) << 16) | (eight(c.green) << 8) | eight(c.blue);
}

}  // namespace platform
