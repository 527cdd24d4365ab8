// The keys of the tree screen on the real program: picks, edits, modes and
// prompts, checked by the kept tree that TSAVE writes, the rows SELMATRIX
// writes for the selected nodes, and the status line in the transcript.

#include <gtest/gtest.h>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::count;
using e2e::TempFolder;

// Screen pixels of fourTaxa's nodes as the layout places them (drawing
// position + the view origin 1, 1): taxa 0-3, node 4 = (2 3), node 5 =
// (1 4), root 6. The magnet reaches 25 pixels across and 15 up or down.
const char* const at[] = {"<Mouse 22 46 0>",  "<Mouse 38 65 0>", "<Mouse 42 84 0>",
                          "<Mouse 46 103 0>", "<Mouse 26 93 0>", "<Mouse 26 79 0>",
                          "<Mouse 6 62 0>"};

// The current tree kept, then every kept tree written by TSAVE.
const std::string keepAndSave = "k<Enter><F10>TSAVE out.tre<Enter>QUIT<Enter>";
// The selected nodes' rows (answering no to saving the settings).
const std::string selectedRows = "<F10>SELMATRIX sel.ss<Enter>n<Enter>QUIT<Enter>";

// The last tree of a tree file: "(0(1(2 3" for the comb.
std::string lastTree(const TempFolder& dir) {
    std::string text = dir.read("out.tre");
    if (text.ends_with(";\n")) text.resize(text.size() - 2);
    const std::size_t star = text.rfind(" *\n");
    if (star != std::string::npos) return text.substr(star + 3);
    const std::size_t open = text.find('(');
    return open == std::string::npos ? text : text.substr(open);
}

// The taxa rows of a SELMATRIX file: the lines between the counts and ";".
std::string selectedNames(const TempFolder& dir) {
    const std::string text = dir.read("sel.ss");
    std::string names;
    std::size_t line = text.find("'3 ");
    if (line == std::string::npos) return text;
    for (line = text.find('\n', line) + 1; line < text.size() && text[line] != ';';
         line = text.find('\n', line) + 1)
        names += text[line];
    return names;
}

struct EditCase {
    const char* what;
    std::string data;
    std::string keys;
    const char* tree;
    const char* status;  // on the status line afterwards
};

