// The later dialect: bracketed cells, blanks between cells, interleaved
// blocks, letter states, and the commands of that dialect around the matrix.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/reader/reader.h"
#include "core/reader/reader_test_support.h"

namespace core {
namespace {

constexpr Flavour bothFlavours[] = {Flavour::tree, Flavour::editor};

// The states of a tree-program cell written as the dialect writes them:
// "0", "[01]", "?".
std::string cellOf(const DataMatrix& m, int t, int c) {
    if (m.form == CellForm::codes) {
        const char code = m.codes[t][c];
        if (isBracketCode(code)) return std::string(bracketText(m, code));
        return std::string(1, code);
    }
    std::uint32_t set = m.wideStates ? wideCell(m, t, c) : stateCell(m, t, c);
    if (!m.wideStates && set == missingSet) return "?";
    if (set == wideMissingSet) return "?";
    std::string states;
    for (int s = 0; s < 32; ++s)
        if (set & (1u << s)) states.push_back(stateCharacter(s));
    return states.size() == 1 ? states : "[" + states + "]";
}

std::string rowOf(const DataMatrix& m, int t) {
    std::string row;
    for (int c = 0; c < m.nchar; ++c) row += cellOf(m, t, c);
    return row;
}

TEST(Dialect, RowFormsReadAsTheirCells) {
    struct Case {
        const char* what;
        const char* rows;        // the text after the counts
        const char* treeRow0;    // taxon 0 as the tree program holds it
        const char* editorRow0;  // as the editor holds it
    };
    const Case cases[] = {
        {"brackets",                       "a 0[01]11\nb 0000\n",       "0[01]11",    "0[01]11"   },
        {"brackets, any order and braces", "a [21]{01}00\nb 0000\n",    "[12][01]00", "[21]{01}00"},
        {"blanks between cells",           "a 0 1 ? 1\nb 0000\n",       "01?1",       "01?1"      },
        {"tabs and glued brackets",        "a\t1[01][01]\t1\nb 0000\n", "1[01][01]1", "1[01][01]1"},
    };
    for (const Case& c : cases) {
        for (Flavour f : bothFlavours) {
            SCOPED_TRACE(std::string(c.what) + (f == Flavour::tree ? " tree" : " editor"));
            RecordingReader rr(f);
            const std::string text = std::string("xread 4 2\n") + c.rows + ";\n";
            ASSERT_EQ(rr.readAs(text, "m.tnt").returnCode(), 0) << rr.reader.lastMessage;
            EXPECT_EQ(rowOf(rr.matrix, 0), f == Flavour::tree ? c.treeRow0 : c.editorRow0);
        }
    }
}

TEST(Dialect, HennigFilesKeepTheStrictRules) {
    // In a .ss file a "[" is passed over, so «0[01]1» is four cells 0, 0, 1, 1.
    RecordingReader rr(Flavour::tree);
    ASSERT_EQ(rr.readAs("xread 4 2\na 0[01]1\nb 0000\n;\n", "m.ss").returnCode(), 0);
    EXPECT_EQ(rowOf(rr.matrix, 0), "0011");
    EXPECT_EQ(rr.matrix.characters[0].nonadditive, 0);
    // A letter is NON-DATA there.
    RecordingReader letters(Flavour::tree);
    EXPECT_EQ(letters.readAs("nstates num 12;\nxread 2 2\na 0A\nb 00\n;\n", "m.ss").returnCode(),
              3);
}

TEST(Dialect, AdditivityByTheFileNameAndTheOverrides) {
    struct Case {
        const char* name;
        ReadChoice nonadditive;
        int expected;  // character 0's flag; character 1 is "cc +" in the file
    };
    const Case cases[] = {
        {"m.tnt", ReadChoice::byName, 1},
        {"M.TNT", ReadChoice::byName, 1},
        {"m.ss",  ReadChoice::byName, 0},
        {"m.dat", ReadChoice::byName, 0},
        {"m.tnt", ReadChoice::off,    0},
        {"m.ss",  ReadChoice::on,     1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.nonadditive)));
        RecordingReader rr(Flavour::tree);
        rr.reader.nonadditiveChoice = c.nonadditive;
        ASSERT_EQ(rr.readAs("xread 2 2\na 01\nb 10\n;\ncc + 1;\n", c.name).returnCode(), 0);
        EXPECT_EQ(rr.matrix.characters[0].nonadditive, c.expected);
        EXPECT_EQ(rr.matrix.characters[1].nonadditive, 0);
        EXPECT_EQ(rr.reader.rules.nonadditive, c.expected == 1);
    }
    // The dialect can be asked for in a .ss file and refused in a .tnt one.
    RecordingReader asked(Flavour::tree);
    asked.reader.dialectChoice = ReadChoice::on;
    ASSERT_EQ(asked.readAs("xread 2 2\na [01]1\nb 10\n;\n", "m.ss").returnCode(), 0);
    EXPECT_EQ(rowOf(asked.matrix, 0), "[01]1");
    RecordingReader refused(Flavour::tree);
    refused.reader.dialectChoice = ReadChoice::off;
    EXPECT_EQ(refused.readAs("xread 2 2\na [01]1\nb 10\n;\n", "m.tnt").returnCode(), 4);
}

