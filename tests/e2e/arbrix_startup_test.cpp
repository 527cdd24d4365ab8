// Start-up and exit of the tree program: the order of the settings files,
// every return code of the start and the farewell.

#include <gtest/gtest.h>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::TempFolder;

// The farewell's return-code part: "\n%s : RETURN CODE: %d\n" after the
// first line, where the message may end in a line end of its own.
std::string returnCodeLine(const std::string& out) {
    // Both markers are looked for from the end of the output, so that the last farewell counts and
    // not some earlier text that happens to read the same.
    const std::string graceful = "ENDED GRACEFULLY\n\n";
    const std::size_t start = out.rfind(graceful);
    const std::size_t end = out.rfind(" : RETURN CODE: ");
    // A missing or misplaced marker gives an empty string. The caller's check for the code at the
    // end of the line then fails and prints the whole output, instead of cutting at a position
    // that does not exist.
    if (start == std::string::npos || end == std::string::npos || end < start) return {};
    // The line end is sought from the return code onwards, not from the start of the message:
    // "ERROR 8: FILE NOT FOUND : ? @  \n" has a line end of its own, and a search from the start
    // would stop there and lose the code.
    const std::size_t lineEnd = out.find('\n', end);
    return out.substr(start + graceful.size(), lineEnd - start - graceful.size());
}

// Each case runs in a fresh folder with an empty key script, so the program has to end before it
// wants a key. A start that went through by mistake would use up the script and end with 99, which
// is none of the expected codes.
TEST(ArbrixStartup, EveryFailureWhileStartingEndsWithItsReturnCodeAndMessage) {
    struct Case {
        const char* name;
        const char* autoSettings;  // autoarbx.arx; none when empty
        std::string data;          // data.ss; none when empty
        int code;
        const char* message;  // in the farewell's return-code line
    };
    // The same unknown command stands once in autoarbx.arx and once in the data file, because both
    // have to end with 10. In the scope case the matrix has 10 characters, so "ccode + 12" points
    // past the last one and gives 15.
    const Case cases[] = {
        {"data file missing",                       "",                              "",                          8,  "ERROR 8: FILE NOT FOUND : ? @  \n"},
        {"no xread",                                "",                              "ccode + 0;\nproc /;\n",     9,  "NO XREAD, NO ARBRIX : ? @  \n"    },
        {"command not understood in autoarbx.arx",  "FROBNICATE 1;\n",               fourTaxa(),                  10,
         "COMMAND: FROBNICATE NOT UNDERSTOOD"                                                                                                            },
        {"command not understood in the data file", "",                              fourTaxa("$FROBNICATE;$\n"), 10,
         "COMMAND: FROBNICATE NOT UNDERSTOOD"                                                                                                            },
        {"character names in a settings file",      "{0 wing white black;\n",        fourTaxa(),                  20, ""                                 },
        {"a scope beyond the characters",           "",
         "xread\n10 2\nA 0000000000\nB 1111111111\n;\nccode + 12;\nproc /;\n",                                    15,
         "ERROR 15: SCOPE OUT OF BOUNDS : CCODE @ ;\n"                                                                                                   },
        {"a CNAMES command in a settings file",     "CNAMES {0 wing white black;\n", fourTaxa(),                  20,
         ""                                                                                                                                              },
        {"TORVEK while starting",                   "TORVEK;\n",                     fourTaxa(),                  0,  "TORVEK SAYS: I'LL BE BACK"        },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // The test is on the first character of the literal, not on the pointer, which is never
        // null here. An empty text has to mean that no file is written: the case of the missing
        // data file depends on it.
        if (*c.autoSettings) dir.write("autoarbx.arx", c.autoSettings);
        if (!c.data.empty()) dir.write("data.ss", c.data);
        const auto r = runArbrix(dir, "", {"data.ss"});
        EXPECT_EQ(r.returnCode, c.code) << r.out << r.err;
        const std::string line = returnCodeLine(r.out);
        // The code is compared at the end of the line because a plain search would accept 10 where
        // 1 is expected.
        EXPECT_TRUE(line.ends_with(" : RETURN CODE: " + std::to_string(c.code))) << r.out;
        EXPECT_TRUE(contains(line, c.message)) << line;
        EXPECT_TRUE(contains(r.out, "WE NOW RETURN CONTROL OF YOUR TELEVISION TO YOU\n"));
    }
}

// Taxa are counted from 0 in the message, so the bad row B is taxon 1. The message is expected on
// the error stream, and the normal output must lack the farewell, which is why returnCodeLine is
// of no use here.
TEST(ArbrixStartup, ALetterInAMatrixRowEndsWithCode3AndNoFarewell) {
    TempFolder dir;
    dir.write("data.ss", "xread\n3 2\nA 000\nB 1x1\n;\nproc /;\n");
    const auto r = runArbrix(dir, "", {"data.ss"});
    EXPECT_EQ(r.returnCode, 3);
    EXPECT_TRUE(contains(r.err, "NON-DATA: 'x' ENCOUNTERED IN DATA FOR TAXON 1\n")) << r.err;
    EXPECT_FALSE(contains(r.out, "ENDED GRACEFULLY"));
}

