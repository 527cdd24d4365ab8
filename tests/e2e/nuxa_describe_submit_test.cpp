// The describe, compare, condense and statistics views and the hand-over
// to the search and tree programs, driven through the menus and commands.
#include <cctype>
#include <filesystem>

#include "core/command_parser.h"
#include "core/reader/reader.h"
#include "core/settings.h"
#include "tests/e2e/nuxa_harness.h"

namespace {

using namespace nuxa_e2e;
using e2e::contains;

// The caller's variables come first, then TMPDIR and PATH. TMPDIR points into the test's own
// folder so that a test can check afterwards that nothing was left there. Creating the folder here
// also keeps emptyFolder from throwing on a missing path.
std::vector<std::string> environment(const e2e::TempFolder& dir,
                                     std::vector<std::string> more = {}) {
    std::filesystem::create_directories(dir.file("tmp"));
    more.push_back("TMPDIR=" + dir.file("tmp"));
    more.push_back("PATH=/usr/bin:/bin");
    return more;
}

// The folder must exist, since is_empty throws for a path that does not. A run that removed the
// folder itself would therefore fail the test instead of passing as empty.
bool emptyFolder(const std::string& path) {
    return std::filesystem::is_empty(path);
}

// The permissions are replaced, not added to: the owner may read, write and run the script, and
// nobody else may do anything. Without this step a script named by path, such as ./ss.sh, could
// not be started.
void executable(const e2e::TempFolder& dir, const std::string& name, const std::string& text) {
    dir.write(name, text);
    std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_all);
}

TEST(NuxaDescribe, ToAFileAndOnTheScreenPageByPage) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(8, 3, "#\n$\n;\ncn {0 wing pale dark;\n"));
    // Taxa 0 and 1 selected; their descriptions to a file from the menu,
    // then every taxon on the screen by the command.
    const e2e::RunResult r = runNuxa(dir,
                                     "s<Down>s<A-d>dout.txt<Enter>"
                                     "<F10>DESCRIBE *<Enter><Enter><Shot p1.txt><Enter>"
                                     "<Shot p2.txt><Enter><Esc>qyn",
                                     {"m.ss"}, environment(dir));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    // Character 0 is described by its names from the cn entry, so state 0 reads "pale" and state 1
    // "dark". The characters without an entry appear as c1 and c2 with the bare state number.
    EXPECT_EQ(dir.read("out.txt"),
              "DESCRIPTIONS OF SELECTED TERMINALS\n\n"
              "0. T0:\n\n    wing pale; c1 1; c2 2\n\n"
              "1. T1:\n\n    wing dark; c1 2; c2 0\n\n");
    const auto p1 = shot(dir, "p1.txt");
    // Six taxa to a page, the heading scrolled away above them; state 2
    // of "wing" has no name.
    EXPECT_EQ(text(p1, 0, 0, 6), "0. T0:");
    // Each taxon takes four rows: heading, blank, description, blank. T5 therefore starts on row 5
    // x 4 = 20 and its description stands on row 22.
    EXPECT_EQ(text(p1, 20, 0, 6), "5. T5:");
    EXPECT_EQ(text(p1, 22, 0, 22), "    wing 2; c1 0; c2 1");
    const auto p2 = shot(dir, "p2.txt");
    // The last two taxa scroll the page up by 2 x 4 = 8 rows, so T6 lands on row 24 - 8 = 16 and
    // T7 on row 20.
    EXPECT_EQ(text(p2, 16, 0, 6), "6. T6:");
    EXPECT_EQ(text(p2, 20, 0, 6), "7. T7:");
}