TEST(Dialect, InterleavedBlocksMatchRowsByName) {
    const std::string text =
        "xread 5 3\n&[num]\nalpha 01\nbeta  10\ngamma 11\n"
        "&[num]\ngamma 1[01]0\nalpha 000\n;\n";
    for (Flavour f : bothFlavours) {
        SCOPED_TRACE(f == Flavour::tree ? "tree" : "editor");
        RecordingReader rr(f);
        ASSERT_EQ(rr.readAs(text, "m.tnt").returnCode(), 0) << rr.reader.lastMessage;
        EXPECT_EQ(rowOf(rr.matrix, 0), "01000");
        EXPECT_EQ(rowOf(rr.matrix, 1), "10???");  // left out of the second block
        EXPECT_EQ(rowOf(rr.matrix, 2), "111[01]0");
        EXPECT_EQ(rr.matrix.totalMissing, 3);
        ASSERT_EQ(rr.notices.size(), 1u);
        EXPECT_NE(rr.notices[0].find("beta"), std::string::npos);
    }
}

TEST(Dialect, ErrorsNameTheTaxonAndTheLine) {
    struct Case {
        const char* what;
        const char* text;
        int code;
        const char* inLocation;  // a piece of the line after the message
    };
    // clang-format off
    const Case cases[] = {
        {"unknown taxon in a block",
         "xread 4 2\n&[num]\na 01\nb 10\n&[num]\nc 11\n;\n", 14, "LINE 6, KEYWORD xread: TAXON c OF BLOCK 2 IS NOT"},
        {"taxon twice in a block", "xread 4 2\n&[num]\na 01\nb 10\n&[num]\na 11\na 11\n;\n", 14,
         "TWICE"},
        {"row of another width", "xread 4 2\n&[num]\na 01\nb 1\n&[num]\na 11\nb 11\n;\n", 14,
         "TAXON b"},
        {"widths do not add up", "xread 5 2\n&[num]\na 01\nb 10\n&[num]\na 11\nb 11\n;\n", 14,
         "4 CHARACTERS, 5"},
        {"letter without nstates", "xread 2 2\na 0A\nb 00\n;\n", 14, "TAXON a: STATE 'A'"},
        {"state above 31", "nstates num 32;\nxread 2 2\na 0W\nb 00\n;\n", 14, "'W' IS NO STATE"},
        {"nstates above 32", "nstates num 40;\nxread 2 2\na 00\nb 00\n;\n", 14, "KEYWORD nstates"},
        {"bracket not closed", "xread 2 2\na 0[01\nb 00\n;\n", 14, "NOT CLOSED"},
        {"block row without cells", "xread 2 2\n&[num]\na\nb 10\n;\n", 14, "HAS NO CELLS"},
        {"short row before the semicolon", "xread 3 2\na 000\nb 00;\n", 4, "LINE 3, TAXON b"},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (Flavour f : bothFlavours) {
            SCOPED_TRACE(std::string(c.what) + (f == Flavour::tree ? " tree" : " editor"));
            RecordingReader rr(f);
            EXPECT_EQ(rr.readAs(c.text, "m.tnt").returnCode(), c.code);
            EXPECT_FALSE(rr.reader.lastMessage.empty());
            EXPECT_NE(rr.reader.lastLocation.find(c.inLocation), std::string::npos)
                << rr.reader.lastLocation;
        }
    }
}

