/*
 * Checks the choice of a mode by name, the swapping of palette entries for a background colour,
 * and the colour index taken from a state set. No screen is set up, as these calls work on plain
 * values.
 */
#include <gtest/gtest.h>

#include "arbrix/display/colours.h"
#include "arbrix/display/display.h"

namespace arbrix {
namespace {

TEST(VideoMode, NamesChooseByTheirLeadingLettersAndOthersChangeNothing) {
    using platform::VideoMode;
    struct Case {
        const char* name;
        VideoMode expected;  // starting from CGA-COLOR
    };
    const Case cases[] = {
        {"V",         VideoMode::vga      },
        {"VGA",       VideoMode::vga      },
        {"ega",       VideoMode::ega      },
        {"E",         VideoMode::ega      },
        {"CGA-MONO",  VideoMode::cgaMono  },
        {"cga-mo",    VideoMode::cgaMono  },
        {"CGA-COLOR", VideoMode::cgaColour},
        {"CGA",       VideoMode::cgaColour},
        {"HERCULES",  VideoMode::cgaColour},
        {"",          VideoMode::cgaColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoMode mode = VideoMode::cgaColour;
        (void)chooseVideoMode(c.name, mode);
        EXPECT_EQ(mode, c.expected);
    }
    VideoMode mode = VideoMode::ega;
    // In the table a refused name and CGA-COLOR end alike; the return value tells them apart.
    EXPECT_FALSE(chooseVideoMode("CGA", mode));
}

// Each change first undoes the one before: choosing 2 after 9 puts entry 9 back before entries 0
// and 2 trade places, and choosing 0 leaves the standard palette.
TEST(Palette, BackgroundChangeSwapsWithEntryZeroAndRestoresTheLastChange) {
    Palettes p;
    const platform::Palette& standard = platform::defaultPalette;
    setBackgroundColour(p, 9);
    EXPECT_EQ(p.working[0], standard[9]);
    EXPECT_EQ(p.working[9], standard[0]);
    setBackgroundColour(p, 2);
    EXPECT_EQ(p.working[9], standard[9]);
    EXPECT_EQ(p.working[0], standard[2]);
    EXPECT_EQ(p.working[2], standard[0]);
    setBackgroundColour(p, 0);
    EXPECT_EQ(p.working, standard);
}

// A set with a single bit gives that bit's position, so 0b100 gives 2.
TEST(StateColour, MissingTiedOrPolymorphicSetsTakeTheMissingColour) {
    EXPECT_EQ(stateColourIndex(core::missingSet, false), missingStateColour);
    EXPECT_EQ(stateColourIndex(0b10, true), missingStateColour);
    EXPECT_EQ(stateColourIndex(0b110, false), missingStateColour);
    EXPECT_EQ(stateColourIndex(0b100, false), 2);
}

}  // namespace
}  // namespace arbrix
