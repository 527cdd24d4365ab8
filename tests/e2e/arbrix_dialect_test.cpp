// The later dialect's files in the tree program: every published matrix
// opens, scores its checked trees on the status line under the file's own
// default, shows which reading is in force, and tells where a file goes
// wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/arbrix_harness.h"
#include "tests/shared_data.h"

namespace arbrix_e2e {
namespace {

namespace fs = std::filesystem;

// The program runs with the temporary folder as its working directory, so this path has to be
// absolute for the matrices passed to it to open.
const fs::path dataDir{SHARED_DATA_DIR};

TEST(ArbrixDialect, EveryPublishedMatrixOpens) {
    if (!test_data::sharedDataHere(dataDir)) GTEST_SKIP() << "no real data here";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".tnt") continue;
        SCOPED_TRACE(name);
        // A fresh folder for each matrix keeps the key script and transcript of one run out of the
        // next.
        e2e::TempFolder dir;
        const auto r = runArbrix(dir, "qy", {entry.path().string()});
        if (name == "zhang_thersites_ew_tree.tnt") {
            EXPECT_EQ(r.returnCode, 9);  // trees only: it goes with its matrix
        } else {
            EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
        }
        ++files;
    }
    // Without this floor, a folder holding no .tnt file would pass with the loop body never
    // reaching a check. The tree-only file counts towards it too.
    EXPECT_GT(files, 10);
}

TEST(ArbrixDialect, CheckedTreesScoreTheirPublishedFigures) {
    if (!test_data::sharedDataHere(dataDir)) GTEST_SKIP() << "no real data here";
    struct Case {
        const char* matrix;
        const char* trees;  // a tree file's text, or empty for a file of its own
        const char* treeFile;
        // Matched as a substring, so a row may stop after the figures it cares about; the first
        // row goes on through the counts and the reading.
        const char* status;
    };
    // clang-format off
    const Case cases[] = {
        {"mounce2014_allain2012_theropods_cranial.tnt",
         "tread (0 (1 ((5 (4 (2 3))) ((6 7) (((8 (16 (15 (20 (18 (17 19)))))) (21 22)) "
         "((9 (13 (12 14))) (10 11)))))));\nproc/;\n",
         nullptr, "  L=183 CI=49 RI=67 C,T=75,23 TREE 0 of 1 '' DIALECT NONADD 75"},
        {"mounce2014_tsuji_pareiasaurs_interleaved.tnt",
         "tread (0 (1 (3 (2 (4 (6 ((5 7) (8 (20 ((9 15) (((10 (11 12)) (14 (13 16))) "
         "(17 (18 19)))))))))))));\nproc/;\n",
         nullptr, "  L=193 CI=75 RI=85"},
        {"mounce2014_brochu2010_crocodylids_interleaved.tnt",
         "tread (0 (2 (1 (23 (22 (21 (((3 ((4 ((6 7) (10 14))) (8 (9 (11 (13 (5 12))))))) "
         "(17 (15 16))) (18 (19 20)))))))));\nproc/;\n",
         nullptr, "  L=167 CI=54 RI=73"},
        {"zhang_thersites_morpho_crlf.tnt", "", "zhang_thersites_ew_tree.tnt", "  L=23 CI=21 RI=67"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matrix);
        e2e::TempFolder dir;
        std::string treeFile;
        if (c.treeFile != nullptr) {
            treeFile = (dataDir / c.treeFile).string();
        } else {
            dir.write("trees.tre", c.trees);
            // A bare name is enough here because the program starts in the folder the file was
            // just written to.
            treeFile = "trees.tre";
        }
        const auto r = runArbrix(dir, "qy", {(dataDir / c.matrix).string(), treeFile});
        EXPECT_EQ(r.returnCode, 0) << r.out;
        EXPECT_NE(dir.read("transcript.txt").find(c.status), std::string::npos)
            << dir.read("transcript.txt");
    }
}

