// The command table from the typed command line and the settings files:
// abbreviations, settings before commands, macros, the outgroup, and the
// commands that start the shell, which a data file may not run.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/e2e/arbrix_harness.h"

namespace arbrix_e2e {
namespace {

using e2e::contains;
using e2e::count;
using e2e::TempFolder;

// F10, then each line typed and ended by Enter.
std::string typed(std::initializer_list<const char*> lines) {
    std::string keys = "<F10>";
    for (const char* line : lines) keys += std::string(line) + "<Enter>";
    return keys;
}

TEST(ArbrixCommands, AbbreviationsNeedTheirLettersAndAnEmptyLineLeavesCommandMode) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // QUI is three letters of four: not understood, with the bell; QUITNOW
    // matches on its first four.
    auto r = runArbrix(dir, typed({"QUI", "SEL", "QUITNOW"}), {"data.ss"});
    EXPECT_EQ(r.returnCode, 0);
    EXPECT_TRUE(contains(r.out, farewell("USER EXIT", 0))) << r.out;
    EXPECT_TRUE(contains(r.out, "\a"));
    std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "COMMAND: QUI NOT UNDERSTOOD :ENTER COMMAND: ")) << t;
    EXPECT_TRUE(contains(t, "COMMAND: SEL NOT UNDERSTOOD"));

    // The empty line hands the keys back: q and y are keys again, not a command.
    TempFolder again;
    again.write("data.ss", fourTaxa());
    r = runArbrix(again, typed({""}) + "qy", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_FALSE(contains(again.read("transcript.txt"), "NOT UNDERSTOOD"));

    // Esc leaves it too, dropping what was typed: BUSH is not run.
    TempFolder esc;
    esc.write("data.ss", fourTaxa());
    r = runArbrix(esc, "<F10>BUSH<Esc>k<Enter><F10>TSAVE out.tre<Enter>QUIT<Enter>", {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(esc.read("out.tre").ends_with("(0(1(2 3;\n")) << esc.read("out.tre");
}

TEST(ArbrixCommands, AValueGoesToTheSettingsFirst) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    // SHOWNODE 1 is the setting; SHOWCOL with a value begins like SHOWNODE and
    // sets it too; the settings written back show the last one.
    // CCOM takes keys from "CCO" on, but CCODE spelled that far is the
    // character codes (weight 7 for character 1) and leaves the colour alone.
    const auto r = runArbrix(dir,
                             typed({"SHOWNODE 1", "CCOM RED", "CCODE /7 1", "CLSAVE one.arx",
                                    "SHOWCOL 0", "CLSAVE two.arx", "SHOWCOL", "", "QUIT"}),
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(contains(dir.read("one.arx"), "SHOWNODE 1;")) << dir.read("one.arx");
    EXPECT_TRUE(contains(dir.read("one.arx"), "CCOM RED;"));
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "  L=7u[19w]"));  // 7 + 2 steps x 6
    EXPECT_TRUE(contains(dir.read("two.arx"), "SHOWNODE 0;"));
    EXPECT_FALSE(contains(dir.read("transcript.txt"), "NOT UNDERSTOOD"));
    // SHOWCOL alone names the sixteen colours and waits for Enter.
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "BLA BLU GRE CYA RED MAG BRO WHI GRA LBL"));
}

