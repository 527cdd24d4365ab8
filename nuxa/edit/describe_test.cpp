/*
 * Checks the wording of descriptions, the choice of taxa, the waits between pages and the whole
 * operation with scripted keys. Most tests share the three-taxon matrix from moths, whose cells
 * cover named and unnamed states, an unknown and other signs. The helper described collects the
 * text through a sink without pauses; its result is compared with literal text first and then
 * serves as the expected content of the files that describe_taxa writes.
 */
#include "nuxa/edit/describe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "nuxa/edit/views_test_support.h"

namespace nuxa {
namespace {

using views_test::makeMatrix;
using views_test::Screen;

// Characters: 0 "wing_colour" with states "pale_brown" and (unnamed) 1 and
// "black"; 1 unnamed; 2 "antenna" with no state names.
core::DataMatrix moths() {
    core::DataMatrix m = makeMatrix({"Alpha", "Beta", "alpha2"}, {"0?1", "2-*", "1.0"});
    m.characters[0].name = "wing_colour";
    m.characters[0].stateNames[0] = "pale_brown";
    m.characters[0].stateNames[2] = "black";
    m.characters[2].name = "antenna";
    // Beta alone is selected, so "(" and "*" give different results in the tests below.
    m.taxonSelected[1] = 1;
    return m;
}

// A file that cannot be opened reads as empty text, so a comparison with a description fails
// instead of stopping the test.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Describe, StateTextsByCell) {
    core::DataMatrix m = moths();
    m.characters[2].lowestState = 1;  // state 0 lies outside antenna's states
    struct Case {
        int character;
        char cell;
        std::string expected;
    };
    // State 2 is in range for character 0 because Beta holds it. For character 2 the 0 gives
    // nothing, although alpha2 holds one, because the lowest state was raised to 1.
    const Case cases[] = {
        {0, '0', " pale brown"},
        {0, '1', " 1"         },
        {0, '2', " black"     },
        {0, '?', ""           },
        {0, '-', " unknown"   },
        {0, '*', ""           },
        {0, '.', ""           },
        {0, ' ', ""           },
        {2, '0', ""           },
        {2, '1', " 1"         },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.cell) + " in " + std::to_string(c.character));
        EXPECT_EQ(state_text(m, c.character, c.cell), c.expected);
    }
}

TEST(Describe, ADigitTypedAboveTheReadStatesIsStillDescribed) {
    core::DataMatrix m = moths();
    m.characters[2].highestState = 1;
    // The digit has to be in the matrix, not just passed as the cell: the column scan finds the 7
    // and lifts the recorded limit of 1.
    m.codes[0][2] = '7';
    EXPECT_EQ(state_text(m, 2, '7'), " 7");
}

TEST(Describe, LabelsShowBlanksForUnderscoresOrTheNumberWithVplus) {
    const core::DataMatrix m = moths();
    EXPECT_EQ(character_label(m, 0, 0), " wing colour");
    EXPECT_EQ(character_label(m, 1, 0), " c1");
    EXPECT_EQ(character_label(m, 1, 1), " c2");
}