TEST(ArbrixStartup, UserLeavesWithQAndYAndTheFarewellReadsExactly) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir, "qny", {"data.ss"});
    EXPECT_EQ(r.returnCode, 99);  // n answers no, y is then a new exit question
    const auto left = runArbrix(dir, "qy", {"data.ss"});
    EXPECT_EQ(left.returnCode, 0);
    EXPECT_TRUE(left.out.starts_with("ARBRIX VERSION 1.2\n")) << left.out;
    EXPECT_TRUE(left.out.ends_with(farewell("", 0))) << left.out;
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "ARE YOU SURE YOU WANT TO EXIT? "));
}

// In "qnqY" the n closes the first question, the second q asks again, and a capital Y is accepted
// as yes. The two scripts after it end while the program still waits for keys, hence 99; a yes
// would have given 0.
TEST(ArbrixStartup, AnsweringNoToTheExitQuestionGoesOnAndAUsedUpScriptEndsWith99) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir, "qnqY", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    // Alt-2 reads as 0 and 121, the code of "y": it answers no as one key.
    const auto extended = runArbrix(dir, "q<A-2>qn", {"data.ss"});
    EXPECT_EQ(extended.returnCode, 99);
    const auto used = runArbrix(dir, "qn", {"data.ss"});
    EXPECT_EQ(used.returnCode, 99);
    EXPECT_TRUE(used.out.ends_with(farewell("", 99))) << used.out;
}

// The last argument of runArbrix answers the question for the name, while the second holds the
// keys for the screen. The first run needs no keys, as the empty name ends it before the screen is
// used.
TEST(ArbrixStartup, WithoutAnArgumentTheNameIsAskedForAndAnEmptyAnswerEndsWith0) {
    TempFolder dir;
    dir.write("autoarbx.arx", "HHSCRN 4;\n");
    const auto empty = runArbrix(dir, "", {}, "\n");
    EXPECT_EQ(empty.returnCode, 0);
    EXPECT_TRUE(contains(empty.out, "\nENTER NAME OF DATA FILE: \n"));
    EXPECT_TRUE(contains(empty.out, "PARSING")) << "autoarbx.arx is read first";

    dir.write("data.ss", fourTaxa());
    const auto named = runArbrix(dir, "qy", {}, "data.ss\n");
    EXPECT_EQ(named.returnCode, 0) << named.out;
}

TEST(ArbrixStartup, AFileWithoutATreeGetsThePectinateTree) {
    TempFolder dir;
    dir.write("data.ss", "xread\n1 3\nA 0\nB 1\nC 1\n;\nproc /;\n");
    const auto r = runArbrix(dir, "qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_TRUE(contains(r.out, "CREATING PECTINATE TREE\n"));
    // (0 (1 2)): one step, on the branch to the group (1 2); nothing kept.
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "  L=1 CI=100 C,T=1,3 TREE 0 of 0 ''"));
}

// The length statistic is written in CLEN: the colour of its letters tells
// which settings file spoke last.
int lengthColour(const TempFolder& dir, const std::string& dataFile) {
    // The colour is read from a picture taken before the program is left, so the settings files
    // have been applied by then. Callers expect 1, 2, 3 or 13, so the -1 for no picture and the 0
    // for a cell without colours both show up as a mismatch.
    const auto r = runArbrix(dir, "<Shot s.png>qy", {dataFile});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const Shot shot = readShot(dir, "s.png");
    if (shot.image.indices.empty()) return -1;
    const std::vector<int> colours = shot.cellColours(25, 3);  // the "L" of "  L="
    return colours.empty() ? 0 : colours.front();
}

// The folder is kept from step to step and the earlier files stay in place, so each new colour
// shows that the later file wins over those before it: 13 by default, then 1 from autoarbx.arx, 2
// from data.arx and 3 from the commands inside data.ss.
TEST(ArbrixStartup, SettingsFilesApplyInOrderEachOverridingTheLast) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    EXPECT_EQ(lengthColour(dir, "data.ss"), 13);  // the default
    dir.write("autoarbx.arx", "CLEN 1;\n");
    EXPECT_EQ(lengthColour(dir, "data.ss"), 1);
    dir.write("data.arx", "CLEN 2;\n");
    EXPECT_EQ(lengthColour(dir, "data.ss"), 2);
    dir.write("data.ss", fourTaxa("$CLEN 3;$\n"));
    EXPECT_EQ(lengthColour(dir, "data.ss"), 3);
}

// "data.old.ss" is cut at its first dot and leads to data.arx, not data.old.arx; "moths" has no
// dot and simply gets the ending. Colour 2 can only come from that file, as the default is 13.
TEST(ArbrixStartup, TheOwnSettingsFileIsNamedFromTheFirstDot) {
    struct Case {
        const char* dataFile;
        const char* settingsFile;
    };
    const Case cases[] = {
        {"data.old.ss", "data.arx" },
        {"moths",       "moths.arx"}
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataFile);
        TempFolder dir;
        dir.write(c.dataFile, fourTaxa());
        dir.write(c.settingsFile, "CLEN 2;\n");
        EXPECT_EQ(lengthColour(dir, c.dataFile), 2);
    }
}

