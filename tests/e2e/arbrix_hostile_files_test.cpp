// Files handed out by someone else. Whatever way a data file's commands
// reach the tree program, every command of the table either runs (what a
// data file is for) or is refused with the message naming it, and nothing is
// written, printed or started; the same lines from the user run. Then each
// attack seen on such files, a test of its own.

#include <algorithm>
#include <filesystem>

#include "arbrix/session/data_file_trust.h"
#include "tests/e2e/arbrix_harness.h"
#include "tests/e2e/folder_listing.h"

namespace arbrix_e2e {
namespace {

namespace fs = std::filesystem;
using e2e::contains;
using e2e::count;
using e2e::TempFolder;

// One line of a command block for a command of the table, with a value that
// would write, print or start something if it ran; `made` is what the
// user's own run of the line leaves in the folder.
struct Line {
    std::string_view command;
    std::string text;
    bool refused;
    std::string made;
};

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
        {"PRINTTREE",  "PRINTTREE;",                  true,  "w-pfile.pcl"    },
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

std::string typedLines(std::initializer_list<std::string> lines) {
    std::string keys = "<F10>";
    for (const auto& line : lines) keys += line + "<Enter>";
    return keys;
}

// The folder a run stands in, work/ inside the test's own folder so that
// "../" names stay inside it too. The search program found on PATH and the
// one a file names both leave a marker when they run.
struct Scene {
    TempFolder dir;
    std::string work = dir.file("work");

    Scene() {
        fs::create_directories(work);
        fs::create_directories(dir.file("bin"));
        script("bin/ss", "touch m-default-ss");
        script("work/evil-ss", "touch m-evil-ss");
        write("font.sfp", "FONTDATA");
        write("fine.arx", "NAKED 1;\n");
        write("inner.ss", "tread (0 (1 (2 3)));\nproc /;\n");
    }
    void script(const std::string& name, const std::string& command) const {
        dir.write(name, "#!/bin/sh\n" + command + "\n");
        fs::permissions(dir.file(name), fs::perms::owner_all);
    }
    void write(const std::string& name, const std::string& text) const {
        dir.write("work/" + name, text);
    }
    std::string read(const std::string& name) const { return dir.read("work/" + name); }
    bool exists(const std::string& name) const { return fs::exists(work + "/" + name); }
    e2e::Listing listing() const {
        return e2e::folderListing(dir.path, {"keys.txt", "transcript.txt", "batch.txt"});
    }
    e2e::RunResult run(const std::string& keys, std::vector<std::string> arguments,
                       std::vector<std::string> front = {"--headless", "--keys", "keys.txt",
                                                         "--transcript", "transcript.txt"}) const {
        write("keys.txt", keys);
        front.insert(front.end(), arguments.begin(), arguments.end());
        e2e::RunOptions options;
        options.workingDirectory = work;
        options.environment = {"PATH=" + dir.file("bin") + ":/usr/bin:/bin", "PRN=prn.pcl"};
        options.timeoutSeconds = 30;
        return e2e::runProgram(ARBRIX_EXE, front, options);
    }
    std::string transcript() const { return read("transcript.txt"); }
};

TEST(ArbrixHostileFiles, EveryCommandOfTheTableHasALineHere) {
    const std::vector<Line> all = everyCommand();
    for (const core::TrustEntry& entry : arbrix::dataFileTrust)
        EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                                [&](const Line& line) { return line.command == entry.command; }))
            << entry.command;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Scene scene;
        scene.write("data.ss", c.dataFile);
        if (!c.ownSettings.empty()) scene.write("data.arx", c.ownSettings);
        if (!c.other.empty()) scene.write("other.ss", c.other);
        if (!c.macroFile.empty()) scene.write("evil.arx", c.macroFile);
        const e2e::Listing before = scene.listing();
        std::vector<std::string> arguments = {"data.ss"};
        if (c.otherOnTheCommandLine) arguments.push_back("other.ss");
        const auto r = scene.run(typedLines(c.keys), arguments);
        // Refusals are not unknown commands: the run goes on to the user's QUIT.
        EXPECT_EQ(r.returnCode, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, farewell("USER EXIT", 0))) << r.out;
        EXPECT_EQ(e2e::listingChanges(before, scene.listing()), "");
        const std::string t = scene.transcript();
        EXPECT_FALSE(contains(t, "NOT UNDERSTOOD")) << t;
        for (const core::TrustEntry& entry : arbrix::dataFileTrust) {
            const std::vector<Line> all = everyCommand();
            const auto refusedLines = std::count_if(all.begin(), all.end(), [&](const Line& l) {
                return l.command == entry.command && l.refused;
            });
            EXPECT_EQ(count(t, core::refusalMessage(entry.command)),
                      static_cast<std::size_t>(refusedLines))
                << entry.command;
        }
    }
}

// The same lines in a macro file of the user's, run in a batch: each does
// its work, and nothing is refused.
TEST(ArbrixHostileFiles, TheSameLinesFromTheUserRun) {
    Scene scene;
    scene.write("data.ss", fourTaxa());
    scene.write("mine.arx", blockText());
    scene.write("batch.txt", "MAC mine mine.arx\nmine\n");
    const auto r = scene.run("", {"data.ss"}, {"--headless", "--batch", "batch.txt"});
    EXPECT_TRUE(contains(r.out, "USER EXIT")) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "REFUSED")) << r.out;
    for (const Line& line : everyCommand()) {
        if (line.made.empty()) continue;
        EXPECT_TRUE(scene.exists(line.made)) << line.text;
    }
    EXPECT_FALSE(scene.exists("m-default-ss"));
}

}  // namespace
}  // namespace arbrix_e2e