TEST(NuxaDescribe, CompareStatisticsAndCondenseFromTheMenusAndCommands) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 5));
    const e2e::RunResult r = runNuxa(dir,
                                     "s<Down>s<A-d>c<Shot c.txt><Enter>"
                                     "<A-t>s<Shot s.txt><Enter><Shot t.txt><Enter>"
                                     "<A-t>fFused<Enter><F10>CX<Enter>Both<Enter>"
                                     "CMP<Enter><Shot x.txt><Enter><Esc><Shot g.txt>qyn",
                                     {"m.ss"}, environment(dir));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const auto c = shot(dir, "c.txt");
    EXPECT_EQ(text(c, 0, 0, 12), "COMPARING...");
    EXPECT_EQ(text(c, 3, 1, 8), "Char 0: ");
    EXPECT_EQ(text(c, 3, 40, 3), "0 1");
    EXPECT_EQ(attr(c, 3, 1), 31);
    const auto s = shot(dir, "s.txt");
    EXPECT_EQ(text(s, 0, 0, 6), "TAXON ");
    EXPECT_EQ(text(s, 1, 0, 19), "0.T0....... 100%  5");
    EXPECT_EQ(text(shot(dir, "t.txt"), 3, 0, 16), "TOTAL CELLS = 20");
    EXPECT_EQ(text(shot(dir, "x.txt"), 0, 0, 12), "COMPARING...");
    const auto g = shot(dir, "g.txt");
    EXPECT_EQ(text(g, 1, 0, 4), "5 6 ");
    EXPECT_EQ(text(g, 6, 0, 8), "[4.Fused");
    EXPECT_EQ(text(g, 6, 15, 5), "*****");
    EXPECT_EQ(text(g, 7, 0, 7), "[5.Both");
}

// A stand-in for the search program: records its arguments and copies the
// file named in "p FILE ARGS".
const char* standIn =
    "#!/bin/sh\n"
    "printf '%s|' \"$@\" > args.txt\n"
    "set -- $1\n"
    "cp \"$2\" copy.ss\n";

// arbx.sh: arbrix on batch.txt and the arguments it was given, which go
// to `argumentsFile`; its output to arbrix.txt.
void treeProgramStandIn(const e2e::TempFolder& dir, const std::string& argumentsFile) {
    executable(dir, "arbx.sh",
               "#!/bin/sh\necho \"$*\" > " + argumentsFile + "\nexec '" + std::string(ARBRIX_EXE) +
                   "' --headless --batch batch.txt \"$@\" > arbrix.txt 2>&1 </dev/null\n");
}

TEST(NuxaSubmit, ToTheSearchProgramInItsOwnFormAndTheFileGoesAfter) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(5, 4));
    executable(dir, "ss.sh", standIn);
    std::string deleteKeys;
    for (std::size_t i = 0; i < std::string_view(core::defaultSearchProgram).size(); ++i)
        deleteKeys += "<Del>";
    // CGAT on and an "a" typed in T0; T4 deactivated; arguments through
    // SS Args; the path through SS Path (the field starts on "arbrix-search").
    const e2e::RunResult r = runNuxa(dir,
                                     "<F10>CGAT 1<Enter><Esc>a<C-PgDn><A-o>dc"
                                     "<A-s>amh*%bb*<Enter><A-s>p" +
                                         deleteKeys +
                                         "./ss.sh<Enter>"
                                         "<A-s>s<Shot s.txt>qyn",
                                     {"m.ss"}, environment(dir));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const std::string args = dir.read("args.txt");
    EXPECT_TRUE(args.starts_with("p " + dir.file("tmp") + "/nuxa-")) << args;
    EXPECT_TRUE(args.ends_with("/tempxxx.ss mh*;bb*|")) << args;
    EXPECT_TRUE(
        dir.read("copy.ss").starts_with("xread\n'Test matrix'\n4 4\n"
                                        "T0 2120\nT1 1201\nT2 2012\nT3 0120\n;\n"))
        << dir.read("copy.ss");
    EXPECT_FALSE(contains(dir.read("copy.ss"), "color"));
    EXPECT_TRUE(emptyFolder(dir.file("tmp")));
    const auto s = shot(dir, "s.txt");
    EXPECT_EQ(text(s, 2, 15, 4), "a120");  // the editor keeps its cell
    EXPECT_EQ(text(s, 6, 0, 5), "]4.T4");
}