// The last case sets the background twice and expects black, so the later command has to win. The
// size of the picture tells the mode, and its first pixel the background.
TEST(ArbrixStartup, StartCommandsChooseTheModeAndTheBackground) {
    struct Case {
        const char* settings;
        int width, height;
        std::uint32_t background;  // 0xRRGGBB
    };
    const Case cases[] = {
        {"",                     640, 480, 0x000000},
        {"GMODE EGA;\n",         640, 350, 0x000000},
        {"GMODE CGA;\n",         640, 480, 0x000000}, // names no mode: nothing changes
        {"CBACK blue;\n",        640, 480, 0x0000AA},
        {"CBACK 4;\nCBACK 0;\n", 640, 480, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        TempFolder dir;
        dir.write("autoarbx.arx", c.settings);
        dir.write("data.ss", fourTaxa());
        const auto r = runArbrix(dir, "<Shot s.png>qy", {"data.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.out;
        const Shot shot = readShot(dir, "s.png");
        EXPECT_EQ(shot.image.width, c.width);
        EXPECT_EQ(shot.image.height, c.height);
        // This has to stop the test, not just note a failure, since the next line reads the first
        // pixel and an empty picture has none.
        ASSERT_FALSE(shot.image.rgb.empty());
        EXPECT_EQ(shot.image.rgb[0], c.background);
    }
}

// These runs go through runProgram directly, with no data file and no key script. The version is
// compared whole, so a banner or farewell around it would fail the test.
TEST(ArbrixStartup, HelpAndVersionAnswerWithoutStarting) {
    TempFolder dir;
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    const auto version = e2e::runProgram(ARBRIX_EXE, {"--version"}, options);
    EXPECT_EQ(version.returnCode, 0);
    EXPECT_EQ(version.out, "arbrix 1.2\n");
    const auto help = e2e::runProgram(ARBRIX_EXE, {"--help"}, options);
    EXPECT_EQ(help.returnCode, 0);
    EXPECT_TRUE(contains(help.out, "--headless"));
    const auto wrong = e2e::runProgram(ARBRIX_EXE, {"--frobnicate"}, options);
    EXPECT_NE(wrong.returnCode, 0);
    EXPECT_TRUE(contains(wrong.err, "--frobnicate"));
}

}  // namespace
}  // namespace arbrix_e2e

namespace arbrix_e2e {
namespace {

// TORVEK stands after QUIT to show that the rest of the file is not run: it would end with a
// message of its own, whereas the farewell has to say USER EXIT. The unknown command gives 40
// here, not the 10 it gives while starting.
TEST(ArbrixBatch, RunsTheLinesAsTypedCommandsThenLeaves) {
    e2e::TempFolder dir;
    dir.write("data.ss", fourTaxa());
    dir.write("run.txt", "HHSCRN 12\nNOSUCH THING\n\nQUIT\nTORVEK\n");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    const auto r = e2e::runProgram(ARBRIX_EXE, {"--batch", "run.txt", "data.ss"}, options);
    // A command not understood once running is shown and the run goes on;
    // the run still ends by saying so, even through QUIT.
    EXPECT_EQ(r.returnCode, 40);
    EXPECT_NE(r.out.find("COMMAND: NOSUCH THING NOT UNDERSTOOD\n"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with(farewell("USER EXIT", 40))) << r.out;

    // Without a QUIT the run ends by itself after the last line, with an empty message and code 0.
    dir.write("run.txt", "HHSCRN 12\n");
    const auto plain = e2e::runProgram(ARBRIX_EXE, {"--batch", "run.txt", "data.ss"}, options);
    EXPECT_EQ(plain.returnCode, 0);
    EXPECT_TRUE(plain.out.ends_with(farewell("", 0))) << plain.out;
}

// The folder "none" is never made, so all three writes fail. Each failure has to be reported,
// which shows that the first does not end the run, and the HHSCRN that follows must not clear the
// 42.
TEST(ArbrixBatch, AFileNotWrittenIsNamedWithWhyAndTheFarewellRepeatsTheFirst) {
    e2e::TempFolder dir;
    dir.write("data.ss", fourTaxa());
    dir.write("run.txt", "SAVE none/x.ss\nTSAVE none/t.tre\nLIST none/l.txt\nHHSCRN 12\n");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    const auto r = e2e::runProgram(ARBRIX_EXE, {"--batch", "run.txt", "data.ss"}, options);
    EXPECT_EQ(r.returnCode, 42);
    for (const char* name : {"none/x.ss", "none/t.tre", "none/l.txt"})
        EXPECT_TRUE(contains(r.out, std::string("NOT: ") + name + ": NO SUCH FILE OR DIRECTORY\n"))
            << name << "\n"
            << r.out;
    // Only the first file is named in the farewell, though two more failed after it; a message
    // overwritten by each new failure would end with none/l.txt.
    EXPECT_TRUE(r.out.ends_with(farewell("NOT: none/x.ss: NO SUCH FILE OR DIRECTORY", 42)))
        << r.out;
}

}  // namespace
}  // namespace arbrix_e2e
