/*
 * Starts the editor as a whole program and checks how the start goes: the exit status, the
 * messages on the error stream and the first page drawn. A test fills a temporary folder with
 * matrix and settings files, hands runNuxa a key script with arguments and environment settings,
 * and then reads back the result, the transcript and the page shots that the script asked for. The
 * files must be in place before the run, since the start is what reads them. The keys q and y
 * leave the editor with 0, while a script that runs out ends with 99.
 */
#include "tests/e2e/nuxa_harness.h"

namespace {

using namespace nuxa_e2e;

TEST(NuxaStartup, ReturnCodesOfTheStart) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string keys;
        int code;
        std::string inFarewell;
    };
    // In "qnqQ" the first q asks, n stays, the second q asks again and a capital Q is taken as a
    // yes. Were Q not accepted, the keys would run out there and the code would be 99, not 0.
    const Case cases[] = {
        {"a file that does not open", {"nothere.ss"}, "",        1,  "\nFILE nothere.ss NOT FOUND\n"},
        {"Esc at the name prompt",    {},             "<Esc>",   3,  "RETURN CODE: 3"               },
        {"an empty name",             {},             "<Enter>", 0,  "RETURN CODE: 0"               },
        {"a script that runs out",    {"m.ss"},       "",        99, "RETURN CODE: 99"              },
        {"the exit key",              {"m.ss"},       "qy",      0,  "XXX : RETURN CODE: 0"         },
        {"q answered n, then Q",      {"m.ss"},       "qnqQ",    0,  "RETURN CODE: 0"               },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new folder, so no file from one run can change the next. m.ss is
        // written even for the cases that never name it.
        e2e::TempFolder dir;
        dir.write("m.ss", matrixFile(4, 5));
        const e2e::RunResult r = runNuxa(dir, c.keys, c.arguments);
        EXPECT_EQ(r.returnCode, c.code);
        EXPECT_NE(r.err.find(c.inFarewell), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("NUXA 0.85 [32 bit] ENDED GRACEFULLY"), std::string::npos);
        EXPECT_NE(r.err.find("WE NOW RETURN CONTROL OF YOUR TELEVISION TO YOU\n"),
                  std::string::npos);
    }
}

TEST(NuxaStartup, WithoutANameItListsTheDataFilesAndAsks) {
    e2e::TempFolder dir;
    dir.write("moths.ss", matrixFile(4, 5));
    dir.write("wasps.ss", matrixFile(4, 5));
    dir.write("notes.txt", "x");
    // The first shot is taken before the name is typed and so shows the prompt; the second comes
    // after Enter, with the matrix loaded.
    const e2e::RunResult r = runNuxa(dir, "<Shot a.txt>moths.ss<Enter><Shot b.txt>qy", {});
    EXPECT_EQ(r.returnCode, 0);
    const std::string transcript = dir.read("transcript.txt");
    EXPECT_NE(transcript.find("0.85 [32 bit]"), std::string::npos);
    EXPECT_NE(transcript.find("moths.ss"), std::string::npos);
    // wasps.ss is never typed, so it can reach the transcript only through the list; notes.txt
    // below shows that the list leaves other files out.
    EXPECT_NE(transcript.find("wasps.ss"), std::string::npos);
    EXPECT_EQ(transcript.find("notes.txt"), std::string::npos);
    const auto a = shot(dir, "a.txt");
    EXPECT_EQ(text(a, 23, 2, 25), "ENTER NAME OF DATA FILE: ");
    const auto b = shot(dir, "b.txt");
    EXPECT_EQ(text(b, 24, 0, 8), "moths.ss");
    EXPECT_EQ(text(b, 2, 0, 5), "[0.T0");
}

TEST(NuxaStartup, UnsupportedVideoModeEndsWithMinusOne) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    const e2e::RunResult r = runNuxa(dir, "qy", {"m.ss"}, {"TEXTPAGE_VIDEO_MODE=1"});
    EXPECT_EQ(r.returnCode, 255);  // -1 as the process's exit status
    EXPECT_NE(dir.read("transcript.txt").find("VIDEO MODE = 1 - INCORRECT"), std::string::npos);
    // On a terminal the page goes when the editor ends: the error stream
    // keeps the message, once.
    EXPECT_EQ(r.err, "VIDEO MODE = 1 - INCORRECT\n");
    EXPECT_EQ(r.err.find("ENDED GRACEFULLY"), std::string::npos);
}