// The reading at the status line's end: the rules the file was read by and
// how its characters are coded now, whatever default made them so.
TEST(ArbrixDialect, TheStatusLineShowsTheReadingInForce) {
    // Three characters by four taxa, which gives the C,T=3,4 searched for below. The text stops
    // before its proc line so that a row's codes can go in between.
    const std::string matrix = "xread\n3 4\na 000\nb 011\nc 111\nd 210\n;\n";
    struct Case {
        const char* file;
        const char* option;    // empty for none
        // The rows fix who wins: settings override what the file's extension implies, and a
        // command-line option overrides the settings. With m.ss, --additive and both settings ON,
        // the dialect is switched on but the characters stay ADD.
        const char* settings;  // autoarbx.arx
        const char* codes;     // put in the data file
        const char* keys;      // before the screenshot
        // The numbers count characters by coding. Under the .tnt default all three are
        // nonadditive; "cc + 1;" changes character 1 alone, leaving ADD 1 NONADD 2.
        const char* shown;
    };
    // clang-format off
    const Case cases[] = {
        {"m.tnt", "",              "",                          "",            "", " DIALECT NONADD 3"      },
        {"m.tnt", "--additive",    "",                          "",            "", " DIALECT ADD 3"         },
        {"m.ss",  "",              "",                          "",            "", " HENNIG86 ADD 3"        },
        {"m.ss",  "--nonadditive", "",                          "",            "", " HENNIG86 NONADD 3"     },
        {"m.tnt", "",              "NONADD OFF;\nDIALECT OFF;", "",            "", " HENNIG86 ADD 3"        },
        {"m.ss",  "--additive",    "NONADD ON;\nDIALECT ON;",   "",            "", " DIALECT ADD 3"         },
        {"m.ss",  "",              "",                          "ccode - .;\n", "", " HENNIG86 NONADD 3"     },
        {"m.tnt", "",              "",                          "cc + 1;\n",   "", " DIALECT ADD 1 NONADD 2"},
        {"m.tnt", "",              "",                          "",            "<F10>CCODE + .<Enter><Enter>",
         " DIALECT ADD 3"                                                                                  },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.option + " " + c.settings + " " + c.codes + " " +
                     c.keys);
        e2e::TempFolder dir;
        dir.write(c.file, matrix + c.codes + "proc /;\n");
        if (*c.settings) dir.write("autoarbx.arx", c.settings);
        std::vector<std::string> args;
        // An empty option must be left out, or the program would receive an empty argument.
        if (*c.option) args.push_back(c.option);
        args.push_back(c.file);
        const auto r = runArbrix(dir, std::string(c.keys) + "<Shot s.png>qy", args);
        EXPECT_EQ(r.returnCode, 0) << r.out;
        EXPECT_TRUE(dir.exists("s.png"));
        const std::string transcript = dir.read("transcript.txt");
        // The last status line drawn, the mode line written after it.
        const std::size_t last = transcript.rfind(" C,T=3,4 ");
        // This has to stop the test: with no status line, last is npos, and the search below would
        // also give npos and compare equal, passing for nothing.
        ASSERT_NE(last, std::string::npos) << transcript;
        // Searching from last and expecting last pins the text to that very spot. Ending on " Mov
        // " makes the reading complete, so " DIALECT ADD 1" could not pass for " DIALECT ADD 1
        // NONADD 2".
        EXPECT_EQ(transcript.find(std::string(" C,T=3,4 TREE 0 of 0 ''") + c.shown + " Mov ", last),
                  last)
            << transcript;
    }
}

TEST(ArbrixDialect, ReadingErrorsSayWhereAndAFolderSaysSo) {
    e2e::TempFolder dir;
    // The header promises three characters and two taxa, so the shape is right and the state A, on
    // the third line of the file, is what stops the reading.
    dir.write("bad.tnt", "xread\n3 2\nalpha 0A1\nbeta 000\n;\nproc /;\n");
    const auto r = runArbrix(dir, "qy", {"bad.tnt"});
    EXPECT_EQ(r.returnCode, 14);
    EXPECT_NE(r.out.find("ERROR 14: XREAD : XREAD @ A\n : RETURN CODE: 14\nLINE 3, TAXON alpha: "
                         "STATE 'A' (10) NEEDS"),
              std::string::npos)
        << r.out;
    // The dot names the temporary folder itself, the run's working directory.
    const auto folder = runArbrix(dir, "qy", {"."});
    EXPECT_EQ(folder.returnCode, 8);
    EXPECT_NE(folder.out.find(". IS A FOLDER, NOT A DATA FILE"), std::string::npos) << folder.out;
    // A UTF-8 byte order mark ahead of xread must not hide the keyword. The last hex escape ends
    // at the x, which is no hex digit; a keyword starting with a to f would be swallowed into it.
    dir.write("bom.tnt", "\xEF\xBB\xBFxread\n2 2\na 01\nb 10\n;\nproc /;\n");
    EXPECT_EQ(runArbrix(dir, "qy", {"bom.tnt"}).returnCode, 0);
}

TEST(ArbrixDialect, ReadTakesTheTreesOfATreeFile) {
    const std::string matrix = "xread\n2 4\na 00\nb 01\nc 11\nd 10\n;\nproc /;\n";
    e2e::TempFolder dir;
    dir.write("m.tnt", matrix);
    dir.write("trees.tre", "tread (0 (1 (3 2)));\nproc/;\n");
    // The matrix has taxa 0 to 3, so 9 names none of them.
    dir.write("bad.tre", "tread (0 (1 9));\nproc/;\n");
    // The empty line at the end leaves the command prompt, so that q and y act as keys again.
    const auto r =
        runArbrix(dir, "<F10>READ trees.tre<Enter>READ bad.tre<Enter><Enter>qy", {"m.tnt"});
    // A tree file that fails under READ leaves the program running, whereas a bad data file on the
    // command line ends it with the error's own code.
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string transcript = dir.read("transcript.txt");
    // Character 0 groups taxa 2 and 3 in one step and character 1 needs two, so L=3. The least
    // possible is 2, and 2/3 is cut to CI=66; the most possible is 4, so RI is (4-3)/(4-2), or 50.
    EXPECT_NE(transcript.find("  L=3 CI=66 RI=50 C,T=2,4 TREE 0 of 1"), std::string::npos)
        << transcript;
    // A taxon number beyond the matrix: the message says where.
    EXPECT_NE(transcript.find("ERROR 13: TREAD : TREAD @ )  LINE 1, KEYWORD tread"),
              std::string::npos)
        << transcript;
}

}  // namespace
}  // namespace arbrix_e2e
