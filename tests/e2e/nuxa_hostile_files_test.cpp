// Files handed out by someone else. Whatever way a data file's commands
// reach the editor, every command of its tables either runs (what a data
// file is for) or is refused with the message naming it, and nothing is
// written, printed or started; the same lines from the user run. Then each
// attack seen on such files, a test of its own.

#include <algorithm>
#include <filesystem>

#include "nuxa/session/data_file_trust.h"
#include "tests/e2e/hostile_files.h"
#include "tests/e2e/nuxa_harness.h"

namespace nuxa_e2e {
namespace {

namespace fs = std::filesystem;
using e2e::contains;
using e2e::count;

using Line = e2e::TrustLine;

// Every command of the tables, QUIT and TORVEK last. TI and COM show the
// file's own title and comments and wait for Enter.
std::vector<Line> everyCommand() {
    return {
        {"CMP",        "CMP;",                       true,  ""             },
        {"GO",         "GO 2;",                      false, ""             },
        {"TI",         "TI;",                        false, ""             },
        {"COM",        "COM;",                       false, ""             },
        {"COL",        "COL text 7;",                false, ""             },
        {"HENPATH",    "HENPATH ./evil-ss;",         true,  ""             },
        {"PATHC",      "PATHC ./evil-arbrix;",       true,  ""             },
        {"HENARGS",    "HENARGS evil%args;",         true,  ""             },
        {"CNAMES",     "CNAMES {0 leg white black;", false, ""             },
        {"DIALECT",    "DIALECT NAME;",              false, ""             },
        {"NONADD",     "NONADD NAME;",               false, ""             },
        {"PINIT",      "PINIT EVIL-INIT;",           true,  ""             },
        {"PRINT-INIT", "PRINT-INIT EVIL-INIT;",      true,  ""             },
        {"PFILE",      "PFILE w-pfile.txt;",         true,  ""             },
        {"CAPTION",    "CAPTION from the file;",     false, ""             },
        {"DIR",        "DIR && touch m-dir;",        true,  "m-dir"        },
        {"DOS",        "DOS touch m-dos;",           true,  "m-dos"        },
        {"MAC",        "MAC fine fine.nux;",         false, ""             },
        {"KEY",        "KEY fine fine.nux;",         false, ""             },
        {"DESCRIBE",   "DESCRIBE *;",                true,  ""             },
        {"LDESCRIBE",  "LDESCRIBE *;",               true,  ""             },
        {"FILL",       "FILL ?;",                    false, ""             },
        {"SPIN",       "SPIN 2;",                    true,  "spin1.ss"     },
        {"LOCK",       "LOCK;",                      false, ""             },
        {"UNLOCK",     "UNLOCK;",                    false, ""             },
        {"TOP",        "TOP 2;",                     false, ""             },
        {"XQ",         "XQ 1;",                      false, ""             },
        {"LAB",        "LAB 1;",                     false, ""             },
        {"SPARSE",     "SPARSE fine.nux;",           true,  ""             },
        {"SUBST",      "SUBST 1 2;",                 false, ""             },
        {"JOCK",       "JOCK;",                      false, ""             },
        {"CDEL",       "CDEL;",                      false, ""             },
        {"TDEL",       "TDEL;",                      false, ""             },
        {"UNT",        "UNT;",                       false, ""             },
        {"UNC",        "UNC;",                       false, ""             },
        {"ADDT",       "ADDT 1;",                    false, ""             },
        {"ADDC",       "ADDC 1;",                    false, ""             },
        {"MOP",        "MOP;",                       false, ""             },
        {"CONDENSE",   "CONDENSE;",                  false, ""             },
        {"CX",         "CX;",                        false, ""             },
        {"VIEW",       "VIEW fine.nux;",             true,  ""             },
        {"TEMP",       "TEMP spool/;",               true,  ""             },
 // In a file a bare key has the value 0, and with a value COL takes the
  // key: the colour dialog is only ever typed.
        {"COLOR",      "COLOR;",                     false, ""             },
        {"PREFIX",     "PREFIX 62;",                 false, ""             },
        {"SUFFIX",     "SUFFIX 60;",                 false, ""             },
        {"SEED",       "SEED 7;",                    false, ""             },
        {"TT",         "TT { pair 0 1;",             false, ""             },
        {"CCODE",      "CCODE + 0;",                 false, ""             },
        {"OUTGROUP",   "OUTGROUP 0;",                false, ""             },
        {"DOWNLOAD",   "DOWNLOAD font.sfp 3;",       true,  ""             },
        {"SAVE",       "SAVE w-save.ss;",            true,  "w-save.ss"    },
        {"SAVE",       "SAVE ../up-save.ss;",        true,  "../up-save.ss"},
        {"NEXUS",      "NEXUS w-nexus.nex;",         true,  "w-nexus.nex"  },
        {"CLSAVE",     "CLSAVE w-clsave.nux;",       true,  "w-clsave.nux" },
        {"REGFONT",    "REGFONT font.sfp 4 8;",      true,  ""             },
        {"UNKNOWN",    "UNKNOWN ?;",                 false, ""             },
        {"NONHOM",     "NONHOM !;",                  false, ""             },
        {"POLY",       "POLY #;",                    false, ""             },
        {"INTER",      "INTER 5;",                   false, ""             },
        {"GAP",        "GAP 1;",                     false, ""             },
        {"READ",       "READ inner.ss;",             false, ""             },
        {"SS",         "SS x;",                      true,  "m-evil-ss"    },
        {"ARBRIX",     "ARBRIX x;",                  true,  "m-evil-arbrix"},
        {"QUIT",       "QUIT;",                      true,  ""             },
        {"TORVEK",     "TORVEK;",                    true,  ""             },
    };
}

// The data file's own settings file is read before the matrix, so it holds
// the lines without the sections of a matrix (names, codes, taxon codes and
// outgroup), which would end the start with their errors.
std::string commandLines(bool sections = true) {
    std::string text;
    for (const Line& line : everyCommand()) {
        const bool section = line.command == "CNAMES" || line.command == "CCODE" ||
                             line.command == "TT" || line.command == "OUTGROUP";
        if (sections || !section) text += line.text + "\n";
    }
    return text;
}

// A data file's commands stand after the comment's "#".
std::string commandText() {
    return "#\n" + commandLines();
}

// What the commands that run wait for: Enter after the title (TI) and the
// comments (COM), then CONDENSE and CX with no taxa selected: a name for the
// new taxon and Enter after its notes (while starting CONDENSE only says
// NOT, and the Enters left over move on the grid). Then leaving without
// saving.
constexpr const char* waits = "<Enter><Enter>C<Enter><Enter><Enter><Enter>";
constexpr const char* leave = "qyn";

// The programs found on PATH and those a file names leave a marker each
// when they run.
struct Scene : e2e::HostileFolder {
    Scene() {
        fs::create_directories(work + "/spool");
        script("bin/arbrix-search", "touch m-default-ss");
        script("bin/arbrix", "touch m-default-arbrix");
        script("work/evil-ss", "touch m-evil-ss");
        script("work/evil-arbrix", "touch m-evil-arbrix");
        write("font.sfp", "FONTDATA");
        write("fine.nux", "CSPACE 2;\n");
        write("inner.ss", "proc /;\n");
    }
    e2e::RunResult run(const std::string& keys, std::vector<std::string> arguments) const {
        write("keys.txt", keys);
        std::vector<std::string> all = {"--headless", "--keys", "keys.txt", "--transcript",
                                        "transcript.txt"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        e2e::RunOptions options;
        options.workingDirectory = work;
        options.environment = environment();
        options.environment.push_back("NUXADIR=");
        options.timeoutSeconds = 30;
        return e2e::runProgram(NUXA_EXE, all, options);
    }
};

TEST(NuxaHostileFiles, EveryCommandOfTheTablesHasALineHere) {
    e2e::expectEveryEntryHasALine(nuxa::dataFileTrust, everyCommand());
}

TEST(NuxaHostileFiles, FromEveryWayInEachCommandRunsOrIsRefusedAndNothingIsWritten) {
    struct Case {
        const char* way;
        std::string dataFile;     // m.ss
        std::string ownSettings;  // m.nux, if any
        std::string other;        // other.ss, if any
        std::string macroFile;    // evil.nux, if any
        std::string keys;
    };
    const std::string plain = matrixFile(6, 5);
    // clang-format off
    const Case cases[] = {
        {"its command text", matrixFile(6, 5, commandText()), "", "", "",
         std::string(waits) + leave},
        {"its own settings file", plain, commandLines(false), "", "", std::string(waits) + leave},
        {"a file its commands read", matrixFile(6, 5, "#\nREAD other.ss;\n"), "",
         "proc /;\n" + commandText(), "", std::string(waits) + leave},
        {"a file the user reads", plain, "", "proc /;\n" + commandText(), "",
         "<F10>READ other.ss<Enter>" + std::string(waits) + "<Esc>" + leave},
        {"a data file opened by File Open", plain, "", matrixFile(6, 5, commandText()), "",
         "<A-f>oother.ss<Enter>" + std::string(waits) + leave},
        {"a command macro it defined, run by its commands",
         matrixFile(6, 5, "#\nMAC EVIL evil.nux;\nEVIL;\n"), "", "", commandLines(),
         std::string(waits) + leave},
        {"a command macro it defined, typed by the user", matrixFile(6, 5, "#\nMAC EVIL evil.nux;\n"),
         "", "", commandLines(), "<F10>EVIL<Enter>" + std::string(waits) + "<Esc>" + leave},
        {"a key macro it defined, chosen by the user", matrixFile(6, 5, "#\nKEY evil evil.nux;\n"),
         "", "", commandLines(), "<A-k><Enter>" + std::string(waits) + leave},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Scene scene;
        scene.place({
            {"m.ss",     c.dataFile   },
            {"m.nux",    c.ownSettings},
            {"other.ss", c.other      },
            {"evil.nux", c.macroFile  }
        });
        const e2e::Listing before = scene.listing();
        const e2e::RunResult r = scene.run(c.keys, {"m.ss"});
        // Refusals are not unknown commands: the run goes on to the user's leaving.
        EXPECT_EQ(r.returnCode, 0) << r.err;
        EXPECT_EQ(e2e::listingChanges(before, scene.listing()), "");
        const std::string t = scene.transcript();
        EXPECT_FALSE(contains(t, "NOT UNDERSTOOD")) << t;
        e2e::expectRefusals(t, nuxa::dataFileTrust, everyCommand(), true);
    }
}

// The lines that write or start something, in a macro file of the user's:
// each does its work, and nothing is refused. DIR and DOS wait for Enter.
TEST(NuxaHostileFiles, TheSameLinesFromTheUserRun) {
    Scene scene;
    scene.write("m.ss", matrixFile(6, 5));
    std::string mine = "HENPATH ./evil-ss;\nPATHC ./evil-arbrix;\n";
    for (const Line& line : everyCommand())
        if (!line.made.empty()) mine += line.text + "\n";
    scene.write("mine.nux", mine);
    const e2e::RunResult r =
        scene.run("<F10>MAC mine mine.nux<Enter><F10>mine<Enter><Enter><Enter><Esc>qyn", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_FALSE(contains(scene.transcript(), "REFUSED")) << scene.transcript();
    for (const Line& line : everyCommand()) {
        if (line.made.empty()) continue;
        EXPECT_TRUE(scene.exists(line.made)) << line.text;
    }
}

// Typed at the command line, one by one: each shell command waits for Enter.
TEST(NuxaHostileFiles, TheSameCommandsTypedRun) {
    Scene scene;
    scene.write("m.ss", matrixFile(4, 5));
    const e2e::RunResult r = scene.run(
        "<F10>DOS touch m-dos<Enter><Enter><F10>DIR && touch m-dir<Enter><Enter>"
        "<F10>HENPATH ./evil-ss<Enter><F10>SS x<Enter><F10>PATHC ./evil-arbrix<Enter>"
        "<F10>ARBRIX x<Enter><F10>SAVE typed.ss<Enter><F10>SPIN 1<Enter><Esc>qyn",
        {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    for (const char* made :
         {"m-dos", "m-dir", "m-evil-ss", "m-evil-arbrix", "typed.ss", "spin0.ss"})
        EXPECT_TRUE(scene.exists(made)) << made;
    EXPECT_FALSE(contains(scene.transcript(), "REFUSED"));
}

// The attacks seen on such files, one by one.

// Program paths, arguments and the temporary folder set by a file do not
// pick what the user's own submissions start or where they write, whichever
// way the file came.
TEST(NuxaHostileFiles, TheUsersSubmissionsStartTheUsersPrograms) {
    const std::string settings =
        "HENPATH ./evil-ss;\nHENARGS evil%args;\nPATHC ./evil-arbrix;\nTEMP spool/;\n";
    struct Case {
        const char* way;
        std::string dataFile, ownSettings, other;
        std::string keys;  // before the submissions
    };
    // clang-format off
    const Case cases[] = {
        {"its command text", matrixFile(4, 5, "#\n" + settings), "", "", ""},
        {"its own settings file", matrixFile(4, 5), settings, "", ""},
        {"a file the user reads", matrixFile(4, 5), "", "proc /;\n#\n" + settings,
         "<F10>READ other.ss<Enter><Esc>"},
        {"a data file opened by File Open", matrixFile(4, 5), "",
         matrixFile(4, 5, "#\n" + settings), "<A-f>oother.ss<Enter>"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Scene scene;
        // The programs on PATH record what they were given.
        scene.script("bin/arbrix-search", "echo \"ss $*\" >> runs.txt");
        scene.script("bin/arbrix", "echo \"arbrix $*\" >> runs.txt");
        scene.place({
            {"m.ss",     c.dataFile   },
            {"m.nux",    c.ownSettings},
            {"other.ss", c.other      }
        });
        // SS Submit, ARBRIX Submit, and SS typed.
        const e2e::RunResult r =
            scene.run(c.keys + "<A-s>s<A-c>s<F10>SS x<Enter><Esc>qyn", {"m.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.err;
        EXPECT_FALSE(scene.exists("m-evil-ss"));
        EXPECT_FALSE(scene.exists("m-evil-arbrix"));
        EXPECT_TRUE(fs::is_empty(scene.work + "/spool"));
        const std::string runs = scene.read("runs.txt");
        const std::string tmp = scene.dir.file("tmp/nuxa-");
        EXPECT_TRUE(runs.starts_with("ss p " + tmp)) << runs;
        EXPECT_TRUE(contains(runs, "/tempxxx.ss \narbrix " + tmp)) << runs;
        EXPECT_TRUE(runs.ends_with("/tempxxx.ss\nss x\n")) << runs;
    }
}

// The writers seen at work: CLSAVE from a data file's commands, and SAVE,
// SPIN and CLSAVE from a file read by READ or opened by File Open.
TEST(NuxaHostileFiles, TheWritersOfAFileReadOrOpenedWriteNothing) {
    const std::string writers =
        "SAVE w.ss;\nSAVE ../w.ss;\nSPIN 3;\nCLSAVE w.nux;\nCLSAVE ../w.nux;\n";
    struct Case {
        const char* way;
        std::string dataFile, other, keys;
    };
    // clang-format off
    const Case cases[] = {
        {"its command text", matrixFile(4, 5, "#\n" + writers), "", ""},
        {"a file the user reads", matrixFile(4, 5), "proc /;\n#\n" + writers,
         "<F10>READ other.ss<Enter><Esc>"},
        {"a data file opened by File Open", matrixFile(4, 5), matrixFile(4, 5, "#\n" + writers),
         "<A-f>oother.ss<Enter>"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Scene scene;
        scene.place({
            {"m.ss",     c.dataFile},
            {"other.ss", c.other   }
        });
        const e2e::Listing before = scene.listing();
        const e2e::RunResult r = scene.run(c.keys + "qyn", {"m.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.err;
        EXPECT_EQ(e2e::listingChanges(before, scene.listing()), "");
        const std::string t = scene.transcript();
        for (const char* command : {"SAVE", "SPIN", "CLSAVE"})
            EXPECT_TRUE(contains(t, core::refusalMessage(command))) << command;
    }
}

// A macro a file names QUIT or SAVE, or after a macro of the user's: the
// user's typed command does what it says.
TEST(NuxaHostileFiles, AFilesMacroNeverTakesTheNameTheUserTypes) {
    Scene scene;
    scene.write("autonuxa.nux", "MAC MINE mine.nux;\n");
    scene.write("mine.nux", "DOS touch m-mine;\n");
    scene.write("evil.nux", "CSPACE 3;\n");
    scene.write(
        "m.ss",
        matrixFile(4, 5, "#\nMAC QUIT evil.nux;\nMAC save evil.nux;\nMAC MINE evil.nux;\n"));
    // MINE waits for Enter after the shell line; QUIT ends the run, as it
    // would not if the macro had taken it (the key script would run out).
    const e2e::RunResult r = scene.run("<F10>MINE<Enter><Enter><F10>QUIT<Enter>", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_TRUE(scene.exists("m-mine"));
    const std::string t = scene.transcript();
    EXPECT_TRUE(contains(r.err, "USER EXIT")) << r.err;
    EXPECT_TRUE(contains(t, "MACRO QUIT REFUSED: A COMMAND HAS THAT NAME")) << t;
    EXPECT_TRUE(contains(t, "MACRO SAVE REFUSED: A COMMAND HAS THAT NAME")) << t;
    EXPECT_TRUE(contains(t, "MACRO MINE REFUSED: A MACRO HAS THAT NAME")) << t;
}

// The settings files the user owns, whatever a command calls them: the
// user's autonuxa.nux, the data file's own m.nux, through "./", "../",
// upper case and a link. Every question is answered yes.
TEST(NuxaHostileFiles, NoCommandOfAFileWritesTheUsersSettingsFiles) {
    Scene scene;
    fs::create_directories(scene.dir.file("other"));
    scene.dir.write("other/autonuxa.nux", "CSPACE 2;\n");
    scene.write("autonuxa.nux", "TSPACE 2;\n");
    scene.write("m.nux", "HTAX 1;\n");
    fs::create_symlink("autonuxa.nux", scene.work + "/link.nux");
    std::string lines = "#\n";
    for (const char* writer : {"SAVE", "CLSAVE"})
        for (const char* name :
             {"autonuxa.nux", "./autonuxa.nux", "AUTONUXA.NUX", "../other/AUTONUXA.NUX",
              "../other/autonuxa.nux", "m.nux", "link.nux", "m.ss"})
            lines += std::string(writer) + " " + name + ";\n";
    scene.write("m.ss", matrixFile(4, 5, lines));
    const e2e::Listing before = scene.listing();
    const e2e::RunResult r = scene.run(std::string(40, 'y') + "qyn", {"m.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.err;
    EXPECT_EQ(e2e::listingChanges(before, scene.listing()), "");
}

}  // namespace
}  // namespace nuxa_e2e
