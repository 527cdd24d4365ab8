/*
 * Tests the font register through command texts: first how fields, defaults and bad texts are
 * taken, then which ID is chosen for a size and orientation. Each test fills a register of its
 * own.
 */
#include "core/soft_fonts.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(SoftFonts, RegisterFieldsResetsAndErrors) {
    SoftFontRegister reg;
    EXPECT_EQ(registerFont(reg, "  a.sfp 2 12 1"), Error::none);
    EXPECT_EQ(reg.fonts[2].fileName, "a.sfp");
    EXPECT_EQ(reg.fonts[2].pointSize, 12);
    EXPECT_EQ(reg.fonts[2].orientation, 1);
    EXPECT_EQ(registerFont(reg, "b.sfp,5"), Error::none);
    EXPECT_EQ(reg.fonts[5].pointSize, 0);
    EXPECT_EQ(reg.fonts[5].orientation, 0);
    EXPECT_EQ(registerFont(reg, "c.sfp 6 8 7"), Error::none);
    EXPECT_EQ(reg.fonts[6].orientation, 1);  // above 1 counts as 1
    // 50 is one past the last ID, and "x" would read as 0 if a field without a number were let
    // through.
    for (const char* bad : {"", "alone.sfp", "d.sfp 50", "d.sfp -1", "d.sfp x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(registerFont(reg, bad), Error::softFont);
    }
    // Set by hand, because registering a font does not raise the count.
    reg.fonts[2].downloads = 3;
    EXPECT_EQ(registerFont(reg, "*"), Error::none);
    EXPECT_EQ(reg.fonts[2].downloads, 0);
    EXPECT_EQ(reg.fonts[2].fileName, "a.sfp");
}

TEST(SoftFonts, ChooseTheSmallestAtLeastTheSizeElseTheNearest) {
    SoftFontRegister reg;
    ASSERT_EQ(registerFont(reg, "f10 1 10"), Error::none);
    ASSERT_EQ(registerFont(reg, "f14 2 14"), Error::none);
    ASSERT_EQ(registerFont(reg, "g14 3 14"), Error::none);
    ASSERT_EQ(registerFont(reg, "land 4 12 1"), Error::none);
    ASSERT_EQ(registerFont(reg, "nosize 5"), Error::none);
    struct Case {
        int size, landscape, expected;
    };
    // The limit shows at 43 and 45: size 14 is 29 away from the first and still chosen, but 31
    // away from the second, which gives -1.
    const Case cases[] = {
        {9,  0, 1 },
        {10, 0, 1 },
        {11, 0, 2 },
        {15, 0, 2 },
        {43, 0, 2 },
        {45, 0, -1},
        {12, 1, 4 },
        {50, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(chooseSoftFont(reg, c.size, c.landscape), c.expected);
    }
}

}  // namespace
}  // namespace core
