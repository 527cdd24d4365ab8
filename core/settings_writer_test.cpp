/*
 * Checks the settings writer from the outside: settings go out as a file or as a string, and the
 * tests compare the text itself or what a reader makes of it. A test that writes to the disk works
 * in its own Folder, which takes its files away at the end. Answers plays the user: its hooks
 * record messages, questions and beeps and give the reply to the overwrite question. Where a newly
 * written file is compared as a whole, settingsLines gives the expected text, so the test of its
 * order and form supports those comparisons.
 */
#include "core/settings_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings_test_dispatcher.h"

namespace core {
namespace {

using testing_support::SettingsDispatcher;

// Reads in binary so that line feeds are compared byte for byte. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Folder {
    std::string path;
    Folder() {
        std::string templ = ::testing::TempDir() + "/settings_writer_XXXXXX";
        // mkdtemp replaces the six X in place and returns a pointer to that buffer, so templ must
        // be writable and the path is copied before templ goes.
        path = ::mkdtemp(templ.data());
    }
    // Runs also when a failed ASSERT leaves the test early, so the folder is removed then too.
    ~Folder() { std::filesystem::remove_all(path); }
    std::string file(std::string_view name) const { return path + "/" + std::string(name); }
};

struct Answers {
    std::vector<std::string> messages, questions;
    int beeps = 0;
    bool overwrite = true;
    // The hooks hold a pointer to this object, so an Answers must outlive them.
    SettingsWriteHooks hooks(std::size_t failAfter = SafeFileOptions{}.failAfterBytes) {
        SettingsWriteHooks h;
        h.showMessage = [this](std::string_view m) { messages.emplace_back(m); };
        h.beep = [this] { ++beeps; };
        h.askOverwrite = [this](std::string_view q) {
            questions.emplace_back(q);
            // Read when the question is asked, not when the hooks are made.
            return overwrite;
        };
        h.fileOptions.failAfterBytes = failAfter;
        return h;
    }
};

// Gives every setting of the table a value of its own, colours included
// values without a name.
Settings distinctSettings(Flavour f) {
    Settings s;
    resetSettings(s, f);
    const SettingsTable& t = settingsTable(f);
    // One counter runs on through all the loops: the integers get -500, -463, -426 and so on, and
    // the reals carry on from where it stopped.
    int i = 0;
    for (const auto& row : t.integers) s.*row.field = 37 * i++ - 500;
    // Steps of 1.257 give values with a third decimal, so the round trip meets the rounding to two
    // decimals.
    for (const auto& row : t.reals) s.*row.field = 0.5f + 1.257f * static_cast<float>(i++);
    const int colours[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 31, 110, -3};
    for (const auto& part : {t.colourRoles, t.stateColours})
        for (const auto& row : part) s.*row.field = colours[i++ % 19];
    s.cback = 9;
    s.henpath = "/opt/hennig/ss";
    s.pinit = "\x1b&l1O";
    return s;
}

TEST(SettingsWriter, EveryWrittenSettingReadsBackUnderstood) {
    for (Flavour f : {Flavour::tree, Flavour::editor}) {
        SCOPED_TRACE(f == Flavour::tree ? "tree" : "editor");
        Folder dir;
        const std::string path = dir.file("mine.arx");
        // Different values in the rows make a line that is read into the wrong field show up as a
        // mismatch.
        const Settings written = distinctSettings(f);
        Answers a;
        ASSERT_EQ(writeSettings(written, f, path, "moths.ss", a.hooks()), SettingsWrite::written);

        SettingsDispatcher d(f);
        const SettingsParse p = parseSettingsFile(path, d.hooks());
        EXPECT_TRUE(p.opened);
        EXPECT_EQ(d.notUnderstood, std::vector<std::string>{});
        // A fresh dispatcher holds what a field keeps when the reader meets no line for it.
        const Settings defaults = SettingsDispatcher(f).settings;
        const SettingsTable& t = settingsTable(f);
        for (const auto& row : t.integers) {
            SCOPED_TRACE(row.key);
            // The editor takes TI... as its title command, so those two stay unwritten.
            const bool left = f == Flavour::editor && (row.key == "TISCRN" || row.key == "TINDENT");
            EXPECT_EQ(d.settings.*row.field, left ? defaults.*row.field : written.*row.field);
        }
        for (const auto& row : t.reals) {
            SCOPED_TRACE(row.key);
            // The file carries two decimals, so the value is rounded the same way before the
            // comparison: 1.757 comes back as 1.76.
            const float twoDecimals = std::round(written.*row.field * 100.0f) / 100.0f;
            EXPECT_NEAR(d.settings.*row.field, twoDecimals, 1e-4);
        }
        for (const auto& part : {t.colourRoles, t.stateColours})
            for (const auto& row : part) EXPECT_EQ(d.settings.*row.field, written.*row.field);
        // The editor's lines have no CBACK, so the 9 from distinctSettings does not reach the file
        // and the reader's 0 remains.
        EXPECT_EQ(d.settings.cback, f == Flavour::tree ? 9 : 0);
        EXPECT_EQ(d.settings.henpath, written.henpath);
        EXPECT_EQ(d.settings.pinit, written.pinit);
    }
}

TEST(SettingsWriter, LinesComeInTheirOrderAndForm) {
    Settings s;
    resetSettings(s, Flavour::tree);
    const std::string lines = settingsLines(s, Flavour::tree);
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // these lines.
    EXPECT_EQ(lines.rfind("MAXTREE 100;\nHOM 0;\n", 0), 0u);
    // The form changes with the kind of setting: whole numbers stand plain, reals have two
    // decimals, and these colours go by name. This search and the next catch the places where one
    // kind follows another.
    EXPECT_NE(lines.find("SOX 0;\nSQUEEZE 0.00;\nTP 16.60;\n"), std::string::npos);
    EXPECT_NE(lines.find("RM 0.00;\nCFH RED;\n"), std::string::npos);
    EXPECT_NE(lines.find("CSM MAGENTA;\nCS0 WHITE;\n"), std::string::npos);
    EXPECT_TRUE(lines.ends_with("CS9 LRED;\nCBACK BLACK;\nHENPATH arbrix-search;\n;\n"));

    // An empty path drops the HENPATH line altogether, while a printer string adds its line after
    // the lone ";".
    s.henpath.clear();
    s.pinit = "(s3T";
    EXPECT_TRUE(settingsLines(s, Flavour::tree).ends_with("CBACK BLACK;\n;\nPRINT-INIT (s3T;\n"));

    resetSettings(s, Flavour::editor);
    const std::string editor = settingsLines(s, Flavour::editor);
    EXPECT_EQ(editor.rfind("CSPACE 1;\n", 0), 0u);
    // 31 comes out as a number, where the tree's colours above came out by name.
    EXPECT_NE(editor.find("HCOL 31;\n"), std::string::npos);
    EXPECT_NE(editor.find("CHI 31;\n"), std::string::npos);
    EXPECT_EQ(editor.find("CBACK"), std::string::npos);
    EXPECT_EQ(editor.find("TISCRN"), std::string::npos);
}

TEST(SettingsWriter, DataFileNamesAreRefused) {
    struct Case {
        std::string_view name, dataFile, message;
    };
    // The third and fourth rows differ only in the data file: with an empty name, its extension
    // decides which refusal is shown. The capital .SS row shows that case does not matter, and the
    // last row that the data file's own name is refused. That message has its two blanks even when
    // a name was given.
    const Case cases[] = {
        {"moths.ss",     "data.ss",   "CANNOT clSAVE TO .ss FILE"},
        {"dir/MOTHS.SS", "data.ss",   "CANNOT clSAVE TO .ss FILE"},
        {"",             "data.ss",   "CANNOT clSAVE TO .ss FILE"},
        {"",             "moths.dat", "FILE NAME  NOT ALLOWED"   },
        {"moths.dat",    "moths.dat", "FILE NAME  NOT ALLOWED"   },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        resetSettings(s, Flavour::tree);
        Answers a;
        EXPECT_EQ(writeSettings(s, Flavour::tree, c.name, c.dataFile, a.hooks()),
                  SettingsWrite::refused);
        EXPECT_EQ(a.messages, std::vector<std::string>{std::string(c.message)});
        // A refusal shows its message without a beep, unlike the notWritten results in the tests
        // below.
        EXPECT_EQ(a.beeps, 0);
    }
}

// Every name a start reads settings from, and nothing else.
TEST(SettingsWriter, SettingsFileNamesAreTheOnesAStartReads) {
    struct Case {
        std::string_view name;
        bool settings;
    };
    const Case cases[] = {
        {"autoarbx.arx",       true },
        {"autonuxa.nux",       true },
        {"../data/moths.arx",  true }, // the own settings of moths.ss there
        {"moths.nux",          true },
        {"dir.v2/moths.arx",   true }, // a "." in a folder name is no extension
        {"moths.ss",           false},
        {"moths.arx.ss",       false},
        {"moths.tnt.arx",      false}, // the own settings of moths.tnt are moths.arx
        {"MOTHS.ARX",          false}, // never read: the programs add ".arx"
        {"autoarbx",           false},
        {"data.arx/trees.tre", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSettingsFileName(c.name), c.settings);
    }
    // A save over a link writes the file it leads to, there or not yet.
    Folder f;
    // The target is relative to the link's folder and does not exist, so the link has to be
    // followed without a file at its end.
    std::filesystem::create_symlink("autonuxa.nux", f.file("link.ss"));
    EXPECT_TRUE(isSettingsFileName(f.file("link.ss")));
    // The question names the file the link leads to, not the link.
    EXPECT_EQ(
        settingsFileQuestion(f.file("link.ss"), false),
        f.file("autonuxa.nux") + " IS A SETTINGS FILE NAME: write a data file there? (y or n)");
}

TEST(SettingsWriter, ExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    for (Flavour f : {Flavour::tree, Flavour::editor}) {
        Folder dir;
        const std::string path = dir.file("old.arx");
        // The temporary stream closes at the end of this statement, so the old text is on disk
        // before the write begins.
        std::ofstream(path) << "NAKED 1;\n";
        Settings s;
        resetSettings(s, f);
        Answers a;
        a.overwrite = false;
        EXPECT_EQ(writeSettings(s, f, path, "m.ss", a.hooks()), SettingsWrite::notWritten);
        const std::string question = "FILE " + path + " EXISTS: write over? (y or n)";
        EXPECT_EQ(a.questions,
                  std::vector<std::string>{f == Flavour::editor ? question + ":" : question});
        EXPECT_EQ(a.messages, std::vector<std::string>{"NOT"});
        EXPECT_EQ(a.beeps, 1);
        EXPECT_EQ(contents(path), "NAKED 1;\n");

        a.overwrite = true;
        EXPECT_EQ(writeSettings(s, f, path, "m.ss", a.hooks()), SettingsWrite::written);
        // Equality with the whole text shows that nothing of the old file is left.
        EXPECT_EQ(contents(path), settingsLines(s, f));
    }
}

TEST(SettingsWriter, FailedWriteShowsNotAndKeepsTheOldFile) {
    Folder dir;
    const std::string path = dir.file("old.arx");
    std::ofstream(path) << "NAKED 1;\n";
    Settings s;
    resetSettings(s, Flavour::tree);
    Answers a;
    // Answers agrees to overwriting by default, so it is the limit of 100 bytes, less than the
    // tree's lines need, that makes this write fail.
    EXPECT_EQ(writeSettings(s, Flavour::tree, path, "m.ss", a.hooks(100)),
              SettingsWrite::notWritten);
    EXPECT_EQ(a.messages, std::vector<std::string>{"NOT: " + path + ": NO SPACE LEFT ON DEVICE"});
    EXPECT_EQ(a.beeps, 1);
    EXPECT_EQ(contents(path), "NAKED 1;\n");

    // A new Answers keeps the first failure's message and beep out of this case, where the folder
    // itself does not exist.
    Answers b;
    EXPECT_EQ(writeSettings(s, Flavour::tree, dir.file("none/x.arx"), "m.ss", b.hooks()),
              SettingsWrite::notWritten);
    EXPECT_EQ(b.messages, std::vector<std::string>{"NOT: " + dir.file("none/x.arx") +
                                                   ": NO SUCH FILE OR DIRECTORY"});
}

TEST(SettingsWriter, SessionFilesTakeTheLinesAfterALineFeed) {
    Folder dir;
    const std::string path = dir.file("session.ss");
    Settings s;
    resetSettings(s, Flavour::tree);
    SafeFile out;
    ASSERT_TRUE(out.open(path));
    // The "$" has no line feed after it: writeSettingsLines adds one before its first line, as the
    // expected text shows.
    out.write("proc /;\n$");
    EXPECT_TRUE(writeSettingsLines(out, s, Flavour::tree));
    out.write("$\n");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(contents(path),
              "proc /;\n$\n" + settingsLines(s, Flavour::tree, LinesFor::dataFile) + "$\n");
}

// A data file may not set a program's path or the printer's string, so a
// session file carries neither: read back they would only be refused.
TEST(SettingsWriter, ADataFileCarriesNoProgramPathOrPrinterString) {
    Settings s;
    resetSettings(s, Flavour::tree);
    s.henpath = "/opt/hennig/ss";
    s.pinit = "(s3T";
    // The same settings go out both ways, so a line lacking in data is due to LinesFor::dataFile
    // and not to an unset field.
    const std::string own = settingsLines(s, Flavour::tree);
    const std::string data = settingsLines(s, Flavour::tree, LinesFor::dataFile);
    EXPECT_NE(own.find("HENPATH /opt/hennig/ss;\n"), std::string::npos);
    EXPECT_NE(own.find("PRINT-INIT (s3T;\n"), std::string::npos);
    EXPECT_TRUE(data.ends_with("CBACK BLACK;\n;\n")) << data;
    EXPECT_EQ(data.find("HENPATH"), std::string::npos);
    EXPECT_EQ(data.find("PRINT-INIT"), std::string::npos);
}

}  // namespace
}  // namespace core
