/*
 * Runs commands through interpret on a session built in memory and checks what they leave in the
 * matrix, the view, the settings, the disk and the transcript. Input goes in two ways: typed()
 * hands on the whole line as the key, as the command line does, while interpret() with key and
 * value apart stands for a command from a file. A command that asks something reads its answer
 * from the keyboard queue, so the keys are pushed before it is run. Commands sent under a
 * DataFileScope count as a data file's, and the tests compare what is refused there with what the
 * user may do.
 */
#include "nuxa/session/commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "nuxa/session/data_file_trust.h"
#include "nuxa/session/editing.h"
#include "platform/input/keyboard.h"

namespace nuxa {
namespace {

namespace fs = std::filesystem;

// An interactive session holding a matrix of 6 taxa, T0 to T5, by 20 characters, with a directory
// of its own on disk. The member initializer opens the transcript before the constructor body
// runs, so the body can hand it to the screen.
struct Fixture {
    Session s;
    fs::path dir;
    std::FILE* transcript = std::tmpfile();

    Fixture() {
        reset_session(s);
        // While interactive, an unknown command or a refusal is posted and the session goes on.
        // Tests of the start set this to false, and then an unknown command ends the program.
        s.interactive = true;
        s.reader.running = true;
        s.screen.transcript = transcript;
        // The process number keeps test programs running at the same time apart, and the address
        // keeps apart two fixtures alive in one test, such as f and g below.
        dir = fs::temp_directory_path() / ("nuxa_cmd_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(dir);
        EXPECT_EQ(core::allocateMatrix(s.matrix, core::CellForm::codes, 6, 20), core::Error::none);
        for (int t = 0; t < 6; ++t) core::setTaxonName(s.matrix, t, "T" + std::to_string(t));
        // Both flags are needed: no_matrix looks at matrixRead and ntax, while read_section and
        // READ go by matrixPresent to decide whether there is a matrix whose change can be undone.
        s.matrix.matrixRead = true;
        s.matrixPresent = true;
        s.matrix.titleLines = {"Moths"};
        s.matrix.commentBlocks = {"first note\n"};
    }
    // Closing a tmpfile stream deletes its file; the directory goes with whatever the test wrote
    // into it.
    ~Fixture() {
        std::fclose(transcript);
        fs::remove_all(dir);
    }
    // A typed line, as the command line hands it on.
    int typed(std::string_view line) { return interpret(s, line, typed_command_value(line)); }
    // Rereads the transcript from its start, so the text of earlier commands is in the result too.
    // The loop runs to the end of the file, where C allows a stream to go from reading back to
    // writing without a seek, so later output is appended.
    std::string shown() {
        std::fflush(transcript);
        std::rewind(transcript);
        std::string out;
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, transcript))
            out.append(buffer, n);
        return out;
    }
    // Gives a path in the fixture's directory; it does not create the file.
    std::string file(const char* name) const { return (dir / name).string(); }
};

TEST(Commands, TypedLinesReachTheirCommands) {
    Fixture f;
    EXPECT_EQ(f.typed("GO 12"), 0);
    EXPECT_EQ(f.s.view.currentCharacter, 12);
    EXPECT_EQ(f.s.view.firstCharacter, 12);
    EXPECT_EQ(f.typed("TOP 5"), 0);
    EXPECT_EQ(f.s.view.gridTop, 5);
    EXPECT_EQ(f.typed("lab 3"), 0);
    EXPECT_EQ(f.s.view.rulerRow, 3);
    // No early row or macro takes this key, and it has a value, so the settings are tried before
    // the rest of the table.
    EXPECT_EQ(f.typed("CSP 2"), 0);
    EXPECT_EQ(f.s.settings.cspace, 2);
    EXPECT_EQ(interpret(f.s, "PINIT", "\\033E"), 0);  // its whole key: from files only
    EXPECT_EQ(f.s.settings.pinit, "\\033E");
    EXPECT_EQ(f.typed("HENPATH /opt/ss"), 0);
    EXPECT_EQ(f.s.settings.henpath, "/opt/ss");
    EXPECT_EQ(f.typed("PATHC /opt/arbrix"), 0);
    EXPECT_EQ(f.s.treeProgramPath, "/opt/arbrix");
    // The handler keeps the first character of the value. Getting x shows that the blank before it
    // was dropped and that the value, unlike the key, was not upper-cased.
    EXPECT_EQ(f.typed("UNKNOWN xyz"), 0);
    EXPECT_EQ(f.s.unknownSymbol, 'x');
    EXPECT_EQ(f.typed("POLY #"), 0);
    EXPECT_EQ(f.s.polymorphicSymbol, '#');
    EXPECT_EQ(f.typed("INTER 10"), 0);
    EXPECT_EQ(f.typed("GAP 1"), 0);
    // One number checks both commands: 10 * 100 + 1 is 1001.
    EXPECT_EQ(f.s.inter * 100 + f.s.gap, 1001);
    EXPECT_EQ(f.typed("PREFIX 62"), 0);
    EXPECT_EQ(f.s.prefixChar, 62);
    EXPECT_EQ(f.typed("LOCK"), 0);
    EXPECT_TRUE(f.s.view.locked);
    EXPECT_EQ(f.typed("UNLOCK"), 0);
    EXPECT_FALSE(f.s.view.locked);
    // The key agrees with CCODE for four letters, its pastSetting, so it goes by the settings to
    // its row. CCOM 4 below differs at the fourth letter and is left to them.
    EXPECT_EQ(f.typed("CCODE - 0.2 ]5"), 0);
    EXPECT_EQ(f.s.matrix.characters[2].nonadditive, 1);
    EXPECT_EQ(f.s.matrix.characters[5].deactivated, 1);
    EXPECT_EQ(f.typed("CCOM 4"), 0);  // the colour role still takes its own key
    EXPECT_EQ(f.s.settings.ccom, 4);
    EXPECT_EQ(f.typed("TT ] 1 3"), 0);
    EXPECT_EQ(f.s.matrix.taxonDeactivated[3], 1);
    EXPECT_EQ(f.typed("OUTGROUP 0 2"), 0);
    EXPECT_EQ(f.s.matrix.outgroup[2], 1);
    // OUTGROUP without a value prints its list and then waits for Enter, so the key must be in the
    // queue first.
    platform::pushKey(f.s.input.devices.keyboard, 13);
    EXPECT_EQ(f.typed("OUTGROUP"), 0);  // alone: the list
    EXPECT_NE(f.shown().find("OUTGROUPS SET:\n\n0.T0\n2.T2\n"), std::string::npos) << f.shown();
    EXPECT_FALSE(f.s.ending);
}

TEST(Commands, EarlyCommandsComeFirst) {
    Fixture f;
    platform::pushKey(f.s.input.devices.keyboard, 13);
    // CMP stands first in the table but compares two letters, and CO is not CM; COM compares three
    // and matches.
    EXPECT_EQ(f.typed("COMPARE"), 0);  // COM, not CMP
    EXPECT_NE(f.shown().find("COMMENTS / 1\nfirst note\n"), std::string::npos);
    // TISCRN's first two letters are the title command's.
    f.s.settings.tiscrn = 4;
    platform::pushKey(f.s.input.devices.keyboard, 13);
    // The early rows are tried before the settings even when there is a value, so TI shows the
    // title and tiscrn keeps its 4.
    EXPECT_EQ(interpret(f.s, "TISCRN", "2"), 0);
    EXPECT_NE(f.shown().find("'Moths'\n"), std::string::npos);
    EXPECT_EQ(f.s.settings.tiscrn, 4);
}

TEST(Commands, ColourCommands) {
    Fixture f;
    // Within the table a COLOR line with a value matches the COL row, which stands earlier and
    // compares the same three letters. The COLOR row is reached by the bare key.
    EXPECT_EQ(f.typed("COLOR text 5"), 0);
    EXPECT_EQ(f.s.screen.colours.text, 5);
    EXPECT_EQ(f.typed("COLOR taxon 12"), 0);
    EXPECT_EQ(f.s.screen.colours.taxon, 12);
    EXPECT_EQ(f.typed("COLOR hilight 30"), 0);
    EXPECT_EQ(f.s.screen.colours.hilight, 30);
    EXPECT_EQ(f.typed("COLOR menu x"), 0);
    EXPECT_EQ(f.s.screen.colours.menu, 31);
    // Applying a setting changes s.settings; interpret then calls sync_colours, which has to carry
    // the new value over to the screen's colours.
    EXPECT_EQ(f.typed("HCOL 47"), 0);  // the setting shares the hilight colour
    EXPECT_EQ(f.s.screen.colours.hilight, 47);
}

TEST(Commands, UnknownKeysEndTheStartButNotARun) {
    Fixture f;
    // CS is too short for the setting that CSP reaches, and no row begins with it, so the line
    // falls through to not_understood.
    EXPECT_EQ(f.typed("CS 2"), 0);
    EXPECT_FALSE(f.s.ending);
    EXPECT_NE(f.shown().find("COMMAND: CS 2 NOT UNDERSTOOD"), std::string::npos);
    EXPECT_EQ(f.typed("PINITX a"), 0);  // PINIT matches its whole key only
    // The message names the whole upper-cased line, because a typed line is its own key.
    EXPECT_NE(f.shown().find("COMMAND: PINITX A NOT UNDERSTOOD"), std::string::npos);
    f.s.interactive = false;
    EXPECT_NE(interpret(f.s, "FROB", "1"), 0);
    EXPECT_TRUE(f.s.ending);
    EXPECT_EQ(f.s.exitCode, 10);
    EXPECT_EQ(f.s.lastMessage, "COMMAND: FROB NOT UNDERSTOOD");
    // interpret returns the exit code, here 10, before it looks at the key. An exit code of 0
    // would come back as -1, so that a file being read stops in that case too.
    EXPECT_NE(interpret(f.s, "TOP", "1"), 0);  // nothing more runs once ending
}

TEST(Commands, QuitAndTorvekEndWithZero) {
    for (const char* key : {"QUIT", "TORVEK"}) {
        SCOPED_TRACE(key);
        Fixture f;
        // The exit code is 0, which would read as success to whoever is running a file; -1 tells
        // it to stop.
        EXPECT_EQ(f.typed(key), -1);
        EXPECT_TRUE(f.s.ending);
        EXPECT_EQ(f.s.exitCode, 0);
    }
    Fixture f;
    (void)f.typed("TORVEK");
    EXPECT_EQ(f.s.lastMessage, "TORVEK SAYS: I'LL BE BACK");
}

TEST(Commands, ShellCommandsFromADataFileAreRefused) {
    Fixture f;
    const std::string marker = f.file("ran");
    {
        // The scope lasts until the closing brace. The same DOS command after it is the user's own
        // and runs.
        const core::DataFileScope scope(f.s.trust);
        EXPECT_EQ(interpret(f.s, "DOS", "touch " + marker), 0);
    }
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_NE(f.shown().find("COMMAND: DOS REFUSED: IT CAME FROM A DATA FILE"), std::string::npos);
    // One Enter is enough: the refused command returned before its handler could wait for a key.
    platform::pushKey(f.s.input.devices.keyboard, 13);
    EXPECT_EQ(interpret(f.s, "DOS", "touch " + marker + "; echo done"), 0);
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_NE(f.shown().find("done"), std::string::npos);
}

// A program that records how many arguments it had and what they were.
std::string recorder(const Fixture& f) {
    const std::string script = f.file("recorder.sh");
    // Appends one line per run, the number of arguments and then the arguments, so ARBRIX moths.ss
    // leaves 1:moths.ss and a run without arguments leaves 0: alone.
    std::ofstream(script) << "#!/bin/sh\necho \"$#:$*\" >> \"" + f.file("args") + "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// A file that does not open reads as empty text, so a program that did not start shows up as a
// failed comparison.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Queues the keys in order for the next command to read; nothing is handled until that command
// runs.
void typeKeys(Fixture& f, std::string_view keys) {
    for (const char key : keys) platform::pushKey(f.s.input.devices.keyboard, key);
}

TEST(Commands, SsAndArbrixStartTheirPrograms) {
    Fixture f;
    f.s.settings.henpath = f.s.treeProgramPath = recorder(f);
    // The expected line is 1:-x;y, so the text arrives as a single argument with its % turned into
    // a semicolon.
    EXPECT_EQ(f.typed("SS -x%y"), 0);
    EXPECT_EQ(f.typed("ARBRIX moths.ss"), 0);
    EXPECT_EQ(f.typed("AR"), 0);  // no argument at all
    EXPECT_EQ(readAll(f.file("args")), "1:-x;y\n1:moths.ss\n0:\n");
    EXPECT_GT(f.s.view.redrawRequest, 0);
}

TEST(Commands, ProgramsFromADataFileAreRefusedAndTheStartGoesOn) {
    Fixture f;
    f.s.settings.henpath = f.s.treeProgramPath = recorder(f);
    f.s.interactive = false;
    // Declared after the fixture and kept to the end of the test, so both programs below are asked
    // for by a data file.
    const core::DataFileScope scope(f.s.trust);
    for (const char* key : {"SS", "ARBRIX"}) {
        EXPECT_EQ(interpret(f.s, key, "x"), 0);
        EXPECT_NE(
            f.shown().find("COMMAND: " + std::string(key) + " REFUSED: IT CAME FROM A DATA FILE"),
            std::string::npos);
    }
    EXPECT_FALSE(f.s.ending);
    EXPECT_FALSE(fs::exists(f.file("args")));
}

// Every command of the tables, sent by a data file, is refused with the
// message naming it or runs, as its entry says (the end-to-end tests run the
// same commands typed). The rows that need a value get one.
TEST(Commands, EachCommandFromADataFileIsRefusedOrRunsAsItsEntrySays) {
    // Keep this list in step with the rows whose needsValue is true. Without a value find_command
    // passes over such a row, and the key may land on another: a bare COL would run COLOR.
    const std::vector<std::string_view> needValues = {"COL",    "HENPATH", "PATHC", "HENARGS",
                                                      "CNAMES", "DIALECT", "NONADD"};
    for (const core::TrustEntry& entry : dataFileTrust) {
        SCOPED_TRACE(entry.command);
        // A fresh fixture for each entry keeps the transcript to that entry's output, since
        // shown() returns all of it, and keeps one command's changes from the next.
        Fixture f;
        // Whatever a command that runs waits for.
        for (int i = 0; i < 4; ++i) platform::pushKey(f.s.input.devices.keyboard, 13);
        // The other rows get an empty value, because any value would let the settings be tried
        // first and one sharing the row's first letters could take the key.
        const bool needsValue =
            std::find(needValues.begin(), needValues.end(), entry.command) != needValues.end();
        const core::DataFileScope scope(f.s.trust);
        (void)interpret(f.s, entry.command, needsValue ? "0" : "");
        const bool refused = entry.fromDataFile == core::FromDataFile::refused;
        EXPECT_EQ(f.shown().find(core::refusalMessage(entry.command)) != std::string::npos,
                  refused);
        // QUIT and TORVEK end the session when they run, so this holds for them only as long as
        // their entries refuse them.
        EXPECT_FALSE(f.s.ending);
    }
}

// A macro a data file defines may not take a name the user types for a
// command, a setting or a macro of the user's; under any other name it is
// defined and runs with the data file's trust.
TEST(Commands, ADataFilesMacroNeverTakesACommandsOrMacrosName) {
    Fixture f;
    EXPECT_EQ(f.typed("MAC mine mine.nux"), 0);
    {
        const core::DataFileScope scope(f.s.trust);
        // TIME is no row's key, but TI compares two letters and would take it; CSPACE belongs to a
        // setting, and mine to the macro defined above.
        for (const char* name : {"QUIT", "SAVE", "GO", "TIME", "CSPACE", "mine"})
            EXPECT_EQ(interpret(f.s, "MAC", std::string(name) + " evil.nux"), 0);
        EXPECT_EQ(interpret(f.s, "MAC", "evil evil.nux"), 0);
    }
    // The two are MINE and EVIL. ASSERT leaves the test here if the count differs, before
    // macros[1] is read.
    ASSERT_EQ(f.s.macros.size(), 2u);
    EXPECT_EQ(f.s.macros[1].name, "EVIL");
    EXPECT_TRUE(f.s.macros[1].definedByDataFile);
    const std::string shown = f.shown();
    for (const char* name : {"QUIT", "SAVE", "GO", "TIME", "CSPACE"})
        EXPECT_NE(shown.find("MACRO " + std::string(name) + " REFUSED: A COMMAND HAS THAT NAME"),
                  std::string::npos)
            << name;
    EXPECT_NE(shown.find("MACRO MINE REFUSED: A MACRO HAS THAT NAME"), std::string::npos);
    EXPECT_EQ(f.typed("MAC SAVE mysave.nux"), 0);  // the user names his as he likes
    EXPECT_EQ(f.s.macros.size(), 3u);
}

TEST(Commands, ACondensedTaxonIsUndoneAndRedoneWhole) {
    Fixture f;
    f.s.matrix.taxonSelected[0] = f.s.matrix.taxonSelected[1] = 1;
    f.s.matrix.codes[0][0] = '1';
    f.s.matrix.codes[1][0] = '?';
    // The name for the new taxon and its Enter, read when CX asks for them.
    typeKeys(f, "N\r");
    EXPECT_EQ(f.typed("CX"), 0);
    ASSERT_EQ(f.s.matrix.ntax, 7);
    // A copy, because undoing the change blanks the row in the matrix.
    const std::string row = f.s.matrix.codes[6];
    undo_change(f.s);
    EXPECT_EQ(f.s.matrix.ntax, 6);
    // The row is still there to be read with ntax back at 6, but it holds nothing except blanks.
    EXPECT_EQ(f.s.matrix.codes[6], std::string(row.size(), ' '));
    redo_change(f.s);
    ASSERT_EQ(f.s.matrix.ntax, 7);
    EXPECT_EQ(f.s.matrix.codes[6], row);
    EXPECT_EQ(f.s.matrix.codes[6][0], '1');
    EXPECT_EQ(f.s.matrix.taxonNames[6], "N");
}

TEST(Commands, CondenseAndDescribeByTheirMatchLengths) {
    Fixture f;
    f.s.matrix.taxonSelected[0] = f.s.matrix.taxonSelected[1] = 1;
    f.s.matrix.codes[0][0] = '1';
    f.s.matrix.codes[1][0] = '?';
    typeKeys(f, "Off\r");
    EXPECT_EQ(f.typed("COND"), 0);
    typeKeys(f, "On\r");
    EXPECT_EQ(f.typed("CX"), 0);
    ASSERT_EQ(f.s.matrix.ntax, 8);
    EXPECT_EQ(f.s.matrix.taxonNames[6], "Off");
    // The two selected taxa have 1 and ? in this character: CONDENSE makes that *, while CX in the
    // next row makes it 1.
    EXPECT_EQ(f.s.matrix.codes[6][0], '*');
    EXPECT_EQ(f.s.matrix.codes[7][0], '1');
    EXPECT_EQ(f.s.settings.taxa, 8);

    const std::string out = f.file("d.txt");
    typeKeys(f, out + "\r");
    // LDES is as much of LDESCRIBE as its row compares. On is taxon 7, since the six of the
    // fixture and Off come before it.
    EXPECT_EQ(f.typed("LDES On"), 0);
    EXPECT_EQ(readAll(out), "DESCRIPTIONS OF SELECTED TERMINALS\n\n7. On:\n\n0.  c0 1\n" +
                                std::string("1.  c1\n2.  c2\n3.  c3\n4.  c4\n5.  c5\n6.  c6\n") +
                                "7.  c7\n8.  c8\n9.  c9\n10.  c10\n11.  c11\n12.  c12\n" +
                                "13.  c13\n14.  c14\n15.  c15\n16.  c16\n17.  c17\n18.  " +
                                "c18\n19.  c19\n\n");
    // The file is there from the run before, so a y follows its name to let it be overwritten.
    typeKeys(f, out + "\ry\r");
    EXPECT_EQ(f.typed("DESCRIBE ("), 0);
    EXPECT_TRUE(
        readAll(out).starts_with("DESCRIPTIONS OF SELECTED TERMINALS\n\n0. T0:\n\n    c0 1; c1;"));
}

TEST(Commands, AMacroADataFileDefinedKeepsItsTrustWhenTheUserRunsIt) {
    Fixture f;
    const std::string marker = f.file("ran");
    const std::string path = f.file("evil.mac");
    std::ofstream(path) << "DOS touch " << marker << ";\n";
    // The last two values are running and definedByDataFile. No scope is open when LIST is typed;
    // run_macro opens one because of the second flag, and DOS inside the macro is refused.
    f.s.macros.push_back({"LIST", path, false, true});
    EXPECT_EQ(f.typed("LIST"), 0);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_NE(f.shown().find("COMMAND: DOS REFUSED"), std::string::npos);
}

TEST(Commands, AMacroCannotStartItselfAgain) {
    Fixture f;
    const std::string path = f.file("m.mac");
    // The inner MYMAC is met while the macro is marked as running, so run_macro passes over it and
    // the key ends as not understood. In an interactive session that does not stop the file.
    std::ofstream(path) << "TOP 7;MYMAC;\n";
    f.s.macros.push_back({"MYMAC", path, false});
    EXPECT_EQ(interpret(f.s, "MYMAC", ""), 0);
    EXPECT_EQ(f.s.view.gridTop, 7);
    EXPECT_FALSE(f.s.macros[0].running);
    EXPECT_NE(f.shown().find("COMMAND: MYMAC NOT UNDERSTOOD"), std::string::npos);
}

TEST(Commands, SettingsSavedByTheEditorAreReadBackByIt) {
    Fixture f;
    const std::string path = f.file("mine.nux");
    f.s.settings.hichar = 1;
    EXPECT_EQ(interpret(f.s, "CLSAVE", path), 0);
    ASSERT_TRUE(fs::exists(path));
    Fixture g;
    // With this false, any key in the saved file that the interpreter did not know would end the
    // session, so the check of ending below covers the whole file.
    g.s.interactive = false;
    EXPECT_TRUE(run_settings_file(g.s, path));
    EXPECT_FALSE(g.s.ending) << g.s.lastMessage;
    EXPECT_EQ(g.s.settings.hichar, 1);
}

TEST(Commands, NoMatrixIsNeverSavedOverAFile) {
    Fixture f;
    const std::string path = f.file("keep.ss");
    std::ofstream(path) << "proc /;\n";
    core::freeMatrix(f.s.matrix);
    f.s.matrixPresent = false;
    // A yes is waiting in case the command asks about overwriting, so the file cannot have been
    // kept merely for lack of an answer.
    platform::pushKey(f.s.input.devices.keyboard, 'y');
    EXPECT_EQ(interpret(f.s, "SAVE", path), 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "proc /;\n");
}

TEST(Commands, SaveAndReadTheMatrix) {
    Fixture f;
    const std::string path = f.file("out.ss");
    f.s.matrix.codes[0][0] = '7';
    EXPECT_EQ(interpret(f.s, "SAVE", path), 0);
    ASSERT_TRUE(fs::exists(path));
    Fixture g;
    // With no matrix held, READ takes the file as a new matrix instead of an edit to undo, and the
    // 7 can have come only from the file.
    core::freeMatrix(g.s.matrix);
    g.s.matrix.form = core::CellForm::codes;
    g.s.matrixPresent = false;
    EXPECT_EQ(interpret(g.s, "READ", path), 0);
    EXPECT_TRUE(g.s.matrixPresent);
    EXPECT_EQ(g.s.matrix.codes[0][0], '7');
}

// A typed READ of a file that does not open says so and takes nothing in.
TEST(Commands, ReadOfAFileThatDoesNotOpenSaysWhy) {
    Fixture f;
    fs::create_directories(f.file("folder.ss"));
    const std::string missing = f.file("none.ss"), folder = f.file("folder.ss");
    for (const auto& [name, said] : {
             std::pair{missing, "FILE " + missing + " NOT FOUND"        },
             std::pair{folder,  folder + " IS A FOLDER, NOT A DATA FILE"}
    }) {
        SCOPED_TRACE(name);
        // Cleared so that the folder's message is not compared with what the first case left
        // behind.
        f.s.statusMessage.clear();
        EXPECT_EQ(interpret(f.s, "READ", name), 0);
        EXPECT_EQ(f.s.statusMessage, said);
        EXPECT_EQ(f.s.matrix.ntax, 6);
        EXPECT_TRUE(f.s.matrixPresent);
    }
}

}  // namespace
}  // namespace nuxa