TEST(ArbrixCommands, OutgroupAloneInASettingsBlockAddsTaxonZeroAndTypedAloneListsIt) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa("$OUTGROUP;$\n"));
    const auto r =
        runArbrix(dir, typed({"OUTGROUP", "", "OUTGROUP 2", "OUTGROUP", "", "QUIT"}), {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    const std::size_t first = t.find("\n\nOUTGROUPS SET:\n\n0.A\n");
    ASSERT_NE(first, std::string::npos) << t;
    // The list waits for Enter (the empty lines); the next one has taxon 2 as well.
    EXPECT_NE(t.find("\n\nOUTGROUPS SET:\n\n0.A\n2.C\n", first), std::string::npos) << t;
}

TEST(ArbrixCommands, MacrosRunTheirFileAndOnlyTheirNameAloneCallsThem) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    dir.write("autoarbx.arx", "MAC bye bye.arx;\n");
    dir.write("bye.arx", "TORVEK;\n");
    auto r = runArbrix(dir, typed({"BYE NOW", "bye"}), {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(contains(r.out, farewell("TORVEK SAYS: I'LL BE BACK", 0))) << r.out;
    EXPECT_TRUE(contains(dir.read("transcript.txt"), "COMMAND: BYE NOW NOT UNDERSTOOD"));

    // A macro file naming its own macro does not run itself again: the name
    // then falls through and is not understood, which ends the start.
    dir.write("autoarbx.arx", "MAC loop loop.arx;\nloop;\n");
    dir.write("loop.arx", "loop;\n");
    r = runArbrix(dir, "", {"data.ss"});
    EXPECT_EQ(r.returnCode, 10) << r.out;
    EXPECT_TRUE(contains(r.out, "COMMAND: LOOP NOT UNDERSTOOD : RETURN CODE: 10"));

    // A definition without a file name, and an eleventh macro.
    dir.write("autoarbx.arx", "MAC alone;\n");
    EXPECT_EQ(runArbrix(dir, "", {"data.ss"}).returnCode, 151);
    std::string eleven;
    for (int i = 0; i <= 10; ++i) eleven += "MAC m" + std::to_string(i) + " m.arx;\n";
    dir.write("autoarbx.arx", eleven);
    EXPECT_EQ(runArbrix(dir, "", {"data.ss"}).returnCode, 152);
}

TEST(ArbrixCommands, ADataFileMayNotRunTheShellButTheKeyboardAndOwnSettingsMay) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa("$DOS touch from-block;DIR;SS x;$\n"));
    dir.write("data.arx", "DOS touch from-own-settings;\n");
    dir.write("autoarbx.arx", "DOS touch from-autoarbx;\n");
    dir.write("typed.arx", "DOS touch from-typed-macro;\n");
    dir.write("block.arx", "DOS touch from-block-macro;\n");
    // A macro a data file defines keeps the data file's trust when typed.
    dir.write("more.ss", "proc /;\n$MAC blockmac block.arx;blockmac;$\n");
    // The one Enter on standard input answers the wait after autoarbx.arx's command.
    const auto r = runArbrix(dir,
                             typed({"READ more.ss", "blockmac", "MAC typedmac typed.arx",
                                    "typedmac", "", "DOS touch from-keyboard", "", "QUIT"}),
                             {"data.ss"}, "\n");
    EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
    EXPECT_TRUE(dir.exists("from-autoarbx"));
    EXPECT_TRUE(dir.exists("from-keyboard"));
    EXPECT_TRUE(dir.exists("from-typed-macro"));
    EXPECT_FALSE(dir.exists("from-block"));
    EXPECT_FALSE(dir.exists("from-own-settings"));
    EXPECT_FALSE(dir.exists("from-block-macro"));
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "COMMAND: DOS REFUSED: IT CAME FROM A DATA FILE")) << t;
    EXPECT_TRUE(contains(t, "COMMAND: DIR REFUSED: IT CAME FROM A DATA FILE"));
    EXPECT_TRUE(contains(t, "COMMAND: SS REFUSED: IT CAME FROM A DATA FILE"));
    // Refused from the block itself and from the data file's macro, run by
    // the block and typed by the user; the prompt after each typed line
    // repeats what the line said.
    EXPECT_EQ(count(t, "COMMAND: DOS REFUSED") -
                  count(t, "COMMAND: DOS REFUSED: IT CAME FROM A DATA FILE :ENTER COMMAND: "),
              4u);
}

