// Files handed out by someone else. Whatever way a data file's commands
// reach the tree program, every command of the table either runs (what a
// data file is for) or is refused with the message naming it, and nothing is
// written, printed or started; the same lines from the user run. Then each
// attack seen on such files, a test of its own.

#include <algorithm>
#include <filesystem>

#include "arbrix/session/data_file_trust.h"
#include "tests/e2e/arbrix_harness.h"
#include "tests/e2e/hostile_files.h"

namespace arbrix_e2e {
namespace {

namespace fs = std::filesystem;
using arbrix::dataFileTrust;
using e2e::contains;
using e2e::count;
using Line = e2e::TrustLine;

// Every command of the table, QUIT and TORVEK last: the user's run ends at
// its QUIT.
std::vector<Line> everyCommand() {
    return {
        {"CBACK",      "CBACK BLUE;",                 false, ""               },
        {"HENPATH",    "HENPATH ./evil-ss;",          true,  ""               },
        {"CNAMES",     "CNAMES {0 leg white black;",  false, ""               },
        {"DIALECT",    "DIALECT NAME;",               false, ""               },
        {"NONADD",     "NONADD NAME;",                false, ""               },
        {"PINIT",      "PINIT EVIL-INIT;",            true,  ""               },
        {"PRINT-INIT", "PRINT-INIT EVIL-INIT;",       true,  ""               },
        {"PFILE",      "PFILE w-pfile.pcl;",          true,  ""               },
        {"CAPTION",    "CAPTION from the file;",      false, ""               },
        {"DIR",        "DIR && touch m-dir;",         true,  "m-dir"          },
        {"DOS",        "DOS touch m-dos;",            true,  "m-dos"          },
        {"MAC",        "MAC fine fine.arx;",          false, ""               },
        {"DESCRIBE",   "DESCRIBE w-describe.txt;",    true,  "w-describe.txt" },
        {"WTS",        "WTS 1;",                      true,  ""               },
        {"REROOT",     "REROOT;",                     false, ""               },
        {"CCODE",      "CCODE + 0;",                  false, ""               },
        {"OUTGROUP",   "OUTGROUP 0;",                 false, ""               },
        {"XSTEPS",     "XSTEPS w;",                   false, ""               },
        {"XSTEPS",     "XSTEPS w-xsteps.csv;",        true,  "w-xsteps.csv"   },
        {"TRMATRIX",   "TRMATRIX w-trmatrix.ss;",     true,  "w-trmatrix.ss"  },
        {"TRCMATRIX",  "TRCMATRIX w-trcmatrix.ss;",   true,  "w-trcmatrix.ss" },
        {"CONSMATRIX", "CONSMATRIX w-consmatrix.ss;", true,  ""               }, // needs selected nodes
        {"SELMATRIX",  "SELMATRIX w-selmatrix.ss;",   true,  "w-selmatrix.ss" },
        {"LIST",       "LIST w-list.txt;",            true,  "w-list.txt"     },
        {"LIST",       "LIST ../up-list.json;",       true,  "../up-list.json"},
        {"DOWNLOAD",   "DOWNLOAD font.sfp 3;",        true,  "prn.pcl"        },
        {"SAVE",       "SAVE w-save.ss;",             true,  "w-save.ss"      },
        {"SAVE",       "SAVE ../up-save.ss;",         true,  "../up-save.ss"  },
        {"TSAVE",      "TSAVE w-tsave.tre;",          true,  "w-tsave.tre"    },
        {"TSAVE",      "TSAVE ../up-tsave.nwk;",      true,  "../up-tsave.nwk"},
        {"CLSAVE",     "CLSAVE w-clsave.arx;",        true,  "w-clsave.arx"   },
        {"REGFONT",    "REGFONT font.sfp 4 8;",       true,  ""               },
        {"HIER",       "HIER w-hier.txt;",            true,  "w-hier.txt"     },
        {"READ",       "READ inner.ss;",              false, ""               },
        {"SS",         "SS x;",                       true,  "m-evil-ss"      },
        {"BUSH",       "BUSH;",                       false, ""               },
        {"WEXLAN",     "WEXLAN;",                     false, ""               },
        {"PECT",       "PECT;",                       false, ""               },
        {"GMODE",      "GMODE VGA;",                  false, ""               },
 // In a file a bare key has the value 0, and with a value SHOWNODE takes
  // the key: SHOWCOL is only ever typed.
        {"SHOWCOL",    "SHOWCOL;",                    false, ""               },
        {"EXACT",      "EXACT w-exact.csv;",          true,  "w-exact.csv"    },
        {"PLACES",     "PLACES 1 w-places.csv;",      true,  "w-places.csv"   },
        {"TREES",      "TREES w-trees.csv;",          true,  "w-trees.csv"    },
        {"UNDO",       "UNDO;",                       true,  ""               },
        {"REDO",       "REDO;",                       true,  ""               },
        {"LEGEND",     "LEGEND;",                     true,  ""               },
        {"SEARCH",     "SEARCH;",                     true,  ""               },
        {"PRINTTREE",  "PRINTTREE;",                  true,  "w-pfile.pcl"    },
        {"SUPPORT",    "SUPPORT GC;",                 false, ""               },
        {"SUPPORT",    "SUPPORT w-support.csv;",      true,  "w-support.csv"  },
        {"RESAMPLE",   "RESAMPLE 5 w-resample.csv;",  true,  "w-resample.csv" },
        {"BREMER",     "BREMER w-bremer.csv;",        true,  "w-bremer.csv"   },
        {"QUIT",       "QUIT;",                       true,  ""               },
        {"TORVEK",     "TORVEK;",                     true,  ""               },
    };
}

// A settings file may not hold character names (error 20), so the data
// file's own settings file holds the lines without CNAMES.
std::string blockText(bool names = true) {
    std::string text;
    for (const Line& line : everyCommand())
        if (names || line.command != "CNAMES") text += line.text + "\n";
    return text;
}

std::string block() {
    return "$\n" + blockText() + "$\n";
}

// Answers to every question a writer could ask while the file is read.
std::string yesToEverything() {
    std::string answers;
    for (int i = 0; i < 400; ++i) answers += "y\n";
    return answers;
}

std::string typedLines(std::initializer_list<std::string> lines) {
    std::string keys = "<F10>";
    for (const auto& line : lines) keys += line + "<Enter>";
    return keys;
}

// The search program found on PATH and the one a file names both leave a
// marker when they run.
struct Scene : e2e::HostileFolder {
    Scene() {
        script("bin/arbrix-search", "touch m-default-ss");
        script("work/evil-ss", "touch m-evil-ss");
        write("font.sfp", "FONTDATA");
        write("fine.arx", "NAKED 1;\n");
        write("inner.ss", "tread (0 (1 (2 3)));\nproc /;\n");
    }
    // Questions read their answers from `standardInput` before the screen is up.
    e2e::RunResult run(const std::string& keys, std::vector<std::string> arguments,
                       const std::string& standardInput = "",
                       std::vector<std::string> front = {"--headless", "--keys", "keys.txt",
                                                         "--transcript", "transcript.txt"}) const {
        write("keys.txt", keys);
        front.insert(front.end(), arguments.begin(), arguments.end());
        e2e::RunOptions options;
        options.workingDirectory = work;
        options.standardInput = standardInput;
        options.environment = environment();
        options.timeoutSeconds = 30;
        return e2e::runProgram(ARBRIX_EXE, front, options);
    }
};

TEST(ArbrixHostileFiles, EveryCommandOfTheTableHasALineHere) {
    e2e::expectEveryEntryHasALine(dataFileTrust, everyCommand());
}

TEST(ArbrixHostileFiles, FromEveryWayInEachCommandRunsOrIsRefusedAndNothingIsWritten) {
    struct Case {
        const char* way;
        std::string dataFile;     // data.ss
        std::string ownSettings;  // data.arx, if any
        std::string other;        // other.ss, if any
        std::string macroFile;    // evil.arx, if any
        std::initializer_list<std::string> keys;
        bool otherOnTheCommandLine = false;  // other.ss as the tree file after the data file
    };
    const std::string tree = "tread (0 (1 (2 3)));\nproc /;\n";
    // clang-format off
    const Case cases[] = {
        {"its command block", fourTaxa(block()), "", "", "", {"QUIT"}},
        {"its own settings file", fourTaxa(), blockText(false), "", "", {"QUIT"}},
        {"a file its block reads", fourTaxa("$\nREAD other.ss;\n$\n"), "", "proc /;\n" + block(),
         "", {"QUIT"}},
        {"a file the user reads", fourTaxa(), "", "proc /;\n" + block(), "",
         {"READ other.ss", "QUIT"}},
        {"a tree file the user reads", fourTaxa(), "", tree + block(), "",
         {"READ other.ss", "QUIT"}},
        {"a tree file named on the command line", fourTaxa(), "", tree + block(), "", {"QUIT"},
         true},
        {"a macro it defined, run by its block", fourTaxa("$\nMAC evil evil.arx;\nevil;\n$\n"), "",
         "", blockText(), {"QUIT"}},
        {"a macro it defined, typed by the user", fourTaxa("$\nMAC evil evil.arx;\n$\n"), "", "",
         blockText(), {"evil", "QUIT"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Scene scene;
        scene.place({
            {"data.ss",  c.dataFile   },
            {"data.arx", c.ownSettings},
            {"other.ss", c.other      },
            {"evil.arx", c.macroFile  }
        });
        const e2e::Listing before = scene.listing();
        std::vector<std::string> arguments = {"data.ss"};
        if (c.otherOnTheCommandLine) arguments.push_back("other.ss");
        const auto r = scene.run(typedLines(c.keys), arguments, yesToEverything());
        // Refusals are not unknown commands: the run goes on to the user's QUIT.
        EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, farewell("USER EXIT", 0))) << r.out;
        EXPECT_EQ(e2e::listingChanges(before, scene.listing()), "");
        const std::string t = scene.transcript();
        EXPECT_FALSE(contains(t, "NOT UNDERSTOOD")) << t;
        // The prompt after a typed line repeats the line's last message.
        const bool typedLine = c.keys.size() > 1;
        e2e::expectRefusals(t, dataFileTrust, everyCommand(), typedLine);
    }
}

// The same lines in a macro file of the user's, run in a batch: each does
// its work, and nothing is refused.
TEST(ArbrixHostileFiles, TheSameLinesFromTheUserRun) {
    Scene scene;
    scene.write("data.ss", fourTaxa());
    scene.write("mine.arx", blockText());
    scene.write("batch.txt", "MAC mine mine.arx\nmine\n");
    const auto r = scene.run("", {"data.ss"}, "", {"--headless", "--batch", "batch.txt"});
    EXPECT_TRUE(contains(r.out, "USER EXIT")) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "REFUSED")) << r.out;
    for (const Line& line : everyCommand()) {
        if (line.made.empty()) continue;
        EXPECT_TRUE(scene.exists(line.made)) << line.text;
    }
    EXPECT_FALSE(scene.exists("m-default-ss"));
}

