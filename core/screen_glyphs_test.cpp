#include "core/screen_glyphs.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(ScreenGlyphs, UnicodeNamesBecomeTheNearestCodePageGlyph) {
    struct Case {
        const char* in;
        const char* out;
    };
    // clang-format off
    const Case cases[] = {
        {"Homo sapiens", "Homo sapiens"},                      // ASCII as it is
        {"\u201C" "Crocodylus\u201D pigotti", "\"Crocodylus\" pigotti"},
        {"Ramsk\u00F6ld", "Ramsk\x94ld"},                      // in the code page
        {"S\u00E3o Paulo", "Sao Paulo"},                       // its letter without accent
        {"\u0141\u00F3d\u017A", "L\xA2" "dz"},
        {"\u4E2D", "?"},                                       // nothing near
        {"caf\xE9", "caf\xE9"},                                // a lone byte stays a byte
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(screenGlyphs(c.in), c.out);
    }
}

}  // namespace
}  // namespace core
