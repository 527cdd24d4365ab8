// Scripted analyses (--batch) and sessions written and read back by the
// real program: SAVE, TSAVE and READ, and a save that cannot finish.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/arbrix_harness.h"
#include "tests/shared_data.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The theropod matrix with its published tree before proc; empty when the
// real data are not here.
std::string theropods() {
    const std::string path =
        std::string(SHARED_DATA_DIR) + "/mounce2014_allain2012_theropods_cranial.tnt";
    if (!test_data::sharedDataHere(path)) return {};
    std::string text = readWhole(path);
    const std::size_t proc = text.rfind("proc");
    if (proc == std::string::npos) return {};
    text.insert(proc,
                "tread (0 (1 ((5 (4 (2 3))) ((6 7) (((8 (16 (15 (20 (18 (17 19)))))) (21 22)) "
                "((9 (13 (12 14))) (10 11)))))));\n");
    return text;
}

// The last status line of the transcript, from "  L=" to the tree number.
std::string lastStatus(const TempFolder& dir) {
    const std::string t = dir.read("transcript.txt");
    const std::size_t at = t.rfind("  L=");
    if (at == std::string::npos) return {};
    return t.substr(at, t.find(" TREE ", at) - at);
}

// The matrix, codes and trees of a saved session: up to proc, without the
// first comment line, which names the file read.
std::string matrixAndTrees(std::string text) {
    const std::size_t line = text.find("'* THIS FILE SAVED");
    if (line != std::string::npos) text.erase(line, text.find('\n', line) - line);
    return text.substr(0, text.find("proc /;"));
}

TEST(ArbrixSessionFiles, AScriptedAnalysisWritesWhatTheSameKeysWrite) {
    const std::string data = theropods();
    if (data.empty()) GTEST_SKIP() << "no real data here";
    TempFolder batch, keys;
    batch.write("th.ss", data);
    keys.write("th.ss", data);
    // Weights from the fit, the synapomorphy list and the session; the one
    // question (save the settings too?) answered no from standard input.
    const auto b = runBatch(batch, "XSTEPS W\nLIST syn.txt\nSAVE saved.ss\n", "th.ss", "n\n");
    EXPECT_EQ(b.returnCode, 0) << b.out << b.err;
    EXPECT_TRUE(contains(b.out, "NOW SAVE CURRENT ARBRIX ENV. IN FILE?\n")) << b.out;
    EXPECT_TRUE(contains(b.out, farewell("", 0)));
    const auto k = runArbrix(
        keys, "<F10>XSTEPS W<Enter>LIST syn.txt<Enter>SAVE saved.ss<Enter>n<Enter>QUIT<Enter>",
        {"th.ss"});
    EXPECT_EQ(k.returnCode, 0) << k.out;
    ASSERT_TRUE(batch.exists("syn.txt") && batch.exists("saved.ss"));
    EXPECT_EQ(batch.read("syn.txt"), keys.read("syn.txt"));
    EXPECT_EQ(batch.read("saved.ss"), keys.read("saved.ss"));
    EXPECT_TRUE(contains(batch.read("syn.txt"), "Synapomorphy List"));

    // Read back, the saved session has the weights the fit gave.
    const std::string weighted = lastStatus(keys);
    EXPECT_TRUE(weighted.starts_with("  L=206u[")) << weighted;
    TempFolder again;
    again.write("saved.ss", keys.read("saved.ss"));
    EXPECT_EQ(runArbrix(again, "qy", {"saved.ss"}).returnCode, 0);
    EXPECT_EQ(lastStatus(again), weighted);
}

TEST(ArbrixSessionFiles, ScreenReportsInABatchRunLeaveStandardInputToTheQuestions) {
    TempFolder dir;
    dir.write("m.ss", fourTaxa());
    // XSTEPS waits between its pages on the screen; here the one "y" is the
    // answer to SAVE's question whether to save the settings too.
    const auto r = runBatch(dir, "XSTEPS\nWTS 1\nSAVE target.ss\n", "m.ss", "y\n");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    ASSERT_TRUE(dir.exists("target.ss")) << r.out;
    EXPECT_TRUE(contains(dir.read("target.ss"), "MAXTREE 100;")) << dir.read("target.ss");
    EXPECT_FALSE(contains(r.out, "O.K., FINE"));
}

