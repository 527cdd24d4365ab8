// Every way nuxa saves, to a name read by Hennig86's rules, a matrix with
// cells those rules cannot read: the question first, and y the .tnt name,
// n Hennig86's forms, any other key nothing; each file reads back by the
// rules of its name.

#include <filesystem>

#include "core/reader/reader.h"
#include "tests/e2e/nuxa_harness.h"

namespace {

using namespace nuxa_e2e;
using e2e::contains;

// Read with --dialect, as a user opens a .ss file that holds bracketed cells.
constexpr const char* polymorphic =
    "xread\n'poly'\n3 4\nA 0[01]1\nB 011\nC 1{12}0\nD 000\n;\nproc /;\n";

// The rows of a saved file as the editor reads it by its name's rules.
std::vector<std::string> rowsRead(const e2e::TempFolder& dir, const std::string& name) {
    core::Reader r;
    r.flavour = core::Flavour::editor;
    core::DataMatrix m;
    m.form = core::CellForm::codes;
    EXPECT_EQ(core::readDataFile(r, m, dir.file(name)).returnCode(), 0) << dir.read(name);
    std::vector<std::string> rows;
    for (int t = 0; t < m.ntax; ++t) {
        std::string row;
        for (int c = 0; c < m.nchar; ++c) {
            const char cell = m.codes[t][c];
            row += core::isBracketCode(cell) ? std::string(core::bracketText(m, cell))
                                             : std::string(1, cell);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(NuxaHennig86Saves, EverySavePathAsksAndEachAnswerReadsBack) {
    struct Path {
        const char* name;
        const char* before;  // the keys up to the question
        const char* after;   // after the answer y; n adds what its answer needs
        const char* file;    // the file named, before .ss or .tnt
        const char* rowD;    // the last row as saved
    };
    const Path paths[] = {
        {"Save",            "<A-f>s",                 "<Esc>", "m", "000"},
        {"Save As",         "<A-f>ax.ss<Enter>",      "<Esc>", "x", "000"},
        {"SAVE typed",      "<F10>SAVE x.ss<Enter>",  "<Esc>", "x", "000"},
        {"eXit",            "<A-f>xy",                "",      "m", "000"},
        {"q after an edit", "<Down><Down><Down>1qyy", "",      "m", "100"},
    };
    for (const Path& path : paths) {
        for (const char answer : {'y', 'n', 'x'}) {
            SCOPED_TRACE(std::string(path.name) + " " + answer);
            e2e::TempFolder dir;
            dir.write("m.ss", polymorphic);
            const std::string file = path.file;
            const bool leaves = std::string_view(path.after).empty();
            std::string keys = std::string(path.before) + answer;
            // A save over the data file in Hennig86's forms asks to write over it.
            if (answer == 'n' && file == "m" && !leaves) keys += "y";
            keys += path.after;
            // A file in Hennig86's forms is not the matrix on the screen: leaving
            // asks again, and is told no.
            if (!leaves || answer == 'x') keys += answer == 'y' ? "qy" : "qyn";
            const e2e::RunResult r = runNuxa(dir, keys, {"--dialect", "m.ss"});
            EXPECT_EQ(r.returnCode, 0) << r.err;
            const std::string transcript = dir.read("transcript.txt");
            EXPECT_TRUE(contains(transcript,
                                 "IS READ BY HENNIG86'S RULES, WHICH CANNOT READ 2 "
                                 "POLYMORPHIC CELLS"))
                << transcript;
            EXPECT_TRUE(contains(transcript, "SAVE AS " + file + ".tnt INSTEAD? (y or n)"));
            if (answer == 'x') {
                EXPECT_FALSE(dir.exists(file + ".tnt"));
                if (file != "m") {
                    EXPECT_FALSE(dir.exists(file + ".ss"));
                }
                EXPECT_EQ(dir.read("m.ss"), polymorphic);
                continue;
            }
            if (answer == 'y') {
                EXPECT_EQ(rowsRead(dir, file + ".tnt"),
                          (std::vector<std::string>{"0[01]1", "011", "1{12}0", path.rowD}));
                if (file == "m") {
                    EXPECT_EQ(dir.read("m.ss"), polymorphic);
                }
            } else {
                EXPECT_FALSE(dir.exists(file + ".tnt"));
                EXPECT_EQ(rowsRead(dir, file + ".ss"),
                          (std::vector<std::string>{"0*1", "011", "1*0", path.rowD}));
                EXPECT_TRUE(
                    contains(transcript, "SAVED IN HENNIG86'S FORMS: 2 POLYMORPHIC CELLS AS *"));
            }
        }
    }
}

TEST(NuxaHennig86Saves, SpinOutsAskToo) {
    for (const char answer : {'y', 'n', 'x'}) {
        SCOPED_TRACE(answer);
        e2e::TempFolder dir;
        dir.write("m.ss", polymorphic);
        const e2e::RunResult r =
            runNuxa(dir, std::string("<F10>SEED 7<Enter>SPIN 2<Enter>") + answer + "<Esc>qy",
                    {"--dialect", "m.ss"});
        EXPECT_EQ(r.returnCode, 0) << r.err;
        EXPECT_TRUE(contains(dir.read("transcript.txt"),
                             "SAVE AS spin0.tnt ... spin1.tnt INSTEAD? (y or n)"));
        for (const char* k : {"0", "1"}) {
            const std::string tnt = std::string("spin") + k + ".tnt";
            const std::string ss = std::string("spin") + k + ".ss";
            EXPECT_EQ(dir.exists(tnt), answer == 'y');
            EXPECT_EQ(dir.exists(ss), answer == 'n');
            if (answer == 'y') {
                const auto rows = rowsRead(dir, tnt);
                EXPECT_EQ(std::count(rows.begin(), rows.end(), "0[01]1"), 1);
            }
            if (answer == 'n') {
                const auto rows = rowsRead(dir, ss);
                EXPECT_EQ(std::count(rows.begin(), rows.end(), "1*0"), 1);
            }
        }
    }
}

}  // namespace