TEST(NuxaSubmit, TheSubmissionListPages) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 2));
    const e2e::RunResult r =
        runNuxa(dir, "<A-o>dc<A-s>v<Shot v1.txt><Enter><Shot v2.txt><Enter>qyn", {"m.ss"},
                environment(dir));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const auto v1 = shot(dir, "v1.txt");
    EXPECT_EQ(text(v1, 0, 0, 39), "ACTIVATED TAXA = 3, ACTIVATED CHARS = 2");
    EXPECT_EQ(text(v1, 1, 15, 11), "(ALL CHARS)");
    EXPECT_EQ(text(v1, 4, 0, 8), "   0. T0");
    EXPECT_EQ(text(v1, 5, 0, 8), ">> 1. T1");
    EXPECT_EQ(text(v1, 24, 2, 33), ">> WILL BE SUBMITTED: HIT ANY KEY");
    const auto v2 = shot(dir, "v2.txt");
    EXPECT_EQ(text(v2, 5, 2, 5), ">> 1.");
    EXPECT_EQ(text(v2, 24, 2, 11), "HIT ANY KEY");
}

// The script runs the real tree program without a screen, and its batch file makes it save what it
// read. The checks on out.ss thus cover the whole way from the editor's matrix through the
// temporary file into the other program.
TEST(NuxaSubmit, ArbrixSubmitStartsTheTreeProgramOnTheSameMatrix) {
    e2e::TempFolder dir;
    dir.write("m.ss",
              "xread\n'Moths'\n5 4\nT_0 01201\nT1 1?012\nT2 20120\nT3 02201\n;\n"
              "cc - 1;\ncc /3 2;\nproc /;\n#\ntt { grp 0 1;\n#\n$\n;\n"
              "cn {0 wing pale dark;\n");
    dir.write("batch.txt", "SAVE out.ss\n");
    executable(dir, "arbx.sh",
               "#!/bin/sh\nexec '" + std::string(ARBRIX_EXE) +
                   "' --headless --batch batch.txt \"$1\" > arbrix.txt 2>&1 </dev/null\n");
    const e2e::RunResult r =
        runNuxa(dir, "<A-c>s<Shot g.txt>qyn", {"m.ss"}, environment(dir, {"ARBXPATH=./arbx.sh"}));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    // Stop here if nothing was saved, since the later checks would only compare missing text; the
    // tree program's log tells why.
    ASSERT_TRUE(dir.exists("out.ss")) << dir.read("arbrix.txt");
    const std::string out = dir.read("out.ss");
    EXPECT_TRUE(contains(out, "5 4\nT_0 01201\nT1  1?012\nT2  20120\nT3  02201\n;\n")) << out;
    // The tree program writes the codes in its own order and the group as a range, so "grp 0 1"
    // comes back as "grp 0.1".
    EXPECT_TRUE(contains(out, "cc /3 2;\ncc - 1;\n")) << out;
    EXPECT_TRUE(contains(out, "tt { grp 0.1;\n")) << out;
    EXPECT_TRUE(contains(out, "cn {0 wing pale dark;\n")) << out;
    EXPECT_TRUE(contains(dir.read("arbrix.txt"), "RETURN CODE: 0"));
    EXPECT_TRUE(emptyFolder(dir.file("tmp")));
    // The underscore of T_0 in the file is shown as a blank in the grid.
    EXPECT_EQ(text(shot(dir, "g.txt"), 2, 0, 6), "[0.T 0");
}

