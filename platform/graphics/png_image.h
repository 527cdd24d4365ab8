#pragma once
// Screenshots: the visual page as a PNG with the mode's colours as its
// palette, so that a test can read back the very colour indices.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"

namespace platform {

struct PngImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> indices;  // palette images only; else empty
    std::vector<std::uint32_t> rgb;     // 0xRRGGBB per pixel, always filled
};

// Writes the visual page; the file is replaced only once fully written.
[[nodiscard]] bool writeScreenshot(const Graphics& g, const std::string& path);
[[nodiscard]] bool readPng(const std::string& path, PngImage& image);

// The visual page in 0xAARRGGBB, as the window shows it.
void visualPageArgb(const Graphics& g, std::vector<std::uint32_t>& out);

}  // namespace platform