TEST(Dialect, LetterStatesUpToThirtyOne) {
    const std::string text = "nstates num 32;\nxread 3 2\na 0A[0V]\nb F?G\n;\n";
    RecordingReader tree(Flavour::tree);
    ASSERT_EQ(tree.readAs(text, "m.tnt").returnCode(), 0) << tree.reader.lastMessage;
    ASSERT_TRUE(tree.matrix.wideStates);
    EXPECT_EQ(rowOf(tree.matrix, 0), "0A[0V]");
    EXPECT_EQ(rowOf(tree.matrix, 1), "F?G");
    // The 16-bit table keeps what it can hold: {0} for [0V], missing for G.
    EXPECT_EQ(stateCell(tree.matrix, 0, 2), stateBit[0]);
    EXPECT_EQ(stateCell(tree.matrix, 1, 2), missingSet);
    EXPECT_EQ(tree.matrix.characters[2].highestState, 31);
    // States up to F stay in the 16-bit table alone.
    RecordingReader narrow(Flavour::tree);
    ASSERT_EQ(narrow.readAs("nstates 16;\nxread 2 2\na 0F\nb 00\n;\n", "m.tnt").returnCode(), 0);
    EXPECT_FALSE(narrow.matrix.wideStates);
    EXPECT_EQ(stateCell(narrow.matrix, 0, 1), stateBit[15]);

    RecordingReader editor(Flavour::editor);
    ASSERT_EQ(
        editor.readAs("nstates num 32;\nxread 3 2\na 0a[0V]\nb F?G\n;\n", "m.tnt").returnCode(), 0);
    EXPECT_EQ(rowOf(editor.matrix, 0), "0A[0V]");
    EXPECT_EQ(editor.matrix.characters[0].highestState, 15);
}

TEST(Dialect, CommandsAroundTheMatrix) {
    // A title glued to the counts, nstates, a cnames block before proc with
    // a blank after its braces, step matrices, and the dialect's other
    // commands passed over.
    const std::string text =
        "mxram 100;\ntaxname +40;\nxread\n'TITLE'3 4\n"
        "a 012\nb 0[12]1\nc 1 1 1\nd 2?0\n;\n"
        "cc +0;\nsmatrix =0 (m) 0>1 1 1>0 1;\nsmatrix +0 2;\ncc (1;\n"
        "cnames\n{ 0 head small large;\n{1 tail;\n;\n"
        "hold 100;\ncollapse [;\noptcode u 0.2;\npiwe=;\nxgroup =0 (x) 0.2;\n"
        "tread (0 (1 (2 3)));\nproc /;\n";
    for (Flavour f : bothFlavours) {
        SCOPED_TRACE(f == Flavour::tree ? "tree" : "editor");
        RecordingReader rr(f);
        ASSERT_EQ(rr.readAs(text, "m.tnt").returnCode(), 0) << rr.reader.lastMessage;
        const DataMatrix& m = rr.matrix;
        if (f == Flavour::tree) {
            EXPECT_EQ(m.title, "TITLE");
            EXPECT_EQ(rr.trees.size(), 1u);  // "optcode" and "piwe" are no outgroup or proc
        }
        EXPECT_EQ(m.characters[0].nonadditive, 0);
        EXPECT_EQ(m.characters[1].nonadditive, 1);
        EXPECT_EQ(m.characters[2].nonadditive, 1);
        EXPECT_EQ(m.characters[0].name, "head");
        EXPECT_EQ(m.characters[0].stateNames[1], "large");
        EXPECT_EQ(m.characters[1].name, "tail");
        ASSERT_EQ(rr.notices.size(), 1u);
        EXPECT_NE(rr.notices[0].find("1 2"), std::string::npos) << rr.notices[0];
    }
}

TEST(Dialect, TreesAfterProcAndTaxaATreeLeavesOut) {
    const std::string text =
        "xread 1 4\na 0\nb 1\nc 1\nd 0\n;\nproc /;\noptcode u 0.1;\n#\n$\n;\n"
        "tread 'x' (0 (1 2)) * (0 (1 (2 3)));\nproc/;\n";
    RecordingReader rr(Flavour::tree);
    ASSERT_EQ(rr.readAs(text, "m.tnt").returnCode(), 0) << rr.reader.lastMessage;
    ASSERT_EQ(rr.trees.size(), 2u);
    ASSERT_EQ(rr.notices.size(), 1u);  // once for the section, naming the taxon
    EXPECT_EQ(rr.notices[0], "TAXA LEFT OUT OF A TREE ARE PLACED AT ITS ROOT: 3 d");
    // The settings block after the "$" stops where the trees begin.
    ASSERT_EQ(rr.settingsTexts.size(), 1u);
    EXPECT_EQ(rr.settingsTexts[0].find("tread"), std::string::npos);
    // The editor keeps them as it keeps a tread section before proc.
    RecordingReader editor(Flavour::editor);
    ASSERT_EQ(editor.readAs(text, "m.tnt").returnCode(), 0);
    ASSERT_EQ(editor.matrix.treadSections.size(), 1u);
    EXPECT_EQ(editor.matrix.treadSections[0], " 'x' (0 (1 2)) * (0 (1 (2 3)));");
    for (const std::string& command : editor.commands)
        EXPECT_EQ(command.find("tread"), std::string::npos) << command;
    // A Hennig86 file's text after proc is its programs' own.
    RecordingReader strict(Flavour::tree);
    ASSERT_EQ(strict.readAs(text, "m.ss").returnCode(), 0);
    EXPECT_TRUE(strict.trees.empty());
}