TEST(ArbrixSessionFiles, ABatchRunSaysByItsReturnCodeWhichLineWentWrong) {
    struct Case {
        const char* what;
        std::string commands;
        int code;
    };
    const Case cases[] = {
        {"every line did its work",                "HHSCRN 12\nTSAVE t.tre\n",             0 },
        {"nothing to undo or redo is no failure",  "UNDO\nREDO\nTSAVE t.tre\n",            0 },
        {"a command not understood",               "HHSCRN 12\nFROBNICATE\nTSAVE t.tre\n", 40},
        {"a command refused",                      "READ evil.ss\n",                       41},
        {"a save that failed",                     "SAVE no/such/folder.ss\nQUIT\n",       42},
        {"a report that could not be written",     "HIER no/such/hier.txt\n",              42},
        {"a list that could not be written",       "LIST no/such/list.txt\n",              42},
        {"a file not read",                        "READ missing.ss\n",                    42},
        {"the first line that went wrong decides", "SAVE no/such.ss\nNOSUCH\n",            42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("m.ss", fourTaxa());
        dir.write("evil.ss", "proc /;\n$\nDOS touch marker;\n$\n");
        const auto r = runBatch(dir, c.commands, "m.ss", "n\n");
        EXPECT_EQ(r.returnCode, c.code) << r.out << r.err;
        EXPECT_FALSE(dir.exists("marker"));
    }
}

TEST(ArbrixSessionFiles, AnAnswerReadInABatchRunEndsTheLineOfItsQuestion) {
    struct Case {
        const char* answers;
        const char* shown;
    };
    const Case cases[] = {
        {"y\n", "FILE t.tre EXISTS: write over? (y or n)y\nFILE t.tre WRITTEN\n"},
        {"",    "FILE t.tre EXISTS: write over? (y or n)\nNOT\n"                },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        TempFolder dir;
        dir.write("m.ss", fourTaxa());
        dir.write("t.tre", "old\n");
        const auto r = runBatch(dir, "TSAVE t.tre\n", "m.ss", c.answers);
        EXPECT_TRUE(contains(r.out, c.shown)) << r.out;
    }
}

TEST(ArbrixSessionFiles, ABatchFileMayEndItsCommandsWithSemicolons) {
    TempFolder dir;
    dir.write("m.ss", fourTaxa());
    const auto r = runBatch(dir, "LIST syn.txt;\nNAKED 1;DESCRIBE nodes.txt;\n", "m.ss", "");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_TRUE(dir.exists("syn.txt"));
    EXPECT_FALSE(dir.exists("syn.txt;"));
    EXPECT_TRUE(dir.exists("nodes.txt"));
}

TEST(ArbrixSessionFiles, ASavedSessionReadsBackAsTheSameSession) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // Two trees (the second a bush kept by name), character 0 weighted 5 and
    // nonadditive, character 2 deactivated, a character name edited, the
    // settings saved with it.
    const auto first = runArbrix(dir,
                                 "<F10>BUSH<Enter><Enter>kbush<Enter><F10>CCODE /5 0 - 0 ] 2<Enter>"
                                 "CNAMES {0 wing white black;<Enter>SHOWNODE 1<Enter>"
                                 "SAVE one.ss<Enter>y<Enter>y<Enter>QUIT<Enter>",
                                 {"data.ss"});
    EXPECT_EQ(first.returnCode, 0) << first.out;
    ASSERT_TRUE(dir.exists("one.ss"));
    const std::string one = dir.read("one.ss");
    const std::string status = lastStatus(dir);

    // Read with the program again and saved once more: the same file, and the
    // same lengths and indices on the status line.
    TempFolder back;
    back.write("one.ss", one);
    const auto second = runArbrix(back, "<F10>SAVE two.ss<Enter>y<Enter>QUIT<Enter>", {"one.ss"});
    EXPECT_EQ(second.returnCode, 0) << second.out;
    const std::string two = back.read("two.ss");
    EXPECT_EQ(matrixAndTrees(two), matrixAndTrees(one));
    EXPECT_EQ(lastStatus(back), status);
    EXPECT_TRUE(status.starts_with("  L=4u[")) << status;  // character 2 left out, 0 weighed
    EXPECT_TRUE(contains(one, "(0 1 2 3;")) << one;
    for (const char* kept : {"{0 wing white black;", "SHOWNODE 1;"}) {
        SCOPED_TRACE(kept);
        EXPECT_TRUE(contains(one, kept)) << one;
        EXPECT_TRUE(contains(two, kept)) << two;
    }
}