TEST(Describe, ChosenTaxa) {
    const core::DataMatrix m = moths();
    EXPECT_EQ(chosen_taxa(m, "*"), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(chosen_taxa(m, "("), (std::vector<int>{1}));
    EXPECT_EQ(chosen_taxa(m, "Al"), (std::vector<int>{0}));  // case counts: not alpha2
    EXPECT_EQ(chosen_taxa(m, "Zeta"), (std::vector<int>{}));
}

// Also expects true from the writer, as a sink without a pause has nothing that could end it
// early.
std::string described(const core::DataMatrix& m, std::string_view which, bool list,
                      NumberOffsets offsets) {
    std::string text;
    DescriptionSink sink;
    sink.write = [&text](std::string_view t) { text += t; };
    EXPECT_TRUE(write_descriptions(m, chosen_taxa(m, which), list, offsets, sink));
    return text;
}

TEST(Describe, ParagraphAndListForms) {
    const core::DataMatrix m = moths();
    // The four blanks before "wing" are the paragraph's indent of three and the blank that starts
    // each label. A "?" adds no text, so Alpha's second character is just "c1".
    EXPECT_EQ(described(m, "*", false, {}),
              "DESCRIPTIONS OF SELECTED TERMINALS\n\n"
              "0. Alpha:\n\n    wing colour pale brown; c1; antenna 1\n\n"
              "1. Beta:\n\n    wing colour black; c1 unknown; antenna\n\n"
              "2. alpha2:\n\n    wing colour 1; c1; antenna 0\n\n");
    // The offset 10 turns Beta's index 1 into 11, while the list numbers stay 0 to 2.
    EXPECT_EQ(described(m, "(", true, {10, 100}),
              "DESCRIPTIONS OF SELECTED TERMINALS\n\n"
              "11. Beta:\n\n0.  wing colour black\n1.  c101 unknown\n2.  antenna\n\n");
    // The heading is written even when no taxon matches.
    EXPECT_EQ(described(m, "Zeta", false, {}), "DESCRIPTIONS OF SELECTED TERMINALS\n\n");
}

TEST(Describe, TheScreenWaitsAfter21CharactersAnd6TaxaAndAtTheEnd) {
    // 22 characters are one more than a page of the list form, so each taxon causes exactly one
    // wait inside its list.
    const core::DataMatrix m = makeMatrix({"A", "B", "C", "D", "E", "F", "G"},
                                          std::vector<std::string>(7, std::string(22, '0')));
    struct Case {
        bool list;
        int pauses;
    };
    // List: 7 taxa x one wait after character 21, one after the sixth taxon,
    // one at the end. Paragraph: the sixth taxon and the end.
    for (const Case c : {
             Case{true,  9},
             Case{false, 2}
    }) {
        int pauses = 0;
        DescriptionSink sink;
        sink.write = [](std::string_view) {};
        // Counts the call and returns true at once, so the writer runs to its end.
        sink.pause = [&pauses] { return ++pauses > 0; };
        EXPECT_TRUE(write_descriptions(m, chosen_taxa(m, "*"), c.list, {}, sink));
        EXPECT_EQ(pauses, c.pauses) << (c.list ? "list" : "paragraph");
    }
}

// Gives each test a folder of its own. The process id and the test's name are in the path, so
// tests running at the same time do not share files, and TearDown removes the folder with its
// contents.
struct DescribeFile : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("describe_test_" + std::to_string(::getpid()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string file(const char* name) const { return (folder / name).string(); }
};

TEST_F(DescribeFile, ToAFileThroughTheOverwriteQuestion) {
    const core::DataMatrix m = moths();
    const std::string out = file("out.txt");
    {
        Screen s(out + "<Enter>");
        describe_taxa(s.screen, m, "(", false, {});
        EXPECT_EQ(readFile(out), described(m, "(", false, {}));
        EXPECT_EQ(s.page.pendingBells, 0);
    }
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // describe_taxa looks for the file.
        std::ofstream(out) << "keep";
        Screen s(out + "<Enter>n<Enter>");
        describe_taxa(s.screen, m, "*", false, {});
        // The box was asked for at row 10, column 20, and its text starts one row down and two
        // columns in. The 19 cells read are "FILE " and the first 14 characters of the path.
        EXPECT_EQ(s.row(11, 22, 19), "FILE " + out.substr(0, 14));
        EXPECT_EQ(readFile(out), "keep");
        EXPECT_EQ(s.page.pendingBells, 1);
    }
    {
        Screen s(out + "<Enter>y<Enter>");
        describe_taxa(s.screen, m, "*", true, {});
        EXPECT_EQ(readFile(out), described(m, "*", true, {}));
    }
    {
        // The folder is missing, so the path does not exist and no overwrite question comes; one
        // Enter is enough for the script.
        Screen s(file("no/such/folder.txt") + "<Enter>");
        describe_taxa(s.screen, m, "*", true, {});
        EXPECT_EQ(s.page.pendingBells, 1);
    }
}

TEST(Describe, OnTheScreenAfterTheQuestion) {
    const core::DataMatrix m = moths();
    // The first Enter is the empty file name that chooses the screen, the second answers the wait
    // at the end. One taxon is too few for a page wait.
    Screen s("<Enter><Enter>");
    describe_taxa(s.screen, m, "(", false, {});
    // The heading starts at column 1, where the cursor was set; the lines after it start at column
    // 0 because they follow a line end.
    EXPECT_EQ(s.row(1, 1, 34), "DESCRIPTIONS OF SELECTED TERMINALS");
    EXPECT_EQ(s.row(3, 0, 8), "1. Beta:");
    EXPECT_EQ(s.row(5, 0, 42), "    wing colour black; c1 unknown; antenna");
}

}  // namespace
}  // namespace nuxa