// A matrix that ends before the taxa it declares says so, by either rules
// and in both programs, instead of reading its ";" as a taxon; a file that
// does not open is named with the reason.
TEST(Dialect, AShortMatrixAndAMissingFileSayWhat) {
    for (const char* name : {"m.tnt", "m.ss"})
        for (Flavour f : bothFlavours) {
            SCOPED_TRACE(std::string(name) + (f == Flavour::tree ? " tree" : " editor"));
            RecordingReader rr(f);
            EXPECT_EQ(rr.readAs("xread 2 3\na 01\nb 10\n;\nproc /;\n", name).returnCode(), 14);
            EXPECT_EQ(rr.reader.lastLocation,
                      "LINE 4, KEYWORD xread: THE MATRIX HAS 2 TAXA, 3 ARE DECLARED");
        }
    RecordingReader missing(Flavour::tree);
    const std::string path = std::string(PROJECT_SOURCE_DIR) + "/no-such-file.ss";
    EXPECT_EQ(readDataFile(missing.reader, missing.matrix, path).returnCode(), 8);
    EXPECT_EQ(missing.reader.lastLocation, path + ": NO SUCH FILE OR DIRECTORY");
}

TEST(Dialect, ByteOrderMarkAndFolder) {
    for (Flavour f : bothFlavours) {
        RecordingReader rr(f);
        EXPECT_EQ(rr.readAs("\xEF\xBB\xBFxread 2 2\na 01\nb 10\n;\n", "m.tnt").returnCode(), 0);
        EXPECT_EQ(rr.matrix.ntax, 2);
    }
    RecordingReader folder(Flavour::tree);
    const ReadOutcome out = readDataFile(folder.reader, folder.matrix, PROJECT_SOURCE_DIR);
    EXPECT_EQ(out.returnCode(), 8);
    EXPECT_NE(folder.reader.lastLocation.find("IS A FOLDER"), std::string::npos);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// The dialect's groups (xgroup) and blocks (blocks) as named sets of
// characters, in both programs; a Hennig86 file passes them over.
TEST(Dialect, GroupsAndBlocksAreNamedCharacterSets) {
    const std::string matrix = "xread 6 2\na 012012\nb 000111\n;\n";
    auto members = [](const DataMatrix& m) {
        std::vector<std::string> out;
        for (std::size_t k = 0; k < m.characterSets.size(); ++k) {
            std::string text = m.characterSets[k].partition + " " + m.characterSets[k].name + " ";
            for (int c = 0; c < m.nchar; ++c)
                text += inCharacterSet(m, c, static_cast<int>(k)) ? '1' : '0';
            out.push_back(text);
        }
        return out;
    };
    for (Flavour f : bothFlavours) {
        SCOPED_TRACE(f == Flavour::tree ? "tree" : "editor");
        RecordingReader rr(f);
        ASSERT_EQ(
            rr.readAs(matrix + "xgroup=0 (front) 0.2 =1 3.;\nblocks 0 3;\nblength 2;\nproc /;\n",
                      "m.tnt")
                .returnCode(),
            0)
            << rr.reader.lastLocation;
        const std::vector<std::string> expected = {"xgroup front 111000", "xgroup 1 000111",
                                                   "blocks 0 111000", "blocks 1 000111"};
        EXPECT_EQ(members(rr.matrix), expected);
        RecordingReader hennig(f);
        ASSERT_EQ(hennig.readAs(matrix + "xgroup =0 0.2;\nproc /;\n", "m.ss").returnCode(), 0);
        EXPECT_TRUE(hennig.matrix.characterSets.empty());
    }
    const struct {
        const char* text;
        int code;
        const char* location;
    } errors[] = {
        {"xgroup =0 2.9;", 15, "xgroup: 2.9"                       },
        {"xgroup (x) 1;",  12, "xgroup: A TITLE BEFORE \"=N\""     },
        {"xgroup =0 1-2;", 12, "xgroup: '1-2' IS NO SCOPE"         },
        {"blocks 0 x;",    12, "blocks: 'x' IS NO CHARACTER NUMBER"},
        {"blocks 0 6;",    15, "blocks: 6 (THERE ARE 6 CHARACTERS)"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.text);
        RecordingReader rr(Flavour::editor);
        EXPECT_EQ(rr.readAs(matrix + e.text + "\nproc /;\n", "m.tnt").returnCode(), e.code);
        EXPECT_NE(rr.reader.lastLocation.find(e.location), std::string::npos)
            << rr.reader.lastLocation;
    }
}

}  // namespace
}  // namespace core