// Letter states go to the tree program with the count of states and the
// word to read them by the later dialect's rules.
TEST(NuxaSubmit, LetterStatesReachTheTreeProgram) {
    e2e::TempFolder dir;
    dir.write(
        "m.tnt",
        "nstates num 12;\nxread\n'Letters'\n3 4\nT0 0A1\nT1 1B0\nT2 0A1\nT3 1B1\n;\nproc /;\n");
    dir.write("batch.txt", "SAVE out.tnt\n");
    treeProgramStandIn(dir, "args.txt");
    const e2e::RunResult r =
        runNuxa(dir, "<A-c>sqyn", {"m.tnt"}, environment(dir, {"ARBXPATH=./arbx.sh"}));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_TRUE(dir.read("args.txt").starts_with("--dialect ")) << dir.read("args.txt");
    EXPECT_TRUE(contains(dir.read("arbrix.txt"), "RETURN CODE: 0")) << dir.read("arbrix.txt");
    EXPECT_TRUE(contains(dir.read("out.tnt"), "T0 0A1\n")) << dir.read("out.tnt");
}

// Bracketed cells go to the tree program as they are, with the word to read
// them by the later dialect's rules, and so do the commands the editor keeps
// without running them, which the tree program keeps in what it saves;
// Hennig86 reads no bracketed cell, and the user says first whether the
// search may take them as missing.
TEST(NuxaSubmit, PolymorphicCellsReachTheTreeProgramAndHennig86AsksFirst) {
    for (const char answer : {'y', 'x'}) {
        SCOPED_TRACE(answer);
        e2e::TempFolder dir;
        dir.write("m.tnt",
                  "mxram 100;\nxread\n'Poly'\n3 4\nT0 0[01]1\nT1 1{12}0\nT2 001\nT3 110\n;\n"
                  "piwe=3;\nhold 100;\nproc /;\n");
        dir.write("batch.txt", "SAVE out.tnt\n");
        treeProgramStandIn(dir, "arbrix_args.txt");
        executable(dir, "ss.sh", standIn);
        const e2e::RunResult r =
            runNuxa(dir, std::string("<A-c>s<A-s>s") + answer + "qyn", {"m.tnt"},
                    environment(dir, {"ARBXPATH=./arbx.sh", "HENPATH=./ss.sh"}));
        EXPECT_EQ(r.returnCode, 0) << r.err;
        EXPECT_TRUE(dir.read("arbrix_args.txt").starts_with("--dialect "))
            << dir.read("arbrix_args.txt");
        const std::string saved = dir.read("out.tnt");
        EXPECT_TRUE(contains(saved, "T0 0[01]1\nT1 1[12]0\n")) << saved;
        EXPECT_TRUE(saved.starts_with("mxram 100;\n")) << saved;
        EXPECT_TRUE(contains(saved, "piwe=3;\nhold 100;\n")) << saved;
        EXPECT_TRUE(contains(dir.read("transcript.txt"),
                             "HENNIG86 CANNOT READ 2 POLYMORPHIC CELLS: THE SEARCH WOULD TAKE THEM "
                             "AS MISSING"));
        EXPECT_TRUE(contains(dir.read("transcript.txt"), "SUBMIT WITH THEM AS MISSING? (y or n)"));
        if (answer == 'y') {
            EXPECT_TRUE(contains(dir.read("copy.ss"), "T0 0-1\nT1 1-0\n")) << dir.read("copy.ss");
            EXPECT_FALSE(contains(dir.read("copy.ss"), "hold")) << dir.read("copy.ss");
        } else {
            EXPECT_FALSE(dir.exists("copy.ss"));
            EXPECT_TRUE(contains(dir.read("transcript.txt"), "NOT SUBMITTED"));
        }
        EXPECT_TRUE(emptyFolder(dir.file("tmp")));
    }
}

// The named character sets of a NEXUS file go to the tree program too, whose
// EXACT then gives each set's figures.
TEST(NuxaSubmit, CharacterSetsReachTheTreeProgram) {
    e2e::TempFolder dir;
    dir.write("m.nex",
              "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=4 NCHAR=3; MATRIX\nT0 011\nT1 100\n"
              "T2 011\nT3 110\n;\nEND;\nBEGIN SETS; CHARSET head = 1-2; END;\n");
    dir.write("batch.txt", "EXACT\n");
    treeProgramStandIn(dir, "args.txt");
    const e2e::RunResult r =
        runNuxa(dir, "<A-c>sqyn", {"m.nex"}, environment(dir, {"ARBXPATH=./arbx.sh"}));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_TRUE(dir.read("args.txt").starts_with("--dialect ")) << dir.read("args.txt");
    EXPECT_TRUE(contains(dir.read("arbrix.txt"), "BY CHARACTER SET (EXACT COUNT):\n  xgroup head "))
        << dir.read("arbrix.txt");
}

