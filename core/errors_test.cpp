/*
 * Checks that errorText gives a text for each number from 0 to 17 in both flavours, and none for
 * two numbers past the table.
 */
#include "core/errors.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Errors, EveryNumberBelow18HasItsTextInBothPrograms) {
    for (int n = 0; n < 18; ++n) {
        SCOPED_TRACE(n);
        // Number 9 passes because errorText answers it ahead of its blank table entry.
        EXPECT_FALSE(errorText(static_cast<Error>(n), Flavour::tree).empty());
        EXPECT_FALSE(errorText(static_cast<Error>(n), Flavour::editor).empty());
    }
    EXPECT_EQ(errorText(Error::noXread, Flavour::tree), "NO XREAD, NO ARBRIX");
    EXPECT_EQ(errorText(Error::noXread, Flavour::editor), "NO XREAD, NO NUXA");
    EXPECT_EQ(errorText(Error::scopeOutOfBounds, Flavour::tree), "SCOPE OUT OF BOUNDS");
    EXPECT_TRUE(errorText(Error::cnamesWithoutMatrix, Flavour::tree).empty());
    EXPECT_TRUE(errorText(Error::cnamesBadEntry, Flavour::editor).empty());
}

}  // namespace
}  // namespace core