TEST(ArbrixKeys, EditsByKeysGiveTheTreesTheyShould) {
    const std::string comb = fourTaxa();
    const std::string polytomy =
        "xread\n3 6\nA 000\nB 100\nC 110\nD 111\nE 011\nF 001\n;\n"
        "tread (0 1 (2 3) (4 5));\nproc /;\n";
    const EditCase cases[] = {
        {"s and d pick the source and destination; s on the destination does nothing", comb,
         std::string(at[0]) + "s" + at[3] + "dsm",                                                                          "(1(2(0 3",      "L=5 "},
        {"typed move",                                                                 comb,     "m0<Enter>3<Enter>",       "(1(2(0 3",      "L=5 "},
        {"move into its own subtree moves the destination out",                        comb,     "m5<Enter>3<Enter>",
         "(0(3(1 2",                                                                                                                         "L=5 "},
        {"move out of a polytomy",                                                     polytomy, "m0<Enter>7<Enter>",       "(1(4 5)(0(2 3", "L=6 "},
        {"collapse",                                                                   comb,     "c5<Enter>",               "(0 1(2 3",      "L=7 "},
        {"collapse answered * makes a bush",                                           comb,     "c*<Enter>",               "(0 1 2 3",      "L=7 "},
        {"reroot on a taxon",                                                          comb,     "<S-F10>3<Enter>",         "(3(2(0 1",      "L=7 "},
        {"unroot",                                                                     comb,     "u",                       "(0 1(2 3",      "L=7 "},
        {"BUSH command",                                                               comb,     "<F10>BUSH<Enter><Enter>", "(0 1 2 3",      "L=7 "},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("data.ss", c.data);
        const auto r = runArbrix(dir, c.keys + keepAndSave, {"data.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.out;
        EXPECT_EQ(lastTree(dir), c.tree);
        const std::string t = dir.read("transcript.txt");
        const std::size_t keep = t.rfind("ENTER NAME OF TREE");
        ASSERT_NE(keep, std::string::npos);
        EXPECT_TRUE(contains(t.substr(t.rfind("  L=", keep)), "  " + std::string(c.status)))
            << t.substr(t.rfind("  L=", keep), 60);
    }
}

TEST(ArbrixKeys, PicksToggleAndAClearedSourceIsAskedFor) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // s twice on taxon 0 clears it, so m asks; the empty answers move nothing
    // and ring the bell.
    const auto r =
        runArbrix(dir, std::string(at[0]) + "ssm<Enter><Enter>" + keepAndSave, {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_EQ(lastTree(dir), "(0(1(2 3");
    EXPECT_TRUE(
        contains(dir.read("transcript.txt"), "NODE TO MOVE:   -1  DESTINATION INTERNODE: "));
    EXPECT_EQ(count(r.out, "\a"), 1u);
}

TEST(ArbrixKeys, CtrlESwapsSiblingsOnlyAndRotationTurnsTheChildList) {
    // After the swap of taxa 2 and 3 the pointer at taxon 3's old row finds 2.
    struct Case {
        const char* what;
        std::string keys;
        const char* selected;
    };
    const Case cases[] = {
        {"siblings swap",                    std::string(at[2]) + "s" + at[3] + "d<C-e><Mouse 44 103 0>(", "C"},
        {"different parents: nothing moves",
         std::string(at[0]) + "s" + at[3] + "d<C-e><Mouse 44 103 0>(",                                     "D"},
 // Node 5's children (1 4) become (4 1): taxon 1 is drawn last.
        {"rotate",                           "<C-r>5<Enter><Mouse 38 103 0>(",                             "B"},
        {"rotate refuses a taxon",           "<C-r>2<Enter><Mouse 44 103 0>(",                             "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("data.ss", fourTaxa());
        const auto r = runArbrix(dir, c.keys + selectedRows, {"data.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.out;
        EXPECT_EQ(selectedNames(dir), c.selected);
    }
}

TEST(ArbrixKeys, ButtonsInListAndSelectModes) {
    // LST: Ins and Del both only move the highlight, so m asks for the
    // source and "c" answers with the current node, taxon 3.
    TempFolder lst;
    lst.write("data.ss", fourTaxa());
    auto r = runArbrix(lst,
                       "<A-l>" + std::string(at[0]) + "<Ins>" + at[3] +
                           "<Del><A-l>mc<Enter>1<Enter>" + keepAndSave,
                       {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(
        contains(lst.read("transcript.txt"), "NODE TO MOVE:  c 3  DESTINATION INTERNODE: 1"));
    EXPECT_EQ(lastTree(lst), "(0(2(1 3");

    // SEL: Ins selects, Del deselects.
    TempFolder sel;
    sel.write("data.ss", fourTaxa());
    r = runArbrix(
        sel,
        "<A-s>" + std::string(at[0]) + "<Ins>" + at[2] + "<Ins>" + at[0] + "<Del>" + selectedRows,
        {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_EQ(selectedNames(sel), "C");
}

TEST(ArbrixKeys, ThePlusKeyMovesTheHighlightOnly) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r =
        runArbrix(dir, std::string(at[3]) + "+mc<Enter>1<Enter>" + keepAndSave, {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_EQ(lastTree(dir), "(0(2(1 3");
}

TEST(ArbrixKeys, AnnotationWritesTypedTextOnTheScreenUntilCtrlQ) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // Right moves the cursor a cell; + steps the text colour; Ctrl-Q leaves,
    // and the keys after it are the tree screen's again.
    const auto r = runArbrix(dir, "<C-v>hi<Right>+yo<C-q><Shot note.png>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "hiyo"));
    const Shot note = readShot(dir, "note.png");
    EXPECT_FALSE(note.cellColours(1, 1).empty());
    EXPECT_TRUE(note.cellColours(1, 3).empty());
    ASSERT_FALSE(note.cellColours(1, 4).empty());
    EXPECT_NE(note.cellColours(1, 4).front(), note.cellColours(1, 1).front());
}

TEST(ArbrixKeys, AModeKeyLightsItsWordAndPutsOutTheOther) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir, "<A-m><A-c><A-c><A-x>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const std::string t = dir.read("transcript.txt");
    const std::string lines[] = {
        " MOV  Col  Sel  Frc  -x-  lst  > ",
        " Mov  COL  Sel  Frc  -x-  lst  > ",
        " Mov  Col  Sel  Frc  -x-  lst  > ",
        " Mov  Col  Sel  Frc  -X-  lst  > ",
    };
    std::size_t from = t.find(" Mov  Col  Sel  Frc  -x-  lst  > ");  // the first redraw
    ASSERT_NE(from, std::string::npos);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        from = t.find(line, from + 1);
        ASSERT_NE(from, std::string::npos);
    }
}

TEST(ArbrixKeys, CharacterModeWeightAndActivityChangeTheLengths) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // Character 0 takes 3 steps: weight 5 makes Lw 7 + 3 x 4 = 19; deactivated
    // it leaves L 4 (and Lw 4); active again, 7 and 19. 500, letters and an
    // out-of-range character are refused with the bell; "abc" at the x
    // prompt reads as character 0, as every unreadable number does.
    const auto r = runArbrix(dir,
                             "x0<Enter>/5<Enter>]<Shot off.png>[/500<Enter>/abc<Enter>xabc<Enter>"
                             "x9<Enter><F10>QUIT<Enter>",
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const std::string t = dir.read("transcript.txt");
    const std::size_t weighed = t.find("  L=7u[19w] STEPS=3u[15w] ci=66");
    ASSERT_NE(weighed, std::string::npos) << t;
    const std::size_t off = t.find("  L=4 STEPS=3u[15w]", weighed);
    ASSERT_NE(off, std::string::npos);
    EXPECT_NE(t.find("  L=7u[19w] STEPS=3u[15w]", off), std::string::npos);
    EXPECT_EQ(count(r.out, "\a"), 3u);                 // 500, abc, x 9
    EXPECT_NE(t.rfind("STEPS=2"), std::string::npos);  // x 9 shows the last character
}

TEST(ArbrixKeys, ForcingAndMirroringChangeTheCurrentCharactersStates) {
    // FRC in character mode: button 1 on node 5 steps its state of character
    // 0 from 2 past the highest to the lowest, 0, so the change 0>2 moves
    // down to node 4 and to taxon 1.
    TempFolder frc;
    frc.write("data.ss", fourTaxa());
    auto r = runArbrix(frc,
                       "<F10>LIST before.txt<Enter><Enter><A-f><A-x>" + std::string(at[5]) +
                           "<Ins><F10>LIST after.txt<Enter>QUIT<Enter>",
                       {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(contains(frc.read("before.txt"), "Node 5: ( B, C, D ) :  0:0>2"));
    EXPECT_TRUE(contains(frc.read("after.txt"), "Node 4: ( C, D ) :  0:0>2"));
    EXPECT_TRUE(contains(frc.read("after.txt"), "1. B:  0:0>2"));

    // Shift-F9 turns character 0 end for end in the matrix itself: 0 2 2 1
    // becomes 2 0 0 1.
    TempFolder mirror;
    mirror.write("data.ss", fourTaxa());
    r = runArbrix(mirror, "x0<Enter><S-F9><F10>SAVE m.ss<Enter>n<Enter>QUIT<Enter>", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(contains(mirror.read("m.ss"), "A 201\nB 010\nC 000\nD 111\n"));
}

TEST(ArbrixKeys, F7AndF8StepThroughTheKeptTreesAndStopAtTheEnds) {
    TempFolder dir;
    dir.write("data.ss",
              "xread\n3 4\nA 001\nB 210\nC 200\nD 111\n;\n"
              "tread (0 (1 (2 3)))*((0 1)(2 3))*((0 2)(1 3));\nproc /;\n");
    const auto r = runArbrix(dir, "<F7><F7><F7><F8><F8><F8>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const std::string t = dir.read("transcript.txt");
    std::size_t from = t.find("TREE 2 of 3");
    for (const char* status :
         {"L=7 CI=57 RI=0 C,T=3,4 TREE 1 of 3", "L=7 CI=57 RI=0 C,T=3,4 TREE 0 of 3", "TREE 0 of 3",
          "TREE 1 of 3", "L=6 CI=66 RI=33 C,T=3,4 TREE 2 of 3", "TREE 2 of 3"}) {
        SCOPED_TRACE(status);
        from = t.find(status, from + 1);
        ASSERT_NE(from, std::string::npos) << t;
    }
}

TEST(ArbrixKeys, TheTreeListFillsTwoColumnsAboveThePromptAndPagesOn) {
    // 59 trees: 23 to a column above the message row, 46 to a page; an empty
    // answer turns to the second page, whose number picks a tree.
    TempFolder dir;
    dir.write("autoarbx.arx", "MAXTREE 70;\n");
    dir.write("data.ss", fourTaxa());
    std::string keys;
    for (int i = 0; i < 58; ++i) keys += "k<Enter>";  // and the tree read
    const auto r = runArbrix(
        dir, keys + "g<Shot first.png><Enter><Shot second.png>58<Enter>g30<Enter>qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    const Shot first = readShot(dir, "first.png"), second = readShot(dir, "second.png");
    EXPECT_FALSE(first.cellColours(23, 1).empty());   // 22. last of the first column
    EXPECT_FALSE(first.cellColours(1, 41).empty());   // 23. heads the second
    EXPECT_FALSE(first.cellColours(23, 41).empty());  // 45.
    EXPECT_FALSE(second.cellColours(13, 1).empty());  // 58., the 13th of the second page
    EXPECT_TRUE(second.cellColours(14, 1).empty());
    EXPECT_TRUE(second.cellColours(1, 41).empty());
    const std::string t = dir.read("transcript.txt");
    for (const char* line :
         {"22. len=7", "23. len=7", "34. len=7", "45. len=7", "46. len=7", "58. len=7"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(contains(t, line));
    }
    EXPECT_TRUE(contains(t, "ENTER TREE NUMBER (0-58): 58"));
    EXPECT_TRUE(contains(t, "TREE 58 of 59"));
    // A number typed on the first page picks its tree at once.
    EXPECT_TRUE(contains(t, "ENTER TREE NUMBER (0-58): 30"));
    EXPECT_TRUE(contains(t, "TREE 30 of 59"));
}

TEST(ArbrixKeys, TheExitQuestionAnsweredNoGoesOn) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir, "qn<F10>TORVEK<Enter>", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_TRUE(contains(r.out, farewell("TORVEK SAYS: I'LL BE BACK", 0))) << r.out;
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "ARE YOU SURE YOU WANT TO EXIT? "));
}

TEST(ArbrixKeys, JunkAnswersChangeNothing) {
    struct Case {
        const char* what;
        const char* keys;
        std::size_t bells;
    };
    const Case cases[] = {
        {"collapse: letters, a taxon, nothing", "cx<Enter>c3<Enter>c<Enter>",         3},
        {"move: letters, the same node",        "mx<Enter>y<Enter>m5<Enter>5<Enter>", 2},
        {"reroot: letters, a number too big",   "<S-F10>x<Enter><S-F10>9<Enter>",     2},
        {"rotate: letters",                     "<C-r>x<Enter>",                      0},
        {"tree list: letters, out of range",    "gx<Enter>g-1<Enter>g1<Enter>",       3},
        {"weight outside character mode",       "/",                                  0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("data.ss", fourTaxa());
        const auto r = runArbrix(dir, c.keys + keepAndSave, {"data.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.out;
        EXPECT_EQ(lastTree(dir), "(0(1(2 3");
        EXPECT_EQ(count(r.out, "\a"), c.bells);
        EXPECT_TRUE(contains(dir.read("transcript.txt"), "  L=7 CI=57 RI=0 C,T=3,4 TREE 1 of 2"));
    }
}

}  // namespace
}  // namespace arbrix_e2e
