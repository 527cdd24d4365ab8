/*
 * Checks how definition texts are split, cut and refused, calling the two define functions on
 * plain vectors without a session.
 */
#include "nuxa/utils/macros.h"

#include <gtest/gtest.h>

namespace nuxa {
namespace {

TEST(Macros, CommandMacroTextIsANameAndAFile) {
    struct Case {
        std::string_view text;
        core::Error error;
        std::string name, file;
    };
    // The second row shows that only the first run of blanks divides: the file name keeps its
    // inner blank and loses the one at the end.
    const Case cases[] = {
        {"go run.nux",                                             core::Error::none,         "GO", "run.nux"},
        {"  Go   a b.nux ",                                        core::Error::none,         "GO", "a b.nux"},
        {"lonely",                                                 core::Error::macroNoBlank, "",   ""       },
        {"lonely   ",                                              core::Error::macroNoBlank, "",   ""       },
        {std::string_view("abcdefghijklmnopqrstuvwxyz01234567 f"), core::Error::none,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123",                                                          "f"      }, // the first 30 count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new list for each case, so that the limit of ten is never met and a refused text must
        // leave it empty.
        std::vector<CommandMacro> macros;
        EXPECT_EQ(define_command_macro(macros, c.text, false), c.error);
        if (c.error != core::Error::none) {
            EXPECT_TRUE(macros.empty());
            continue;
        }
        ASSERT_EQ(macros.size(), 1u);
        EXPECT_EQ(macros[0].name, c.name);
        EXPECT_EQ(macros[0].file, c.file);
    }
}

TEST(Macros, KeyMacroHotLetterIsTheFilesFirstCapitalElseItsFirstLetter) {
    std::vector<KeyMacro> macros;
    EXPECT_EQ(define_key_macro(macros, "one run.nux", true), KeyMacroResult::defined);
    EXPECT_EQ(define_key_macro(macros, "two myMacro.nux", false), KeyMacroResult::defined);
    // This refusal takes no place, so the long name below becomes entry 2.
    EXPECT_EQ(define_key_macro(macros, "three", false), KeyMacroResult::noFile);
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0].hotLetter, 'r');
    EXPECT_TRUE(macros[0].definedByDataFile);
    EXPECT_EQ(macros[1].hotLetter, 'm');
    EXPECT_EQ(macros[1].label, "two");
    // Longer than the 59 characters that are kept, so the stored name must be cut.
    const std::string longName(70, 'f');
    EXPECT_EQ(define_key_macro(macros, "long " + longName, false), KeyMacroResult::defined);
    EXPECT_EQ(macros[2].file.size(), 59u);
    EXPECT_EQ(define_key_macro(macros, "d d.nux", false), KeyMacroResult::defined);
    EXPECT_EQ(define_key_macro(macros, "e e.nux", false), KeyMacroResult::defined);
    // Five macros are stored by now: one, two, long, d and e. The text is valid, so only the full
    // list can refuse it.
    EXPECT_EQ(define_key_macro(macros, "f f.nux", false), KeyMacroResult::tooMany);
    EXPECT_EQ(macros.size(), 5u);
}

}  // namespace
}  // namespace nuxa