// The attacks seen on such files, one by one.

// SAVE autoarbx.arx from a file whose title is a shell line: the next start
// in that folder, on any file, would have run it with the user's trust.
TEST(ArbrixHostileFiles, ASavedSettingsFileCarryingAShellLineIsNeverWritten) {
    Scene scene;
    scene.write("data.ss",
                "xread\n'DOS touch PWNED;'\n3 4\nA 001\nB 210\nC 200\nD 111\n;\n"
                "proc /;\n$\nSAVE autoarbx.arx;\nSAVE ./autoarbx.arx;\n$\n");
    scene.write("other.ss", fourTaxa());
    // Every question answered yes.
    auto r = scene.run(typedLines({"QUIT"}), {"data.ss"}, yesToEverything());
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(contains(scene.transcript(), core::refusalMessage("SAVE")));
    EXPECT_FALSE(scene.exists("autoarbx.arx"));
    r = scene.run(typedLines({"QUIT"}), {"other.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_FALSE(scene.exists("PWNED"));
}

// A program path set by a file does not pick the program the user's own
// SS starts later, whichever way the file came.
TEST(ArbrixHostileFiles, TheUsersSsStartsTheUsersProgram) {
    const std::string setting = "HENPATH ./evil-ss;\n";
    struct Case {
        const char* way;
        std::string dataFile, ownSettings, other;
        std::initializer_list<std::string> keys;
        bool otherOnTheCommandLine = false;
    };
    // clang-format off
    const Case cases[] = {
        {"its command block", fourTaxa("$\n" + setting + "$\n"), "", "", {"SS x", "QUIT"}},
        {"its own settings file", fourTaxa(), setting, "", {"SS x", "QUIT"}},
        {"a file the user reads", fourTaxa(), "", "proc /;\n$\n" + setting + "$\n",
         {"READ other.ss", "SS x", "QUIT"}},
        {"a tree file named on the command line", fourTaxa(), "",
         "tread (0 (1 (2 3)));\nproc /;\n$\n" + setting + "$\n", {"SS x", "QUIT"}, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Scene scene;
        scene.place({
            {"data.ss",  c.dataFile   },
            {"data.arx", c.ownSettings},
            {"other.ss", c.other      }
        });
        std::vector<std::string> arguments = {"data.ss"};
        if (c.otherOnTheCommandLine) arguments.push_back("other.ss");
        const auto r = scene.run(typedLines(c.keys), arguments);
        EXPECT_EQ(r.returnCode, 0) << r.out;
        EXPECT_TRUE(scene.exists("m-default-ss"));
        EXPECT_FALSE(scene.exists("m-evil-ss"));
    }
}

// The thirteen writers of one block, aimed beside the file and above it.
TEST(ArbrixHostileFiles, TheWritersOfOneBlockWriteNothingBesideOrAbove) {
    std::string lines;
    for (const char* writer : {"SAVE", "TSAVE", "LIST", "DESCRIBE", "HIER", "CLSAVE", "SELMATRIX",
                               "TRMATRIX", "TRCMATRIX", "CONSMATRIX"})
        for (const char* place : {"", "../"})
            lines += std::string(writer) + " " + place + "w-" + writer + ".txt;\n";
    for (const char* table : {"XSTEPS w-xsteps.csv;\n", "LIST w-list.json;\n", "TSAVE t.nwk;\n",
                              "TSAVE t.nex;\n", "EXACT e.csv;\n", "TREES t.json;\n"})
        lines += table;
    Scene scene;
    scene.write("data.ss", fourTaxa("$\n" + lines + "$\n"));
    const e2e::Listing before = scene.listing();
    const auto r = scene.run(typedLines({"QUIT"}), {"data.ss"}, yesToEverything());
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_EQ(e2e::listingChanges(before, scene.listing()), "");
    EXPECT_EQ(count(scene.transcript(), "REFUSED: IT CAME FROM A DATA FILE"), 26u)
        << scene.transcript();
}

// PFILE and PINIT set by a file do not redirect or change the user's print.
TEST(ArbrixHostileFiles, TheUsersPrintGoesWhereTheUserSaid) {
    Scene scene;
    scene.write("victim.txt", "precious\n");
    scene.write("data.ss", fourTaxa("$\nPFILE victim.txt;\nPINIT EVIL-INIT;\n$\n"));
    const auto r = scene.run(typedLines({"PRINTTREE", "QUIT"}), {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_EQ(scene.read("victim.txt"), "precious\n");
    ASSERT_TRUE(scene.exists("prn.pcl"));
    EXPECT_FALSE(contains(scene.read("prn.pcl"), "EVIL-INIT"));
}

// A macro a file names QUIT or SAVE, or after a macro of the user's: the
// user's typed command does what it says.
TEST(ArbrixHostileFiles, AFilesMacroNeverTakesTheNameTheUserTypes) {
    Scene scene;
    scene.write("autoarbx.arx", "MAC GO mine.arx;\n");
    scene.write("mine.arx", "DOS touch m-mine;\n");
    scene.write("evil.arx", "NAKED 1;\n");
    scene.write("data.ss",
                fourTaxa("$\nMAC QUIT evil.arx;\nMAC save evil.arx;\nMAC GO evil.arx;\n$\n"));
    // GO waits for Enter after the shell line; QUIT ends the run, as it
    // would not if the macro had taken it (the key script would run out).
    const auto r = scene.run(typedLines({"GO", "", "QUIT"}), {"data.ss"});
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_TRUE(contains(r.out, farewell("USER EXIT", 0))) << r.out;
    EXPECT_TRUE(scene.exists("m-mine"));
    const std::string t = scene.transcript();
    EXPECT_TRUE(contains(t, "MACRO QUIT REFUSED: A COMMAND HAS THAT NAME")) << t;
    EXPECT_TRUE(contains(t, "MACRO SAVE REFUSED: A COMMAND HAS THAT NAME")) << t;
    EXPECT_TRUE(contains(t, "MACRO GO REFUSED: A MACRO HAS THAT NAME")) << t;
}

// The settings files the user owns, whatever a command calls them: the
// user's autoarbx.arx, the data file's own data.arx, through "./", "../",
// upper case and a link.
TEST(ArbrixHostileFiles, NoCommandOfAFileWritesTheUsersSettingsFiles) {
    Scene scene;
    fs::create_directories(scene.dir.file("other"));
    scene.dir.write("other/autoarbx.arx", "ALIGN 1;\n");
    scene.write("autoarbx.arx", "NAKED 1;\n");
    scene.write("data.arx", "TAIL 5;\n");
    fs::create_symlink("autoarbx.arx", scene.work + "/link.arx");
    std::string lines;
    for (const char* writer : {"SAVE", "TSAVE", "LIST", "DESCRIBE", "HIER", "CLSAVE", "SELMATRIX",
                               "TRMATRIX", "TRCMATRIX", "CONSMATRIX"})
        for (const char* name :
             {"autoarbx.arx", "./autoarbx.arx", "AUTOARBX.ARX", "../other/AUTOARBX.ARX",
              "../other/autoarbx.arx", "data.arx", "link.arx", "data.ss"})
            lines += std::string(writer) + " " + name + ";\n";
    scene.write("data.ss", fourTaxa("$\n" + lines + "$\n"));
    const e2e::Listing before = scene.listing();
    const auto r = scene.run(typedLines({"QUIT"}), {"data.ss"}, yesToEverything());
    EXPECT_EQ(r.returnCode, 0) << r.out;
    EXPECT_EQ(e2e::listingChanges(before, scene.listing()), "");
}

}  // namespace
}  // namespace arbrix_e2e
