/*
 * Checks the session, tree file and tree matrix writers by the exact text they leave on disk. A
 * test builds a ReportFixture from taxon names, matrix rows and trees, queues the replies to the
 * prompts in the order they will be asked, and writes into a temporary folder. It then compares
 * the file, the messages, the screen text and the bells, and in places reads the file back.
 * Refusals and failed writes are covered too, with checks that no file appears or that the old one
 * is unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "arbrix/reports/report_test_support.h"
#include "arbrix/reports/session_writer.h"
#include "arbrix/reports/tree_text.h"
#include "core/settings_writer.h"

namespace arbrix {
namespace {

using testing::readWholeFile;
using testing::ReportFixture;
using testing::TempFolder;
using testing::topology;

// The trees of a tread section, each built again from its text.
std::vector<std::vector<std::vector<int>>> readTreeSection(std::string_view text, int ntax) {
    std::vector<std::vector<std::vector<int>>> parents;
    // The first quote followed by a blank closes the name, also for an empty name (tread '' ), and
    // the first ";" after it ends the section. The text must hold both.
    const std::size_t start = text.find("' ") + 2;
    const std::size_t end = text.find(';', start);
    std::string_view body = text.substr(start, end - start);
    while (!body.empty()) {
        const std::size_t star = body.find('*');
        Tree t;
        EXPECT_EQ(allocateTree(t, ntax), core::Error::none);
        // The writer stops right after the last taxon and leaves the closing brackets out, so
        // building from these tokens also shows that the shortened form can be read.
        EXPECT_EQ(buildTreeFromTokens(t, ntax, testing::treeTokens(body.substr(0, star))),
                  core::Error::none);
        parents.push_back(topology(t));
        // The last tree has no "*" after it, and the emptied body ends the loop.
        body = star == std::string_view::npos ? std::string_view() : body.substr(star + 1);
    }
    return parents;
}

// Writing recalls each kept tree in turn, so this guards both the text and what must survive it:
// the screen tree and the store's current entry.
TEST(TreeFile, WritesEveryKeptTreeAndLeavesTheScreenTreeAsItWas) {
    ReportFixture f({"A", "B", "C", "D", "E"}, {"0", "0", "1", "1", "1"},
                    {"((0 1)(2 3) 4)", "(0 (1 (2 (3 4))))", "(4 3 (2 1 0))"});
    // The section carries the name of entry 0 alone, so this is the name expected in the file.
    f.model.store.entries[0].name = "first tree";
    std::vector<std::vector<std::vector<int>>> stored;
    // Each tree's topology is noted before writing, as the reference for both the trees read back
    // and the screen tree afterwards.
    for (int i = 0; i < f.model.store.count; ++i) {
        ASSERT_TRUE(recallTree(f.model.store, f.model.tree, i));
        stored.push_back(topology(f.model.tree));
    }
    ASSERT_TRUE(recallTree(f.model.store, f.model.tree, 0));
    relayout(f.model, f.m);
    TempFolder dir;
    ASSERT_TRUE(writeTreeFile(f.rc(), f.io, dir.file("trees.tre")));
    const std::string text = readWholeFile(dir.file("trees.tre"));
    // The screen tree is kept tree 0, so it is not written twice.
    EXPECT_EQ(text, "tread 'first tree' (4(2 3)(0 1 *\n(0(1(2(3 4 *\n(3 4(0 1 2;\n");
    EXPECT_EQ(readTreeSection(text, 5), stored);
    // recallTree ran for entries 0 to 2 during the write, so the current entry has to be put back
    // to 0 afterwards.
    EXPECT_EQ(f.model.store.current, 0);
    EXPECT_EQ(f.recalls, 3);  // each kept tree took the screen's child order
    EXPECT_EQ(topology(f.model.tree), stored[0]);
    EXPECT_EQ(f.messages, std::vector<std::string>{"FILE " + dir.file("trees.tre") + " WRITTEN"});
}

// Whether the screen tree is added depends on its groups, not on its child order; the two halves
// of this test take one case each.
TEST(TreeFile, AScreenTreeNotKeptIsWrittenAfterTheKeptOnesAndStaysOnTheScreen) {
    ReportFixture f({"A", "B", "C", "D"}, {"0", "0", "1", "1"}, {"((0 1)(2 3))"});
    // The screen tree is the kept one with its child lists in another order,
    // which holds the same groups; then an edit that was not kept.
    ASSERT_TRUE(recallTree(f.model.store, f.model.tree, 0));
    relayout(f.model, f.m);
    // Exchanges the root's first two children directly in the child list. Groups are compared with
    // children sorted by their lowest taxon, so either order gives "((0 1 )(2 3 ))" and the tree
    // counts as kept.
    std::swap(f.model.tree.childList[f.model.tree.firstChild[f.model.tree.root]],
              f.model.tree.childList[f.model.tree.firstChild[f.model.tree.root] + 1]);
    TempFolder dir;
    ASSERT_TRUE(writeTreeFile(f.rc(), f.io, dir.file("same.tre")));
    // One tree only, written from the kept copy and in its order, not in the swapped order of the
    // screen.
    EXPECT_EQ(readWholeFile(dir.file("same.tre")), "tread 'tree' ((2 3)(0 1;\n");

    Tree edited;
    ASSERT_EQ(allocateTree(edited, 4), core::Error::none);
    ASSERT_EQ(buildTreeFromTokens(edited, 4, testing::treeTokens("(0 (1 (2 3)))")),
              core::Error::none);
    // This tree holds the group of 1, 2 and 3, which the kept tree lacks: "(0 (1 (2 3 )))" against
    // "((0 1 )(2 3 ))". It is therefore written as a second tree.
    f.model.tree = edited;
    relayout(f.model, f.m);
    // A copy, not a reference, so that a change made by the write would show in the comparison
    // below.
    const auto before = f.model.tree.parent;
    const int length = f.model.score.length;
    ASSERT_TRUE(writeTreeFile(f.rc(), f.io, dir.file("edited.tre")));
    EXPECT_EQ(readWholeFile(dir.file("edited.tre")), "tread 'tree' ((2 3)(0 1 *\n(0(1(2 3;\n");
    EXPECT_EQ(f.model.tree.parent, before);
    EXPECT_EQ(f.model.score.length, length);
    EXPECT_EQ(f.model.store.count, 1);  // written, not kept
}

TEST(TreeFile, RefusesAnEmptyStoreOrNameAndReportsAFileNotWritten) {
    TempFolder dir;
    {
        // Nothing kept and no tree at all.
        ReportFixture f({"A", "B", "C"}, {"0", "0", "1"}, {});
        // A fixture without kept trees still has a tree on its screen, and that alone would be
        // enough to write. Both must be gone for the refusal.
        f.model.tree = Tree{};
        EXPECT_FALSE(writeTreeFile(f.rc(), f.io, dir.file("t.tre")));
        EXPECT_EQ(f.messages, std::vector<std::string>{"FAIL: NO TREES IN FILE"});
        EXPECT_EQ(f.bells, 1);
    }
    ReportFixture f({"A", "B", "C"}, {"0", "0", "1"}, {"((0 1) 2)"});
    EXPECT_FALSE(writeTreeFile(f.rc(), f.io, ""));
    EXPECT_EQ(f.messages, std::vector<std::string>{"FAIL: TSAVE NEED NAME"});
    f.messages.clear();
    // The folder "missing" is never made, so opening fails and the message carries the system's
    // reason.
    EXPECT_FALSE(writeTreeFile(f.rc(), f.io, dir.file("missing/t.tre")));
    EXPECT_EQ(f.messages, std::vector<std::string>{"NOT: " + dir.file("missing/t.tre") +
                                                   ": NO SUCH FILE OR DIRECTORY"});
    // The messages were cleared in between but the bells were not: one for the empty name, one for
    // the file that could not be opened.
    EXPECT_EQ(f.bells, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.tre")));
}

TEST(SessionTail, SettingsReplaceTheOldBlocksButKeepTheirNames) {
    core::Settings s;
    core::resetSettings(s, core::Flavour::tree);
    // One block with a settings line and both kinds of name line, between two lines outside it.
    // With settings saved, "NAKED 1;" goes, the names move into the new block, and "notes" and
    // "more" come together ahead of it.
    const std::string tail = "notes\n$\nNAKED 1;\ncn {0 leg;\n{1 wing;\n$\nmore\n";
    EXPECT_EQ(sessionTail(tail, false, s), tail);
    EXPECT_EQ(sessionTail(tail, true, s),
              "notes\nmore\n$\n" +
                  core::settingsLines(s, core::Flavour::tree, core::LinesFor::dataFile) +
                  "cn {0 leg;\n{1 wing;\n$\n");
    // An empty tail still gets a settings block, with no blank line before its "$".
    EXPECT_EQ(
        sessionTail("", true, s),
        "$\n" + core::settingsLines(s, core::Flavour::tree, core::LinesFor::dataFile) + "$\n");
}

TEST(Session, WritesMatrixCodesTreesAndTail) {
    // Taxon 0 has a cell of two states and a missing one, the cases where the written row can
    // differ from the one read.
    ReportFixture f({"Alpha one", "B", "Cc"}, {"0[12]?", "110", "001"}, {"((0 1) 2)"});
    f.m.characters[0].nonadditive = 1;
    f.m.characters[2].weight = 2;
    f.recompute();
    f.tail = "$\nNAKED 1;\n$\n";
    f.editedNames = {"{1 wing_colour red blue;"};
    TempFolder dir;
    // Names are padded to the nine characters of the longest, with its blank as an underscore, and
    // [12] goes out as 1. Only the weight of character 2 and the nonadditive character 0 are
    // listed, since a ".ss" name is read with characters additive by default.
    const std::string head =
        "xread\n'* THIS FILE SAVED FROM ARBRIX SESSION USING FILE data.ss\n'3 3\n"
        "Alpha_one 01?\n"
        "B         110\n"
        "Cc        001\n"
        ";\ncc /2 2;\ncc - 0;\n"
        "tread 'tree' (2(0 1;\n"
        "proc /;\n";
    struct Case {
        // Replies in the order asked: the Hennig86 question, saving the settings, adding the
        // edited names.
        std::deque<std::string> answers;
        // What follows "proc /;" in the file. With both accepted there are two "$" blocks in a
        // row, the settings and then the edited names; with both refused the old tail stands
        // unchanged.
        std::string rest;
        std::vector<std::string> messages;
    };
    // The polymorphic cell of taxon 0 goes into a Hennig86 file by its
    // lowest state once the user has answered n to the question before.
    const char* written = "FILE (the path) WRITTEN";
    // clang-format off
    const Case cases[] = {
        {{"n", "y", "y"},
         "$\n" + core::settingsLines(f.settings, core::Flavour::tree, core::LinesFor::dataFile) +
             "$\n$\n{1 wing_colour red blue;\n$\n", {"SAVING FILE .... PLEASE WAIT", "TO PROC /; ....NOW SAVE CURRENT ARBRIX ENV. IN FILE?",
          "CHARACTER NAMES HAVE BEEN EDITED: ADD NEW NAMES TO FILE?", written}},
        {{"n", "n", "n"},
         "$\nNAKED 1;\n$\n",                           {"SAVING FILE .... PLEASE WAIT", "TO PROC /; ....NOW SAVE CURRENT ARBRIX ENV. IN FILE?",
          "O.K., FINE ---- OLD arbrix parameters RESTORED",
          "CHARACTER NAMES HAVE BEEN EDITED: ADD NEW NAMES TO FILE?",
          "O.K., FINE ---- new names NOT ADDED TO FILE", written}                                     },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers[1]);
        f.messages.clear();
        f.answers = c.answers;
        // Each case writes a file of its own name, so no question about overwriting comes in and
        // shifts the queued replies.
        const std::string path = dir.file("out" + c.answers[1] + ".ss");
        ASSERT_TRUE(writeSession(f.rc(), f.io, path, false));
        EXPECT_EQ(readWholeFile(path), head + c.rest);
        std::vector<std::string> said = c.messages;
        std::replace(said.begin(), said.end(), std::string(written), "FILE " + path + " WRITTEN");
        // The note on what Hennig86's forms changed comes last, after the file is reported as
        // written.
        said.push_back(path + " SAVED IN HENNIG86'S FORMS: 1 POLYMORPHIC CELL AS ITS LOWEST STATE");
        EXPECT_EQ(f.messages, said);
    }
}

// A .ss name, read by Hennig86's rules, of a matrix with a polymorphic
// cell and a state above 9: asked first, and each answer writes a file that
// reads back by the rules of its name, or nothing. The tree matrices that
// retain the characters ask the same.
TEST(Session, AHennig86NameAsksBeforeItDropsCells) {
    ReportFixture f({"A", "B", "C", "D"}, {"0[12]1", "110", "001", "011"}, {"((0 1) (2 3))"});
    // Taxon B gets state 11 in its last character, written as the letter B, so its row reads "11B"
    // where letters are allowed.
    core::setStateCell(f.m, 1, 2, core::stateBit[11]);
    // The cell was set by hand, so the highest state is raised by hand too: appendStateCount goes
    // by this field and not by the cells.
    f.m.characters[2].highestState = 11;
    f.recompute();
    struct Case {
        const char* answer;
        const char* written;  // the file that is there afterwards, or none
        const char* rowA;
        const char* rowB;
    };
    // "y" changes the name to x.tnt, where brackets and letters stay. "n" keeps x.ss, with [12] as
    // its lowest state 1 and state 11 as "?". An empty reply gives up the save.
    const Case cases[] = {
        {"y", "x.tnt", "A 0[12]1\n", "B 11B\n"},
        {"n", "x.ss",  "A 011\n",    "B 11?\n"},
        {"",  nullptr, nullptr,      nullptr  },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TempFolder dir;
        f.screen.clear();
        // The second reply answers the settings question, which is reached only when a file is
        // being written.
        f.answers = {c.answer, "n"};
        EXPECT_EQ(writeSession(f.rc(), f.io, dir.file("x.ss"), false), c.written != nullptr);
        EXPECT_NE(f.screen.find("x.ss IS READ BY HENNIG86'S RULES, WHICH CANNOT READ 1 POLYMORPHIC "
                                "CELL AND 1 STATE ABOVE 9 (LETTERS): n SAVES"),
                  std::string::npos)
            << f.screen;
        EXPECT_NE(f.screen.find("SAVE AS " + dir.file("x.tnt") + " INSTEAD? (y or n)"),
                  std::string::npos);
        // Counting the files shows that "y" leaves nothing under the .ss name beside the .tnt
        // file, and that giving up leaves nothing at all.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path))
            ++files;
        if (c.written == nullptr) {
            EXPECT_EQ(files, 0u);
            EXPECT_EQ(f.messages.back(), "NOT");
            continue;
        }
        EXPECT_EQ(files, 1u);
        const std::string path = dir.file(c.written);
        const std::string text = readWholeFile(path);
        EXPECT_NE(text.find(c.rowA), std::string::npos) << text;
        EXPECT_NE(text.find(c.rowB), std::string::npos) << text;
        core::Reader r;
        core::DataMatrix back;
        // The path is passed along because the name decides by which rules the text is read.
        EXPECT_EQ(core::readDataText(r, back, text, path).returnCode(), 0) << text;
        EXPECT_EQ(back.ntax, 4);
    }
    // TRCMATRIX keeps the characters' cells: the same question.
    TempFolder dir;
    f.screen.clear();
    f.answers = {""};
    // Retaining characters puts every taxon among the rows to be checked, which is what brings the
    // question up here.
    EXPECT_FALSE(writeTreeMatrix(f.rc(), f.io, dir.file("tr.ss"), f.m.nchar, false));
    EXPECT_NE(f.screen.find("SAVE AS " + dir.file("tr.tnt") + " INSTEAD? (y or n)"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("tr.ss")));
}

TEST(Session, ASavedSessionKeepsItsOutgroupBeforeItsTrees) {
    ReportFixture f({"A", "B", "C", "D", "E"}, {"0", "0", "1", "1", "1"}, {"((0 1)(2 3) 4)"});
    // Taxa 0, 1, 2 and 4 with 2 as the prime one. The run from 0 stops at 1 because 2 is written
    // apart, 3 is not in the outgroup, and 4 stands alone: "/2 0.1 4".
    f.m.outgroup[0] = f.m.outgroup[1] = f.m.outgroup[2] = f.m.outgroup[4] = 1;
    f.m.primeOutgroup = 2;
    TempFolder dir;
    f.answers = {"n"};
    ASSERT_TRUE(writeSession(f.rc(), f.io, dir.file("s.ss"), false));
    const std::string text = readWholeFile(dir.file("s.ss"));
    // The match reaches from the end of the codes to "tread", so it fixes the place of the
    // outgroup line as well as its text.
    EXPECT_NE(text.find(";\noutgroup /2 0.1 4;\ntread "), std::string::npos) << text;
    // A selection's matrix numbers its rows afresh: no outgroup there.
    f.model.selected.assign(f.model.selected.size(), 0);
    // Taxon 3 becomes row 1 of this file, so an outgroup written with the session's numbers would
    // point at other rows.
    f.model.selected[0] = f.model.selected[3] = 1;
    ASSERT_TRUE(writeSession(f.rc(), f.io, dir.file("sel.ss"), true));
    EXPECT_EQ(readWholeFile(dir.file("sel.ss")).find("outgroup"), std::string::npos);
}

TEST(Session, WithoutANameSaveWritesOverTheDataFileAfterAsking) {
    ReportFixture f({"A", "B", "C"}, {"1", "1", "0"}, {});
    TempFolder dir;
    // An empty path falls back on this name, so it has to lie inside the temporary folder.
    f.dataFileName = dir.file("data.ss");
    testing::writeWholeFile(f.dataFileName, "old data\n");
    f.answers = {"n"};
    EXPECT_FALSE(writeSession(f.rc(), f.io, "", false));
    EXPECT_EQ(readWholeFile(f.dataFileName), "old data\n");
    // The screen holds this question alone: the refusal ends the save before the settings are
    // asked about.
    EXPECT_EQ(f.screen, "FILE " + f.dataFileName + " EXISTS: write over? (y or n)");
    EXPECT_EQ(f.messages, std::vector<std::string>{"NOT"});

    f.answers = {"y"};
    ASSERT_TRUE(writeSession(f.rc(), f.io, "", false));
    EXPECT_TRUE(readWholeFile(f.dataFileName).starts_with("xread\n"));
    // No kept tree: the comb on the screen is the one tree written.
    EXPECT_NE(readWholeFile(f.dataFileName).find(";\ntread '' (0(1 2;\nproc /;"), std::string::npos)
        << readWholeFile(f.dataFileName);

    // SELMATRIX needs a name.
    f.messages.clear();
    // Without a path a selection returns at once, with no message, so that it cannot replace the
    // whole data file with a few rows.
    EXPECT_FALSE(writeSession(f.rc(), f.io, "", true));
    EXPECT_TRUE(f.messages.empty());
}

// Single writes are not checked as they are made; finishReportFile reports the failure at the end,
// and until then the old file must stay in place.
TEST(Session, AFullDiskLeavesTheOldFileByteForByte) {
    ReportFixture f({"A", "B", "C"}, {"1", "1", "0"}, {"((0 1) 2)"});
    TempFolder dir;
    const std::string path = dir.file("data.ss");
    const std::string old = "xread\n1 3\nA 1\nB 1\nC 0\n;\nproc /;\n";
    // The limits stop the save at different depths: at the very start, inside the title, and after
    // the trees, in the settings.
    for (std::size_t failAfter : {std::size_t{0}, std::size_t{30}, std::size_t{120}}) {
        SCOPED_TRACE(failAfter);
        testing::writeWholeFile(path, old);
        f.messages.clear();
        // The first reply allows overwriting, the second saves the settings, which makes the text
        // long enough to pass the largest limit.
        f.answers = {"y", "y"};
        f.io.fileOptions.failAfterBytes = failAfter;
        EXPECT_FALSE(writeSession(f.rc(), f.io, path, false));
        EXPECT_EQ(readWholeFile(path), old);
        EXPECT_EQ(f.messages.back(), "NOT: " + path + ": NO SPACE LEFT ON DEVICE");
    }
    // One entry in the folder means that the failed saves left no partial file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Session, SelectedNodesBecomeRowsWithTheirAssignedStates) {
    ReportFixture f({"A", "B", "C"}, {"1", "1", "0"}, {"((0 1) 2)"});
    // A taxon and an internal node: the taxon's row takes its name, the other is called "node3"
    // and shows the state assigned to it, here 1 as in both its taxa.
    f.model.selected[1] = 1;
    f.model.selected[3] = 1;
    f.model.selected[4] = 1;  // the root is never a row
    TempFolder dir;
    ASSERT_TRUE(writeSession(f.rc(), f.io, dir.file("sel.ss"), true));
    // "1 2" counts one character and two rows. No tread section follows, since the trees' taxon
    // numbers would not fit these rows.
    EXPECT_TRUE(readWholeFile(dir.file("sel.ss"))
                    .starts_with("xread\n'* THIS FILE SAVED FROM ARBRIX SESSION USING FILE "
                                 "data.ss\n'1 2\nB 1\nnode3 1\n;\nproc /;\n"))
        << readWholeFile(dir.file("sel.ss"));
}

TEST(TreeMatrix, GroupsOfTheCurrentTreeAsColumns) {
    TempFolder dir;
    {
        ReportFixture f({"A", "B", "C"}, {"1", "1", "0"}, {});
        // A bush has no internal node below the root, so there are no group columns; with nothing
        // retained either, the rows are bare names under "0 3".
        makeBush(f.model.tree);
        relayout(f.model, f.m);
        ASSERT_TRUE(writeTreeMatrix(f.rc(), f.io, dir.file("bush.ss"), 0, false));
        EXPECT_EQ(readWholeFile(dir.file("bush.ss")),
                  "xread\n'ARBRIX tree matrix, 12/22/26\n0 chars retained from orig. matrix'\n"
                  "0 3\n\nA \nB \nC \n;\nproc /;\n");
    }
    // Node 3 groups A and Bee, so the group column reads 1, 1, 0. The missing cell of C stays "?"
    // in the retained column, but its group cell is a plain 0.
    ReportFixture f({"A", "Bee", "C"}, {"1", "1", "?"}, {"((0 1) 2)"});
    f.m.characters[0].nonadditive = 1;
    ASSERT_TRUE(writeTreeMatrix(f.rc(), f.io, dir.file("tr.ss"), 1, false));
    // "2 3" is one retained character plus one group. The code line covers the retained character
    // and there is no weight line, as the matrix is not constrained.
    EXPECT_EQ(readWholeFile(dir.file("tr.ss")),
              "xread\n'ARBRIX tree matrix, 12/22/26\n1 chars retained from orig. matrix'\n"
              "2 3\n\nA   11\nBee 11\nC   ?0\n;\ncc - 0;\n\nproc /;\n");
    EXPECT_EQ(f.messages, std::vector<std::string>{"FILE " + dir.file("tr.ss") + " WRITTEN"});
}

TEST(TreeMatrix, ConstrainedKeepsTheSelectedNodesWeighted100) {
    // Ten characters, 0 to 9, are retained, so the first group column is character 10.
    const std::vector<std::string> rows(5, "0123456789");
    TempFolder dir;
    struct Case {
        std::vector<int> selected;
        const char* weightLine;
        const char* columns;  // of taxon A
    };
    // Two groups give a range that ends at 10 + 2 - 1 = 11; a single group is written as one
    // number, not as "10.10". Taxon A lies below both nodes, hence a 1 in each column.
    const Case cases[] = {
        {{5, 7}, "\ncc /100 10.11;", "11"},
        {{7},    "\ncc /100 10;",    "1" },
    };
    for (const Case& c : cases) {
        ReportFixture f({"A", "B", "C", "D", "E"}, rows, {"((((0 1) 2) 3) 4)"});
        for (int node : c.selected) f.model.selected[static_cast<std::size_t>(node)] = 1;
        // Named by the number of nodes selected, so the cases write cons2.ss and cons1.ss and
        // neither meets an existing file.
        const std::string path = dir.file("cons" + std::to_string(c.selected.size()) + ".ss");
        ASSERT_TRUE(writeTreeMatrix(f.rc(), f.io, path, 10, true));
        const std::string text = readWholeFile(path);
        SCOPED_TRACE(text);
        EXPECT_TRUE(text.starts_with(
            "xread\n'Constrained ARBRIX tree matrix, 12/22/26\n10 chars "
            "retained from orig. matrix'\n" +
            std::to_string(10 + c.selected.size()) + " 5\n\nA 0123456789" + c.columns + "\n"));
        EXPECT_TRUE(text.ends_with(std::string(";\n") + c.weightLine + "\nproc /;\n"));
        std::string listing;
        for (int node : c.selected) listing += "node " + std::to_string(node) + " selected\n";
        EXPECT_EQ(f.screen, listing);
        EXPECT_EQ(f.messages, (std::vector<std::string>{"HIT ANY KEY TO CONTINUE: ",
                                                        "FILE " + path + " WRITTEN"}));
        // The listing waits for one key before the file is written.
        EXPECT_EQ(f.keyReads, 1);
    }
    // Columns of nodes 5 (A, B) and 7 (A to D) for every taxon.
    ReportFixture f({"A", "B", "C", "D", "E"}, rows, {"((((0 1) 2) 3) 4)"});
    f.model.selected[5] = f.model.selected[7] = 1;
    f.up = false;  // before the screen is up: no listing, no wait
    ASSERT_TRUE(writeTreeMatrix(f.rc(), f.io, dir.file("cons.ss"), 10, true));
    const std::string text = readWholeFile(dir.file("cons.ss"));
    // The columns follow node order: C and D lie below node 7 but not node 5, so their rows end in
    // 01, and E, below neither, ends in 00.
    for (const char* row : {"\nA 012345678911\n", "\nB 012345678911\n", "\nC 012345678901\n",
                            "\nD 012345678901\n", "\nE 012345678900\n"}) {
        EXPECT_NE(text.find(row), std::string::npos) << row;
    }
    EXPECT_EQ(f.screen, "");
    EXPECT_EQ(f.keyReads, 0);
}

TEST(TreeMatrix, NothingSelectedOrNoFileIsReported) {
    TempFolder dir;
    ReportFixture f({"A", "B", "C"}, {"1", "1", "0"}, {"((0 1) 2)"});
    EXPECT_FALSE(writeTreeMatrix(f.rc(), f.io, dir.file("c.ss"), 1, true));
    // The only message: an empty selection returns before the wait for a key and before a file is
    // opened.
    EXPECT_EQ(f.messages, std::vector<std::string>{"NO NODES SELECTED!"});
    EXPECT_EQ(f.bells, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.ss")));
    f.messages.clear();
    // Without the constraint no selection is needed, so the call gets as far as opening the file
    // and fails on the folder that does not exist.
    EXPECT_FALSE(writeTreeMatrix(f.rc(), f.io, dir.file("none/c.ss"), 0, false));
    EXPECT_EQ(f.messages, std::vector<std::string>{"NOT: " + dir.file("none/c.ss") +
                                                   ": NO SUCH FILE OR DIRECTORY"});
}

}  // namespace
}  // namespace arbrix