// A ";" typed at the end of a line ends the command, as in a settings
// file, but SS hands its text to the search program, whose commands end so.
TEST(NuxaSubmit, TypedSsKeepsItsSemicolonsAndArbrixsFileLosesIt) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 3));
    executable(dir, "rec.sh", "#!/bin/sh\necho \"$#:$*\" >> runs.txt\n");
    const e2e::RunResult r = runNuxa(dir,
                                     "<F10>HENPATH ./rec.sh;<Enter>SS mh*; bb*;<Enter>"
                                     "PATHC ./rec.sh ;<Enter>ARBRIX moths.ss;<Enter><Esc>qyn",
                                     {"m.ss"}, environment(dir));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_EQ(dir.read("runs.txt"), "1:mh*; bb*;\n1:moths.ss\n");
}

TEST(NuxaSubmit, AProgramNotFoundIsNamedWithHowToSetItsPath) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 3));
    // Neither program is beside the editor, in the build tree or on PATH:
    // each way of starting one says which is missing, writes no file and
    // starts nothing.
    const e2e::RunResult r = runNuxa(
        dir,
        "<A-c>s<Shot submit.txt><A-c>r<Shot run.txt><A-s>s<Shot ss.txt>"
        "<F10>ARBRIX x<Enter><Shot typed.txt><Esc>qyn",
        {"m.ss"},
        environment(dir, {"ARBXPATH=no-such-tree-program", "HENPATH=no-such-search-program"}));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    // The whole message, over the rows it needs above the status line.
    const auto shown = [&](const std::string& name) {
        const auto page = shot(dir, name);
        std::string all;
        for (int row = 23; row < 25; ++row) {
            std::string line = text(page, row, 0, 80);
            while (line.ends_with(' ')) line.pop_back();
            all += (all.empty() ? "" : " ") + line;
        }
        return all;
    };
    for (const char* name : {"submit.txt", "run.txt", "typed.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(shown(name),
                  "ARBRIX NOT FOUND: no-such-tree-program. SET ARBXPATH, OR ITS PATH WITH ARBRIX "
                  "Path OR PATHC");
    }
    EXPECT_TRUE(shown("ss.txt").ends_with(
        "HENNIG86 NOT FOUND: no-such-search-program. SET HENPATH, OR ITS PATH WITH SS Path OR "
        "HENPATH"))
        << shown("ss.txt");
    EXPECT_TRUE(emptyFolder(dir.file("tmp"))) << "no submission file was written";
}

// A program that is there but does not run, or is ended by a signal, is
// named on the status line with why, whichever way it was started.
TEST(NuxaSubmit, AProgramThatDoesNotRunSaysWhy) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 3));
    dir.write("plain.sh", "#!/bin/sh\n");  // not executable
    executable(dir, "killed.sh", "#!/bin/sh\nkill -9 $$\n");
    const e2e::RunResult r =
        runNuxa(dir,
                "<A-c>s<Shot submit.txt><A-c>r<Shot run.txt><A-s>s<Shot ss.txt>"
                "<F10>ARBRIX x<Enter><Shot typed.txt><Esc>qyn",
                {"m.ss"}, environment(dir, {"ARBXPATH=./killed.sh", "HENPATH=./plain.sh"}));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    const auto shown = [&](const std::string& name) {
        const auto page = shot(dir, name);
        std::string all;
        for (int row = 23; row < 25; ++row) all += text(page, row, 0, 80);
        return all;
    };
    for (const char* name : {"submit.txt", "run.txt", "typed.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(contains(shown(name), "ARBRIX WAS ENDED BY SIGNAL 9 (KILLED): ./killed.sh"))
            << shown(name);
    }
    EXPECT_TRUE(
        contains(shown("ss.txt"),
                 "HENNIG86 DID NOT START: ./plain.sh: NOT EXECUTABLE (chmod +x ./plain.sh)"))
        << shown("ss.txt");
    EXPECT_TRUE(emptyFolder(dir.file("tmp"))) << "the submission file is gone";
}

