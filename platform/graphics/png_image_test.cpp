/*
 * Writes screenshots to a scratch folder, reads them back and compares them with the pages and
 * palette they came from. The cases cover the round trip in a 16-colour and a four-colour mode,
 * the choice of the visual page over the active one, and failures to write or read.
 */
#include "platform/graphics/png_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

std::string scratch(const std::string& name) {
    // The process id keeps test processes running at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("png_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(Screenshot, WriteThenReadGivesTheSameIndicesAndColours) {
    for (VideoMode mode : {VideoMode::ega, VideoMode::cgaColour}) {
        Graphics g;
        setVideoMode(g, mode);
        SCOPED_TRACE(g.config.name);
        for (int c = 0; c < 16; ++c) {
            setLineColour(g, c);
            // Sixteen bars, each 4 pixels wide: colour 15 covers columns 60 to 63.
            rectangle(g, Fill::filled, c * 4, 0, c * 4 + 3, 9);
        }
        std::string path = scratch(std::string(g.config.name) + ".png");
        ASSERT_TRUE(writeScreenshot(g, path));
        PngImage image;
        ASSERT_TRUE(readPng(path, image));
        ASSERT_EQ(image.width, g.config.pixelWidth);
        ASSERT_EQ(image.height, g.config.pixelHeight);
        EXPECT_EQ(image.indices, g.pages[0]);
        std::vector<std::uint32_t> argb;
        visualPageArgb(g, argb);
        // 97 shares no factor with the widths 640 and 320, so the samples drift across the
        // columns.
        for (std::size_t i = 0; i < argb.size(); i += 97) {
            ASSERT_EQ(image.rgb[i], argb[i] & 0xFFFFFF) << i;
        }
    }
}

TEST(Screenshot, ShowsTheVisualPageThroughThePalette) {
    Graphics g;
    setVideoMode(g, VideoMode::ega);
    ASSERT_TRUE(setActivePage(g, 1));
    setLineColour(g, 1);
    rectangle(g, Fill::filled, 0, 0, 0, 0);
    Palette p = defaultPalette;
    std::swap(p[0], p[1]);
    loadPalette(g, p);
    std::string path = scratch("pages.png");
    ASSERT_TRUE(writeScreenshot(g, path));
    PngImage image;
    ASSERT_TRUE(readPng(path, image));
    EXPECT_EQ(image.indices[0], 0) << "page 1 is not shown";
    // Entry 0 now holds the default blue of 42, and 42 * 255 / 63 = 170 = 0xAA.
    EXPECT_EQ(image.rgb[1], 0x0000AAu) << "index 0 shows the colour loaded for it";
    ASSERT_TRUE(setVisualPage(g, 1));
    ASSERT_TRUE(writeScreenshot(g, path));
    ASSERT_TRUE(readPng(path, image));
    EXPECT_EQ(image.indices[0], 1);
}

TEST(Screenshot, AFailedWriteLeavesNoFileBehind) {
    Graphics g;
    setVideoMode(g, VideoMode::ega);
    EXPECT_FALSE(writeScreenshot(g, "/nonexistent-folder/shot.png"));
    PngImage image;
    EXPECT_FALSE(readPng("/nonexistent-folder/shot.png", image));
    std::string notPng = scratch("not.png");
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // readPng opens it.
    std::ofstream(notPng) << "plain text";
    EXPECT_FALSE(readPng(notPng, image));
    EXPECT_EQ(image.width, 0);
}

}  // namespace
}  // namespace platform
