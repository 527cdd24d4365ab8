#include "base/text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Text, EqualsIgnoringCaseFoldsOnlyAsciiLetters) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {".ss",      ".SS",      true },
        {"Alt",      "aLT",      true },
        {"",         "",         true },
        {"PgDn",     "PgDnX",    false},
        {"[",        "{",        false}, // '[' + 32 is '{': only letters fold
        {"\x8e",     "\x84",     false}, // the code page's A and a umlaut stay apart
        {"Ctrl+Z",   "ctrl+z",   true },
        {"shift F1", "SHIFT_F1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal);
    }
}

}  // namespace
}  // namespace base