TEST(ArbrixCommands, SsStartsTheProgramAtTheHennigPathWithItsOneArgument) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    dir.write("fake-ss", "#!/bin/sh\necho \"$#:$1\" > got.txt\n");
    ASSERT_EQ(std::system(("chmod +x " + dir.file("fake-ss")).c_str()), 0);
    // The screen comes back afterwards and the commands go on.
    const auto r =
        runArbrix(dir, typed({("HENPATH " + dir.file("fake-ss")).c_str(), "SS mh*; bb*;", "QUIT"}),
                  {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_EQ(dir.read("got.txt"), "1:mh*; bb*;\n");
    EXPECT_TRUE(contains(r.out, farewell("USER EXIT", 0)));
}

// The program sees its own name "ss" as argv[0] whether HENPATH names its
// path or the default, arbrix-search, is found on PATH. Python keeps the argv it was started with,
// so a python named by a link records it.
TEST(ArbrixCommands, SsTellsTheProgramItsOwnName) {
    const std::string python = "/usr/bin/python3";
    if (access(python.c_str(), X_OK) != 0) GTEST_SKIP() << "no python3";
    const char* path = std::getenv("PATH");
    for (const bool onPath : {false, true}) {
        SCOPED_TRACE(onPath);
        TempFolder dir;
        dir.write("data.ss", fourTaxa());
        dir.write("record.py",
                  "import sys\nopen('got.txt', 'w').write(' '.join(sys.orig_argv) + '\\n')\n");
        ASSERT_EQ(mkdir(dir.file("bin").c_str(), 0755), 0);
        ASSERT_EQ(
            symlink(python.c_str(), dir.file(onPath ? "bin/arbrix-search" : "bin/hen").c_str()), 0);
        const std::string henpath = onPath ? "" : "HENPATH " + dir.file("bin/hen") + "<Enter>";
        dir.write("keys.txt", "<F10>" + henpath + "SS record.py<Enter>QUIT<Enter>");
        e2e::RunOptions options;
        options.workingDirectory = dir.path;
        options.timeoutSeconds = 30;
        options.environment = {"PATH=" + dir.file("bin") + ":" + (path ? path : "/usr/bin:/bin")};
        const auto r = e2e::runProgram(
            ARBRIX_EXE, {"--headless", "--keys", "keys.txt", "--transcript", "t.txt", "data.ss"},
            options);
        EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
        EXPECT_EQ(dir.read("got.txt"), "ss record.py\n");
    }
}

// With the window up, READ's echo of the words it reads and the other
// console lines go to the transcript, not to the terminal under the window.
TEST(ArbrixCommands, ConsoleTextWhileTheScreenIsUpGoesToTheTranscriptAlone) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    dir.write("more.tre", "tread 'more' (0 (3 (2 1)));\nproc /;\n");
    const auto r = runArbrix(dir, typed({"READ more.tre", "PECT", "QUIT"}), {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    EXPECT_TRUE(contains(t, "(0 (3 (2 1 )))")) << t;
    EXPECT_TRUE(contains(t, "CREATING PECTINATE TREE")) << t;
    EXPECT_FALSE(contains(r.out, "(0 (3")) << r.out;
    EXPECT_FALSE(contains(r.out, "CREATING PECTINATE TREE")) << r.out;
    // Before the screen and after it the console has its lines.
    EXPECT_TRUE(contains(r.out, "tread (0 (1 (2 3 )))")) << r.out;
    EXPECT_TRUE(contains(r.out, farewell("USER EXIT", 0)));
}

// The command prompt is drawn once for F10 and once for each command after.
TEST(ArbrixCommands, TheCommandPromptIsDrawnOncePerLine) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir, typed({"BUSH", "NOSUCH", "QUIT"}), {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    EXPECT_EQ(count(t, ":ENTER COMMAND:"), 3u) << t;
    EXPECT_TRUE(contains(t, "COMMAND: NOSUCH NOT UNDERSTOOD :ENTER COMMAND: QUIT")) << t;
}

// Each typed line says how it went, beside the next prompt: a file written
// names the file, any other command that did its work says DONE, and the
// error of a line before does not stay.
TEST(ArbrixCommands, EveryLineSaysItsOwnOutcomeAndAnOldErrorGoes) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    dir.write("more.tre", "tread (0 (3 (2 1)));\nproc /;\n");
    const auto r =
        runArbrix(dir,
                  typed({"NOSUCH", "TSAVE w.tre", "SAVE s.ss", "n", "bush", "MAXTREE 50",
                         "READ more.tre", "NOSUCH", "PFILE p.svg", "PRINTTREE",
                         "PFILE no/such/p.pdf", "PRINTTREE", "GMODE FOO", "GMODE EGA", "QUIT"}),
                  {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    for (const char* next :
         {"COMMAND: NOSUCH NOT UNDERSTOOD :ENTER COMMAND: TSAVE w.tre",
          "FILE w.tre WRITTEN :ENTER COMMAND: SAVE s.ss", "FILE s.ss WRITTEN :ENTER COMMAND: bush",
          "COMMAND: BUSH DONE :ENTER COMMAND: MAXTREE 50",
          "COMMAND: MAXTREE 50 DONE :ENTER COMMAND: READ more.tre",
          "COMMAND: READ more.tre DONE :ENTER COMMAND: NOSUCH",
          "COMMAND: NOSUCH NOT UNDERSTOOD :ENTER COMMAND: PFILE p.svg",
          "PRINTING COMPLETE :ENTER COMMAND: PFILE no/such/p.pdf",
          "PRINT FILE no/such/p.pdf NOT WRITTEN: NO SUCH FILE OR DIRECTORY "
          ":ENTER COMMAND: GMODE FOO",
          "GMODE: FOO IS NO MODE (EGA, VGA, CGA-MONO, CGA-COLOR, WINDOW) "
          ":ENTER COMMAND: GMODE EGA",
          "COMMAND: GMODE EGA DONE :ENTER COMMAND: QUIT"})
        EXPECT_TRUE(contains(t, next)) << next << "\n" << t;
    EXPECT_TRUE(dir.exists("w.tre"));
    EXPECT_TRUE(dir.exists("s.ss"));
}

// A line copied from a settings file keeps its ";": the command ends there,
// as it does in the file, and no file or value takes it.
TEST(ArbrixCommands, ATypedLineEndsAtATrailingSemicolon) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir,
                             typed({"TSAVE w.nwk;", "SAVE copy.ss ;", "n", "PFILE win.pdf;",
                                    "MAXTREE 50;", "BUSH;", "QUIT"}),
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const std::string t = dir.read("transcript.txt");
    for (const char* said : {"FILE w.nwk WRITTEN", "FILE copy.ss WRITTEN", "PRINT FILE: win.pdf ",
                             "COMMAND: MAXTREE 50 DONE", "COMMAND: BUSH DONE"})
        EXPECT_TRUE(contains(t, said)) << said << "\n" << t;
    EXPECT_FALSE(contains(t, "NOT UNDERSTOOD")) << t;
    EXPECT_TRUE(dir.exists("w.nwk"));
    EXPECT_TRUE(dir.exists("copy.ss"));
    EXPECT_FALSE(dir.exists("w.nwk;"));
    EXPECT_FALSE(dir.exists("copy.ss;"));
}

// With node numbers on they are drawn again before every command line; the
// line typed next still goes after the prompt on the message row, never
// where the numbers ended (the top left corner).
TEST(ArbrixCommands, TypedTextStaysOnTheMessageRowAfterTheNodeNumbers) {
    TempFolder dir;
    dir.write("data.ss", fourTaxa());
    const auto r = runArbrix(dir,
                             "a" + typed({"TSAVE w.nwk", "OUTGROUP /0"}) +
                                 "<Shot before.png>ABC<Shot after.png><BS><BS><BS><Enter>qy",
                             {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    const Shot before = readShot(dir, "before.png");
    const Shot after = readShot(dir, "after.png");
    // VGA: 19-pixel rows, the message row is row 24.
    const int top = 23 * 19, bottom = 24 * 19;
    EXPECT_EQ(pixelsThatDiffer(before, after, 0, top), 0) << "nothing drawn above the message row";
    EXPECT_EQ(pixelsThatDiffer(before, after, bottom, 480), 0);
    EXPECT_GT(pixelsThatDiffer(before, after, top, bottom), 0) << "ABC is drawn";
}

}  // namespace
}  // namespace arbrix_e2e