// Installed, the programs stand in one folder: the editor starts the tree
// program beside it, whatever PATH holds.
TEST(NuxaSubmit, TheTreeProgramBesideTheEditorIsFoundFirst) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 3));
    std::filesystem::create_directories(dir.file("bin"));
    std::filesystem::copy_file(NUXA_EXE, dir.file("bin/nuxa"));
    executable(dir, "bin/arbrix", "#!/bin/sh\necho \"$0 $*\" > ran.txt\n");
    dir.write("keys.txt", "<A-c>sqyn");
    e2e::RunOptions options;
    options.workingDirectory = dir.path;
    options.environment = environment(dir, {"NUXADIR="});
    const e2e::RunResult r = e2e::runProgram(dir.file("bin/nuxa"),
                                             {"--headless", "--keys", "keys.txt", "m.ss"}, options);
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_TRUE(contains(dir.read("ran.txt"), "tempxxx.ss")) << dir.read("ran.txt");
}

// One recording script serves as both programs, so the order of lines in runs.txt is the order of
// the starts. The count before the colon shows that each program gets a single argument, even when
// it contains ";".
TEST(NuxaSubmit, TheRemainingItemsAndCommands) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 3));
    // Records its arguments, one run a line.
    executable(dir, "rec.sh", "#!/bin/sh\necho \"$#:$*\" >> runs.txt\n");
    // TEMP is a plain text prefix: "spool/x" gives names beginning "spool/xnuxa-", inside spool.
    // The folder is made beforehand and must be empty again at the end.
    std::filesystem::create_directories(dir.file("spool"));
    const e2e::RunResult r =
        runNuxa(dir,
                "s<A-d>llist.txt<Enter>"
                "<F10>HENPATH ./rec.sh<Enter>HENARGS a%b<Enter>"
                "TEMP spool/x<Enter><Esc><A-s>r"
                "<F10>SS q%r<Enter>PATHC ./rec.sh<Enter>ARBRIX moths.ss<Enter>"
                "LDESCRIBE T3<Enter>l3.txt<Enter>CONDENSE<Enter>C<Enter>"
                "<Esc><A-c>a<Shot a.txt><A-c>p<End>2<Enter><A-c>r<Shot g.txt>qyn",
                {"m.ss"}, environment(dir));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_EQ(dir.read("list.txt"),
              "DESCRIPTIONS OF SELECTED TERMINALS\n\n0. T0:\n\n0.  c0 0\n1.  c1 1\n2.  c2 2\n\n");
    EXPECT_TRUE(dir.read("l3.txt").starts_with("DESCRIPTIONS OF SELECTED TERMINALS\n\n3. T3:"));
    const std::string runs = dir.read("runs.txt");
    // SS Run: the file under the TEMP prefix as given; then SS and ARBRIX
    // by command; ARBRIX Run after its path was edited away starts nothing.
    EXPECT_TRUE(runs.starts_with("1:p " + std::string("spool/xnuxa-"))) << runs;
    EXPECT_TRUE(contains(runs, "/tempxxx.ss a;b\n1:q;r\n1:moths.ss\n")) << runs;
    // Three lines mean three starts. The fourth attempt had "2" added to the path, which then
    // names no script.
    EXPECT_EQ(e2e::count(runs, "\n"), 3u) << runs;
    EXPECT_TRUE(emptyFolder(dir.file("spool")));
    EXPECT_EQ(text(shot(dir, "a.txt"), 24, 0, 25), "ARBRIX TAKES NO ARGUMENTS");
    const auto g = shot(dir, "g.txt");
    EXPECT_EQ(text(g, 1, 0, 4), "3 5 ");
    EXPECT_EQ(text(g, 6, 0, 5), "[4.C ");
}

