// Mouse presses on the tree screen: on a node they act by the pointer mode,
// on the mode line they toggle the word under them or run its action.

#include <gtest/gtest.h>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::TempFolder;

// Screen pixels of fourTaxa's node 4 = (2 3) and of the COL word on the
// mode line (below the drawing, text columns 6-10); a press is its button
// word: 1 left, 2 right.
const std::string node4 = "<Mouse 26 93 ";
const std::string colWord = "<Mouse 60 450 ";

std::string treeAfter(const std::string& presses) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r =
        runArbrix(dir, presses + "k<Enter><F10>TSAVE out.tre<Enter>QUIT<Enter>", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string text = dir.read("out.tre");
    const std::size_t star = text.rfind("*\n");
    return star == std::string::npos ? text : text.substr(star + 2);
}

TEST(ArbrixMouse, PressesActByTheModeAndTheModeLine) {
    struct Case {
        const char* what;
        std::string presses;
        const char* tree;
    };
    const Case cases[] = {
        {"right press on COL lights it; a left press on a node collapses it",
         colWord + "2>" + node4 + "1>",                                                                        "(0(1 2 3;\n"},
        {"a left press on COL collapses the source",                          node4 + "0>s" + colWord + "1>",  "(0(1 2 3;\n"},
        {"a press away from every node does nothing",                         colWord + "2><Mouse 300 200 1>",
         "(0(1(2 3;\n"                                                                                                      },
        {"without a mode a press only picks",                                 node4 + "1>",                    "(0(1(2 3;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(treeAfter(c.presses), c.tree);
    }
}

TEST(ArbrixMouse, ThePressedWordIsLitOnTheModeLine) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir, colWord + "2>" + colWord + "2>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    const std::size_t lit = t.find(" Mov  COL  Sel ");
    ASSERT_NE(lit, std::string::npos) << t;
    EXPECT_NE(t.find(" Mov  Col  Sel ", lit), std::string::npos) << t;
}

TEST(ArbrixMouse, EitherButtonOnTheCharacterWordTogglesCharacterMode) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // -X- stands in text columns 21-25: pixels 160 to 200, borders excluded.
    const auto r = runArbrix(dir, "<A-c><Mouse 180 450 2><Mouse 180 450 1>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    const std::size_t lit = t.find(" Mov  COL  Sel  Frc  -X-  lst ");  // COL stays lit
    ASSERT_NE(lit, std::string::npos) << t;
    EXPECT_NE(t.find(" Mov  COL  Sel  Frc  -x-  lst ", lit), std::string::npos) << t;
}

}  // namespace
}  // namespace arbrix_e2e