TEST(ArbrixSessionFiles, TreesWrittenByTsaveComeBackByRead) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    auto r = runArbrix(
        dir, "m0<Enter>3<Enter>k<Enter>c5<Enter>k<Enter><F10>TSAVE trees.tre<Enter>QUIT<Enter>",
        {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string trees = dir.read("trees.tre");
    // A fresh start on the matrix alone, the trees read and written again.
    dir.write("plain.ss", "xread\n'four'\n3 4\nA 001\nB 210\nC 200\nD 111\n;\nproc /;\n");
    r = runArbrix(dir, "<F10>READ trees.tre<Enter>TSAVE again.tre<Enter>QUIT<Enter>", {"plain.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string again = dir.read("again.tre");
    // The pectinate tree made at the start of the second run comes first.
    EXPECT_TRUE(again.ends_with(trees.substr(trees.find('(')))) << trees << "\n" << again;
}

// A further file (a tree file ending in proc, a file of names and settings)
// read into a session takes nothing away from the data file's own text
// after proc, through SAVE and a second SAVE of the saved file; what the
// further file named stays named.
TEST(ArbrixSessionFiles, AFurtherFileReadKeepsTheDataFilesTextAfterProc) {
    // The editor's sections, a settings block and the editor's names, in an
    // open block at the end as the editor writes them.
    const std::string data =
        fourTaxa("$\nSHOWNODE 1;\n$\n#\ntt { grp 0.1;\n#\n$\n;\n{0 wing white black;\n");
    // A quoted text before the trees, which is no title of the session's.
    const std::string trees = "'other'\ntread 'two' (0(1(2 3 *\n(0(2(1 3;\nproc /;\n";
    const std::string names = "proc /;\n$\nNAKED 1;\n{1 leg short long;\n$\n";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string commands, answers;
        std::vector<std::string> kept;
    };
    // clang-format off
    const Case cases[] = {
        {"trees read, settings saved", {"data.ss"}, "READ trees.tre\nSAVE out.ss\n", "y\n",
         {"SHOWNODE 1;", "{0 wing white black;"}},
        {"trees read, old settings kept", {"data.ss"}, "READ trees.tre\nSAVE out.ss\n", "n\n",
         {"$\nSHOWNODE 1;\n$\n", "tt { grp 0.1;", "{0 wing white black;"}},
        // Read while running, its names are edited names: SAVE offers them.
        {"names read, added", {"data.ss"}, "READ names.ss\nSAVE out.ss\n", "y\ny\n",
         {"SHOWNODE 1;", "NAKED 1;", "{0 wing white black;", "{1 leg short long;"}},
        {"names read, old settings kept", {"data.ss"}, "READ names.ss\nSAVE out.ss\n", "n\ny\n",
         {"tt { grp 0.1;", "{0 wing white black;", "{1 leg short long;"}},
        // Read at start as the second name, its names go with the data file's.
        {"names as the second name", {"data.ss", "names.ss"}, "SAVE out.ss\n", "n\n",
         {"tt { grp 0.1;", "{0 wing white black;", "{1 leg short long;"}},
        {"names as the second name, settings saved", {"data.ss", "names.ss"}, "SAVE out.ss\n",
         "y\n", {"SHOWNODE 1;", "NAKED 1;", "{0 wing white black;", "{1 leg short long;"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("data.ss", data);
        dir.write("trees.tre", trees);
        dir.write("names.ss", names);
        dir.write("batch.txt", c.commands);
        e2e::RunOptions options;
        options.workingDirectory = dir.path;
        options.standardInput = c.answers;
        options.timeoutSeconds = 30;
        std::vector<std::string> arguments = {"--batch", "batch.txt"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto r = e2e::runProgram(ARBRIX_EXE, arguments, options);
        EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
        const std::string out = dir.read("out.ss");
        // The saved file read again and saved once more, the settings too.
        TempFolder back;
        back.write("out.ss", out);
        const auto again = runBatch(back, "SAVE again.ss\n", "out.ss", "y\n");
        EXPECT_EQ(again.returnCode, 0) << again.out << again.err;
        const std::string saved = back.read("again.ss");
        for (const std::string& kept : c.kept) {
            SCOPED_TRACE(kept);
            EXPECT_TRUE(contains(out, kept)) << out;
            if (!kept.starts_with("$") && !kept.starts_with("tt")) {
                EXPECT_TRUE(contains(saved, kept)) << saved;
            }
        }
        EXPECT_TRUE(contains(out, "\nfour'")) << out;
        EXPECT_FALSE(contains(out, "other")) << out;
        // Each name once: the further file's are not doubled.
        EXPECT_EQ(e2e::count(out, "{0 wing"), 1u) << out;
        EXPECT_LE(e2e::count(out, "{1 leg"), 1u) << out;
        EXPECT_EQ(e2e::count(saved, "{0 wing"), 1u) << saved;
    }
}

// A data file written where a start reads settings would run its title and
// blocks as the user's own commands at the next start: the user is asked
// first, and a no leaves the settings file as it was.
TEST(ArbrixSessionFiles, ADataFileGoesToASettingsFilesNameOnlyWhenTheUserAgrees) {
    const std::string own = "SHOWNODE 1;\n";
    struct Case {
        const char* commands;
        const char* file;
        const char* answers;
        bool written;
        int code;
    };
    // clang-format off
    const Case cases[] = {
        {"SAVE autoarbx.arx\n",   "autoarbx.arx", "n\n",    false, 42},
        {"TSAVE autoarbx.arx\n",  "autoarbx.arx", "n\n",    false, 42},
        {"SAVE data.arx\n",       "data.arx",     "n\n",    false, 42},
        {"TRMATRIX autonuxa.nux\n", "autonuxa.nux", "n\n",  false, 42},
        // Agreed to, the one answer also stands for writing over it.
        {"SAVE autoarbx.arx\n",   "autoarbx.arx", "y\nn\n", true,  0 },
        {"TSAVE new.arx\n",       "new.arx",      "y\n",    true,  0 },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        TempFolder dir;
        dir.write("data.ss", fourTaxa());
        dir.write("autoarbx.arx", own);
        dir.write("data.arx", own);
        dir.write("autonuxa.nux", own);
        const bool existed = dir.exists(c.file);
        const auto r = runBatch(dir, c.commands, "data.ss", c.answers);
        EXPECT_EQ(r.returnCode, c.code) << r.out << r.err;
        EXPECT_TRUE(contains(
            r.out, std::string(c.file) + (existed ? " IS A SETTINGS FILE: write a data file over "
                                                    "it? (y or n)"
                                                  : " IS A SETTINGS FILE NAME: write a data file "
                                                    "there? (y or n)")))
            << r.out;
        EXPECT_FALSE(contains(r.out, "EXISTS: write over?")) << r.out;
        if (c.written) {
            EXPECT_TRUE(contains(dir.read(c.file), "tread")) << dir.read(c.file);
        } else {
            EXPECT_EQ(dir.read(c.file), own);
        }
    }
}

TEST(ArbrixSessionFiles, AnEditNotKeptStaysOnTheScreenAndGoesIntoTheFile) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    ASSERT_EQ(runArbrix(dir, "qy", {"data.ss"}).returnCode, 0);
    const std::string kept = lastStatus(dir);
    // Taxon 0 moved onto taxon 3's branch, not kept.
    ASSERT_EQ(runArbrix(dir, "m0<Enter>3<Enter>qy", {"data.ss"}).returnCode, 0);
    const std::string moved = lastStatus(dir);
    ASSERT_NE(moved, kept);
    struct Case {
        const char* command;
        const char* file;
        const char* answers;
    };
    const Case cases[] = {
        {"TSAVE", "t.tre", ""        },
        {"SAVE",  "s.ss",  "n<Enter>"}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const auto r = runArbrix(dir,
                                 std::string("m0<Enter>3<Enter><F10>") + c.command + " " + c.file +
                                     "<Enter>" + c.answers + "<Enter>qy",
                                 {"data.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.out;
        EXPECT_EQ(lastStatus(dir), moved);
        // The kept tree, then the one on the screen.
        EXPECT_TRUE(contains(dir.read(c.file), "tread '' (0(1(2 3 *\n(1(2(0 3;\n"))
            << dir.read(c.file);
    }
}

TEST(ArbrixSessionFiles, ASaveThatCannotFinishKeepsTheOldFileAndSaysNot) {
    TempFolder dir;
    // A matrix whose saved form is far longer than one block.
    std::string data = "xread\n40 40\n";
    for (int t = 0; t < 40; ++t) {
        data += "taxon" + std::to_string(t) + " ";
        for (int c = 0; c < 40; ++c) data += (t * c + t) % 3 == 0 ? '1' : '0';
        data += "\n";
    }
    dir.write("data.ss", data + ";\nproc /;\n");
    const std::string old(4000, '#');
    dir.write("old.ss", old);
    dir.write("keys.txt", "<F10>SAVE old.ss<Enter>y<Enter>n<Enter>QUIT<Enter>");
    // Files may grow to one block only: the write fails part way, and the
    // signal the limit sends does not end the program.
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.timeoutSeconds = 30;
    const auto r =
        e2e::runProgram("/bin/sh",
                        {"-c",
                         "ulimit -f 1; exec \"$0\" --headless --keys keys.txt --transcript "
                         "transcript.txt data.ss",
                         ARBRIX_EXE},
                        options);
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_EQ(dir.read("old.ss"), old);
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "NOT")) << dir.read("transcript.txt");
    EXPECT_TRUE(contains(r.out, "\a"));
}

}  // namespace
}  // namespace arbrix_e2e