TEST(NuxaStartup, ANonDataFileEndsWithItsMessageAfterTheTerminalIsGivenBack) {
    e2e::TempFolder dir;
    // The header 3 4 means three characters and four taxa. The x is the last cell of A, the first
    // taxon, which the message counts as 0.
    dir.write("m.ss", "xread\n'T'\n3 4\nA 01x\nB 011\nC 000\nD 111\n;\n");
    const e2e::RunResult r = runNuxa(dir, "qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 3);
    // The whole error stream is compared, so the farewell lines must be absent as well.
    EXPECT_EQ(r.err, "NON-DATA: 'x' ENCOUNTERED IN DATA FOR TAXON 0\n");
}

TEST(NuxaStartup, SettingsFilesAreReadInOrderLaterOnesWinning) {
    e2e::TempFolder dir;
    std::filesystem::create_directories(dir.file("home"));
    // TOP goes 6 then 4, LAB goes 5 then 3, and HICHAR 1 is set just here. Each check below
    // therefore tells which of the three files had the last word.
    dir.write("home/autonuxa.nux", "TOP 6;LAB 5;HICHAR 1;\n");
    dir.write("autonuxa.nux", "TOP 4;\n");
    dir.write("data.nux", "LAB 3;\n");
    dir.write("data.ss", matrixFile(4, 5));
    const e2e::RunResult r =
        runNuxa(dir, "<Shot s.txt>qy", {"data.ss"}, {"NUXADIR=" + dir.file("home")});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const auto s = shot(dir, "s.txt");
    EXPECT_EQ(text(s, 4, 0, 5), "[0.T0");  // TOP 4 from the current folder
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, the 10 would become part of the character's code.
    EXPECT_EQ(text(s, 3, 25, 3),
              "\xc9"
              "10");                // LAB 3 from the data file's own
    // With TOP 4 the four taxa stand on rows 4 to 7, so row 7 is the last taxon while the cursor
    // is on the first: the whole column is lit, not only the cursor's cell.
    EXPECT_EQ(attr(s, 7, 15), 79);  // HICHAR from NUXADIR: the current column lit
}

TEST(NuxaStartup, AnUnknownCommandWhileStartingEndsWithTen) {
    e2e::TempFolder dir;
    // TOP 3 is a good command, so the end comes from FROB. The code 10, not 0, shows that the
    // start stopped before q and y were used.
    dir.write("autonuxa.nux", "TOP 3;FROB 1;\n");
    dir.write("m.ss", matrixFile(4, 5));
    const e2e::RunResult r = runNuxa(dir, "qy", {"m.ss"});
    EXPECT_EQ(r.returnCode, 10);
    EXPECT_NE(r.err.find("COMMAND: FROB NOT UNDERSTOOD : RETURN CODE: 10"), std::string::npos)
        << r.err;
}

TEST(NuxaStartup, AnErrorInTheCommandTextWhileStartingEndsWithItsNumber) {
    e2e::TempFolder dir;
    // Scope 9 lies outside the matrix whichever way it is counted, with four taxa and five
    // characters.
    dir.write("m.ss", matrixFile(4, 5, "#\ntt ] 9;\n"));
    const e2e::RunResult r = runNuxa(dir, "<Enter>qy", {"m.ss"});  // Enter after the bugcheck
    EXPECT_EQ(r.returnCode, 15);
    EXPECT_NE(r.err.find("SCOPE OUT OF BOUNDS"), std::string::npos) << r.err;
}

TEST(NuxaStartup, AMatrixBeyondTheEditorsLimitsIsRefusedWithTen) {
    e2e::TempFolder dir;
    // 4021 taxa of three characters: the number of rows is what goes too far here, not the width.
    dir.write("big.ss", matrixFile(4021, 3));
    const e2e::RunResult r = runNuxa(dir, "<Enter>qy", {"big.ss"});  // Enter after the bugcheck
    EXPECT_EQ(r.returnCode, 10);
    EXPECT_NE(r.err.find("INSUFF. MEMORY"), std::string::npos) << r.err;
}

TEST(NuxaStartup, ShellCommandsRunOnlyFromTheUsersOwnSources) {
    e2e::TempFolder dir;
    // Each touch names its own file, so the files found afterwards show which of the three sources
    // had its command run. m.nux counts as a data file because it goes with m.ss.
    dir.write("autonuxa.nux", "DOS touch from_settings;\n");
    dir.write("m.ss", matrixFile(4, 5, "#\nDOS touch from_data;\nDIR x;\n"));
    dir.write("m.nux", "DOS touch from_own_nux;\n");
    const e2e::RunResult r = runNuxa(dir, "<Enter><Shot s.txt>qy", {"m.ss"});
    // A refused command does not stop the start: the code is 0 and the grid is drawn.
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_TRUE(dir.exists("from_settings"));
    EXPECT_FALSE(dir.exists("from_data"));
    EXPECT_FALSE(dir.exists("from_own_nux"));
    const std::string transcript = dir.read("transcript.txt");
    EXPECT_NE(transcript.find("COMMAND: DOS REFUSED: IT CAME FROM A DATA FILE"), std::string::npos);
    EXPECT_NE(transcript.find("COMMAND: DIR REFUSED: IT CAME FROM A DATA FILE"), std::string::npos);
    EXPECT_EQ(text(shot(dir, "s.txt"), 2, 0, 5), "[0.T0");
}

TEST(NuxaStartup, AFileWithoutAMatrixStartsWithNoData) {
    e2e::TempFolder dir;
    dir.write("empty.ss", "proc /;\n");
    // The header promises four taxa of five characters, but the text stops after two cells of the
    // first.
    dir.write("bad.ss", "xread\n'x'\n5 4\nT0 01\n");  // the file ends inside the matrix
    const e2e::RunResult r =
        runNuxa(dir, "<Shot a.txt><F10>READ bad.ss<Enter><Enter><Esc>qy", {"empty.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const auto a = shot(dir, "a.txt");
    EXPECT_EQ(text(a, 0, 0, 15), "NUXA -- NO DATA");
    EXPECT_EQ(attr(a, 0, 0), 31);
    // Once running, a reading error is shown and the editor goes on.
    EXPECT_NE(dir.read("transcript.txt").find("ERROR 4"), std::string::npos);
}

TEST(NuxaStartup, HelpAndVersion) {
    e2e::TempFolder dir;
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    // The program is run directly, without a key script, because both options print to standard
    // output and end by themselves.
    const e2e::RunResult help = e2e::runProgram(NUXA_EXE, {"--help"}, options);
    EXPECT_EQ(help.returnCode, 0);
    EXPECT_NE(help.out.find("--keys FILE"), std::string::npos);
    EXPECT_NE(help.out.find("Ctrl-Z undoes the last change to the matrix, Ctrl-Y redoes it"),
              std::string::npos);
    const e2e::RunResult version = e2e::runProgram(NUXA_EXE, {"--version"}, options);
    EXPECT_EQ(version.returnCode, 0);
    EXPECT_NE(version.out.find("0.85 [32 bit]"), std::string::npos);
}

}  // namespace