TEST(NuxaSubmit, SsAndArbrixFromADataFilesSettingsAreRefusedAndTheRunGoesOn) {
    e2e::TempFolder dir;
    dir.write("m.ss", matrixFile(4, 3));
    dir.write("m.nux", "SS x;\nARBRIX y;\n");
    executable(dir, "mark.sh", "#!/bin/sh\ntouch ran\n");
    const e2e::RunResult r = runNuxa(dir, "qyn", {"m.ss"},
                                     environment(dir, {"HENPATH=./mark.sh", "ARBXPATH=./mark.sh"}));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_FALSE(dir.exists("ran"));
    const std::string shown = dir.read("transcript.txt");
    EXPECT_TRUE(contains(shown, "COMMAND: SS REFUSED: IT CAME FROM A DATA FILE")) << shown;
    EXPECT_TRUE(contains(shown, "COMMAND: ARBRIX REFUSED: IT CAME FROM A DATA FILE")) << shown;
}

// The taxa a file's lists name, read as the editor reads its own part back.
struct ListedTaxa {
    std::string deactivated, group, outgroup;
};
ListedTaxa listedTaxa(const std::string& text) {
    core::Reader reader;
    core::DataMatrix m;
    reader.flavour = core::Flavour::editor;
    m.form = core::CellForm::codes;
    core::CommandHooks commands;
    commands.dispatch = [&](std::string_view key, std::string_view value) {
        std::string k(key);
        for (auto& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (k == "TT") (void)core::readTaxonCodesText(reader, m, value);
        return 0;
    };
    reader.hooks.runCommand = [&](std::string_view command) {
        return core::parseCommandLine(command, commands);
    };
    EXPECT_EQ(core::readDataText(reader, m, text).returnCode(), 0) << text;
    ListedTaxa listed;
    for (int t = 0; t < m.ntax; ++t) {
        if (m.taxonDeactivated[t]) listed.deactivated += m.taxonNames[t] + " ";
        if (!m.groups.empty() && m.groups[0].members[t]) listed.group += m.taxonNames[t] + " ";
        if (m.outgroup[t]) listed.outgroup += m.taxonNames[t] + " ";
    }
    return listed;
}

// Six taxa, T1 deactivated: the tree program is handed five, and every list
// of taxa it keeps (and writes back when the user saves there) names the
// taxa the editor meant, not those now standing at the editor's numbers.
TEST(NuxaSubmit, TheTreeProgramsFileNamesTheTaxaTheEditorMeant) {
    e2e::TempFolder dir;
    std::string data = matrixFile(6, 3, "#\ntt ] 1;\ntt { pair 1 2 5;\n");
    data.insert(data.find("proc /;"), "outgroup /5 2;\n");
    dir.write("m.ss", data);
    dir.write("batch.txt", "SAVE saved.ss\n");
    executable(dir, "arbx.sh",
               "#!/bin/sh\ncp \"$1\" handed.ss\nexec '" + std::string(ARBRIX_EXE) +
                   "' --headless --batch batch.txt \"$1\" > arbrix.txt 2>&1 </dev/null\n");
    const e2e::RunResult r =
        runNuxa(dir, "<A-c>sqyn", {"m.ss"}, environment(dir, {"ARBXPATH=./arbx.sh"}));
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_TRUE(contains(dir.read("arbrix.txt"), "RETURN CODE: 0")) << dir.read("arbrix.txt");
    for (const char* file : {"handed.ss", "saved.ss"}) {
        SCOPED_TRACE(file);
        const ListedTaxa listed = listedTaxa(dir.read(file));
        EXPECT_EQ(listed.deactivated, "");
        EXPECT_EQ(listed.group, "T2 T5 ");
        EXPECT_EQ(listed.outgroup, "T2 T5 ");
    }
}

}  // namespace
