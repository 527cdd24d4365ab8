// The SDL window on a real X display (a virtual one from xvfb-run): the demo
// draws, and a screenshot of the whole display taken from outside with
// ImageMagick shows its colours and text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/graphics/palette.h"
#include "platform/graphics/png_image.h"

namespace platform {
namespace {

bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(RealWindow, TheDemoShowsOnAnXDisplay) {
    for (const char* tool : {"xvfb-run", "import", "xdotool"}) {
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("real_window_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string own = (dir / "own.png").string(), root = (dir / "root.png").string();
    // The demo writes its own screenshot once its window shows the picture;
    // then the display is captured and a key ends the demo.
    const std::string script = std::string("'") + GRAPHICS_DEMO_EXE + "' EGA 20 '" + own +
                               "' & i=0; while [ ! -s '" + own +
                               "' ] && [ \\$i -lt 100 ]; do sleep 0.1; i=\\$((i+1)); done; "
                               "import -window root '" +
                               root + "'; xdotool key q; wait";
    const std::string command = "xvfb-run -a -s '-screen 0 1024x768x24' sh -c \"" + script + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    PngImage image;
    ASSERT_TRUE(readPng(root, image));
    EXPECT_EQ(image.width, 1024);
    std::set<std::uint32_t> seen(image.rgb.begin(), image.rgb.end());
    for (int c = 1; c < 16; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(seen.count(argbOf(defaultPalette[c]) & 0xFFFFFF)) << "colour bar missing";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace platform