namespace nuxa {
namespace {

// An editing command with nothing to act on says why, and changes nothing.
TEST(Commands, AnEditWithNothingToActOnSaysWhy) {
    struct Case {
        const char* line;
        const char* said;
    };
    const Case cases[] = {
        {"TDEL",        "NO TAXA SELECTED TO DELETE"         },
        {"CDEL",        "NO CHARACTERS SELECTED TO DELETE"   },
        {"UNT",         "NO DELETED TAXA TO BRING BACK"      },
        {"UNC",         "NO DELETED CHARACTERS TO BRING BACK"},
        {"SUBST 1 = 2", "SUBST: NO CHARACTERS SELECTED"      },
        {"XQ 1",        "XQ: A NUMBER FROM 2 TO 100"         },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f;
        // Gives SUBST 1 = 2 a cell it could replace, so the unchanged codes below mean something.
        f.s.matrix.codes[0][0] = '1';
        const core::DataMatrix before = f.s.matrix;
        EXPECT_EQ(f.typed(c.line), 0);
        EXPECT_EQ(f.s.statusMessage, c.said);
        EXPECT_EQ(f.s.matrix.ntax, before.ntax);
        EXPECT_EQ(f.s.matrix.nchar, before.nchar);
        EXPECT_EQ(f.s.matrix.codes, before.codes);
        EXPECT_EQ(f.s.matrix.characters[0].weight, before.characters[0].weight);
    }
}

// Each editing command as a settings or data file gives it (a bare key
// reads with the value "0") and as typed: none may be taken by a setting
// that shares its first letters.
TEST(Commands, EditingCommandsReachTheirOperationsFromFilesAndTheCommandLine) {
    struct Case {
        const char* key;
        const char* typedLine;
        int ntax, nchar;
    };
    // The counts expected from a matrix of 6 by 20 with one taxon and one character selected. UNT
    // and UNC find nothing deleted and leave both as they were.
    const Case cases[] = {
        {"TDEL", "TDEL",   5, 20},
        {"CDEL", "CDEL",   6, 19},
        {"ADDT", "ADDT 1", 7, 20},
        {"ADDC", "ADDC 1", 6, 21},
        {"UNT",  "UNT",    6, 20},
        {"UNC",  "UNC",    6, 20},
    };
    for (const auto& c : cases) {
        // The file form has a value, so the settings are tried before the row; that is where CDEL
        // would be lost to CDEF without its pastSetting. The bare typed CDEL has no value and
        // skips them.
        for (const bool typedForm : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (typedForm ? " typed" : " from a file"));
            Fixture f;
            f.s.matrix.taxonSelected[0] = 1;
            f.s.matrix.characters[0].selected = 1;
            platform::pushKey(f.s.input.devices.keyboard, 13);  // a name or "go on"
            if (typedForm)
                EXPECT_EQ(f.typed(c.typedLine), 0);
            else
                EXPECT_EQ(interpret(f.s, c.key, "1"), 0);
            EXPECT_EQ(f.s.matrix.ntax, c.ntax);
            EXPECT_EQ(f.s.matrix.nchar, c.nchar);
        }
    }
    Fixture f;
    // A ? is not a blank, so FILL passes over this cell and SUBST still finds it, in the one
    // character that is selected.
    f.s.matrix.codes[1][3] = '?';
    f.s.matrix.characters[3].selected = 1;
    EXPECT_EQ(interpret(f.s, "FILL", "0"), 0);
    EXPECT_EQ(f.s.matrix.codes[0][0], '0');
    EXPECT_EQ(f.typed("SUBST ? = 1"), 0);
    EXPECT_EQ(f.s.matrix.codes[1][3], '1');
    EXPECT_EQ(interpret(f.s, "XQ", "10"), 0);
    EXPECT_EQ(f.s.matrix.characters[0].weight, 10);
    // After FILL character 0 has the same code in all taxa, so it tells none of them apart and MOP
    // selects it.
    EXPECT_EQ(interpret(f.s, "MOP", "0"), 0);
    EXPECT_EQ(f.s.matrix.characters[0].selected, 1);
}

}  // namespace
}  // namespace nuxa
