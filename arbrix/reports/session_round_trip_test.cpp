// A session written by the writers and read again by the data-file reader
// gives back what was written: matrix, codes, names, trees and settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "arbrix/reports/report_test_support.h"
#include "arbrix/reports/session_writer.h"
#include "arbrix/reports/tree_text.h"
#include "core/command_parser.h"
#include "core/reader/reader.h"
#include "core/settings_writer.h"
#include "tests/shared_data.h"

namespace arbrix {
namespace {

using testing::readWholeFile;
using testing::TempFolder;
using testing::topology;

// What a start of the tree program holds after reading one data file.
struct Loaded {
    core::DataMatrix m;
    TreeModel model;
    core::Settings settings;
    core::Reader reader;
    core::ReadOutcome outcome;

    // The hooks capture this, so a Loaded has to stay where it was constructed. They must be in
    // place before readText or readFile runs, because trees and settings reach the model and
    // settings through them.
    Loaded() {
        core::resetSettings(settings, core::Flavour::tree);
        core::ReaderHooks& h = reader.hooks;
        h.matrixSized = [this](core::DataMatrix& matrix) {
            return allocateTreeArrays(model, matrix, 100);
        };
        // Each tree goes straight into the store under its name. It needs the arrays that
        // matrixSized allocates, so the matrix has to come before the trees in the text.
        h.storeTree = [this](const std::vector<int>& tokens, std::string_view name) {
            return storeParsedTree(model, m, tokens, name);
        };
        // Settings text goes to parseSettingsText, which hands back commands through dispatch and
        // name entries through cnamesEntry. Its result is passed on to the reader.
        h.runSettingsText = [this](std::string_view text) {
            core::CommandHooks commands;
            commands.dispatch = [this](std::string_view key, std::string_view value) {
                core::PreparedCommand c;
                if (!core::prepareCommand(key, value, c)) return core::emptyKeyResult;
                // An ordinary setting is tried first, and only with a value. A key without one
                // falls through to the comparisons below and, if none matches, fails the test.
                if (!c.value.empty() &&
                    core::applySetting(settings, core::Flavour::tree, c.key, c.value)) {
                    return 0;
                }
                // The two commands a settings block holds besides the settings.
                if (c.key == "CBACK") {
                    settings.cback = core::colourFromName(c.value);
                } else if (c.key == "HENPATH") {
                    settings.henpath = std::string(c.value);
                } else if (core::keyMatches(c.key, "CNAMES", 2)) {
                    // «cn {0 name ...;», as the editor writes its names.
                    EXPECT_EQ(core::readCnamesEntry(reader, m, c.value), core::Error::none);
                } else {
                    // An unknown key marks the test as failed but still returns 0 like a handled
                    // one, so a writer that emits a command nobody reads back is noticed.
                    ADD_FAILURE() << "not understood: " << c.key;
                }
                return 0;
            };
            commands.cnamesEntry = [this](std::string_view entry) {
                EXPECT_EQ(core::readCnamesEntry(reader, m, entry), core::Error::none);
            };
            return core::parseSettingsText(text, commands).result;
        };
    }

    // Brings the model in line with what was just read: bounds first, then a tree to show, then
    // the layout. The comb is made only when the store is empty. ASSERT_EQ leaves just this
    // function, so a caller that must stop on a failed read has to check HasFatalFailure itself.
    void finish() {
        ASSERT_EQ(outcome.returnCode(), 0) << outcome.nonDataMessage;
        refreshBounds(model, m);
        if (model.store.count == 0) makePectinate(model.tree);
        relayout(model, m);
    }
    void readText(std::string_view text) {
        outcome = core::readDataText(reader, m, text);
        finish();
    }
    // Can be called again on a Loaded that already holds data. The store is not emptied here,
    // which the tree file test relies on.
    void readFile(const std::string& path) {
        outcome = core::readDataFile(reader, m, path);
        finish();
    }

    // Passes the reader's own tail and edited name lines on to the writers, so free text and names
    // entered during the session can reach the saved file.
    ReportContext rc(std::string_view dataFileName) {
        return ReportContext{m,
                             model,
                             settings,
                             currentCharacter,
                             dataFileName,
                             startDate,
                             reader.tail,
                             reader.editedNameLines};
    }
    int currentCharacter = 0;
    std::string startDate = "12/22/26";
};

// Six characters for five taxa, with missing cells in three rows. The codes give character 0
// weight 3 and characters 4 to 5 weight 2, make 1 and 3 nonadditive and deactivate 2. After the
// two trees come free text and a settings block that also names character 0, so one text exercises
// each part of a session.
constexpr std::string_view dataText =
    "xread\n'a small test matrix'\n6 5\n"
    "Alpha_one 01?210\n"
    "Beta      011201\n"
    "Gamma     1?0010\n"
    "Delta     110011\n"
    "Epsilon   100?11\n"
    ";\n"
    "ccode /3 0 /2 4.5 - 1 3 ] 2;\n"
    "tread 'two trees' ((0 1)(2 (3 4))) * (0 (1 (2 (3 4))));\n"
    "proc /;\n"
    "free text kept with the data\n"
    "$\nNAKED 1;\nTPLUS 2;\n{0 leg_colour red blue;\n$\n";

// The cells as the writer writes them: missing, or the lowest state alone.
std::vector<core::StateSet> writtenCells(const core::DataMatrix& m) {
    std::vector<core::StateSet> cells;
    for (int j = 0; j < m.ntax; ++j) {
        for (int c = 0; c < m.nchar; ++c) {
            const core::StateSet s = core::stateCell(m, j, c);
            // A cell holding states 1 and 2 becomes state 1 alone, so a polymorphic cell compares
            // equal to the single state the file carries.
            cells.push_back(core::isMissing(s) ? s : core::stateBit[core::lowestState(s)]);
        }
    }
    return cells;
}

std::vector<std::vector<std::vector<int>>> storedTopologies(TreeModel& model) {
    std::vector<std::vector<std::vector<int>>> trees;
    // Recalls go into a copy, so the tree the model currently shows is left alone and can still be
    // compared or written afterwards.
    Tree t = model.tree;
    for (int i = 0; i < model.store.count; ++i) {
        EXPECT_TRUE(recallTree(model.store, t, i));
        trees.push_back(topology(t));
    }
    return trees;
}

TEST(SessionRoundTrip, SavedSessionReadsBackTheSame) {
    Loaded first;
    first.readText(dataText);
    // These checks stop the test if the read went wrong. The second also proves that the settings
    // block after the free text was run.
    ASSERT_EQ(first.m.nchar, 6);
    ASSERT_EQ(first.settings.naked, 1);
    // The reader has no polymorphic cells; a session may hold one, written
    // as its lowest state when the user says n to saving a .tnt instead.
    core::setStateCell(first.m, 0, 4, core::stateBit[1] | core::stateBit[2]);
    // The session changes settings and names a character while running.
    first.settings.hhscrn = 12;
    first.settings.lm = 1.5f;
    first.settings.cfor = 12;
    // Holds both characters that quotedText replaces, so the name has to come back as "Bob_s _5
    // tree".
    first.model.store.entries[0].name = "Bob's $5 tree";
    // The entry is read with running set, as in a live session. The check after it makes sure
    // there are edited name lines for rc() to hand to the writer.
    first.reader.running = true;
    ASSERT_EQ(core::readCnamesEntry(first.reader, first.m, "{1 wing_shape round pointed;"),
              core::Error::none);
    ASSERT_FALSE(first.reader.editedNameLines.empty());

    TempFolder dir;
    const std::string path = dir.file("saved.ss");
    // The fixture lends only its hooks and scripted answers here. Its own three-taxon matrix is
    // not written, since the context comes from first.
    testing::ReportFixture screen({"x", "y", "z"}, {"0", "0", "1"}, {});
    // Without this hook the child lists stay in ascending order, and the fixture's version would
    // merely count the call.
    screen.io.arrangeChildren = {};
    screen.answers = {"n", "y", "y"};
    // Taken before saving, so the comparison rests on the trees as read and not on anything the
    // writer might do to the model.
    const auto trees = storedTopologies(first.model);
    ASSERT_TRUE(writeSession(first.rc("it's $data.ss"), screen.io, path, false));

    Loaded second;
    second.readFile(path);
    EXPECT_EQ(second.m.ntax, first.m.ntax);
    EXPECT_EQ(second.m.nchar, first.m.nchar);
    EXPECT_EQ(second.m.taxonNames, first.m.taxonNames);
    // Both sides are reduced to their lowest states, because the saved file cannot hold the set
    // {1, 2} placed in first.
    EXPECT_EQ(writtenCells(second.m), writtenCells(first.m));
    for (int c = 0; c < first.m.nchar; ++c) {
        SCOPED_TRACE(c);
        const core::CharacterInfo& a = first.m.characters[static_cast<std::size_t>(c)];
        const core::CharacterInfo& b = second.m.characters[static_cast<std::size_t>(c)];
        EXPECT_EQ(b.weight, a.weight);
        EXPECT_EQ(b.nonadditive, a.nonadditive);
        EXPECT_EQ(b.deactivated, a.deactivated);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.stateNames, a.stateNames);
    }
    // The two names arrive by different routes: leg_colour from the block in the original text,
    // wing_shape from the entry made while running.
    EXPECT_EQ(second.m.characters[0].name, "leg_colour");
    EXPECT_EQ(second.m.characters[1].name, "wing_shape");
    EXPECT_EQ(second.model.store.count, first.model.store.count);
    // Quotes and "$" in the texts written between quotes would break the file.
    EXPECT_EQ(second.model.store.entries[0].name, "Bob_s _5 tree");
    // The saved-from line comes first and the data file's own title after it.
    EXPECT_EQ(
        second.m.title,
        "* THIS FILE SAVED FROM ARBRIX SESSION USING FILE it_s _data.ss\na small test matrix");
    EXPECT_EQ(storedTopologies(second.model), trees);
    // Settings are compared as the lines the settings writer makes of them, which covers the
    // changed hhscrn, lm and cfor without listing each field.
    EXPECT_EQ(core::settingsLines(second.settings, core::Flavour::tree),
              core::settingsLines(first.settings, core::Flavour::tree));
    EXPECT_NE(second.reader.tail.find("free text kept with the data\n"), std::string::npos);

    // Saved again from what was read, the file comes out the same.
    const std::string again = dir.file("again.ss");
    // One answer is enough now, since the polymorphic cell came back as a single state. Any
    // further question would get an empty line.
    screen.answers = {"y"};
    // With the edited lines gone, wing_shape can reach the third session only through what second
    // read from the file, so this shows that a name survives a save in which nobody edited it.
    second.reader.editedNameLines.clear();
    ASSERT_TRUE(writeSession(second.rc("data.ss"), screen.io, again, false));
    Loaded third;
    third.readFile(again);
    EXPECT_EQ(storedTopologies(third.model), trees);
    // Saving over a saved file replaces its saved-from line: titles do not grow.
    EXPECT_EQ(third.m.title,
              "* THIS FILE SAVED FROM ARBRIX SESSION USING FILE data.ss\na small test matrix");
    EXPECT_EQ(third.m.characters[1].name, "wing_shape");
}

// A long title is cut to what the reader keeps, and a settings block cut
// there is left out instead of running half-written when read back.
TEST(SessionRoundTrip, LongTitleStaysWithinWhatTheReaderKeeps) {
    // The saved-from line takes 57 characters with its line feed, so with these 180 the title
    // reaches 237 of the 254 allowed. The first tail adds 11 and fits at 248. The second adds 91,
    // and a cut at 254 would keep its opening "$" but lose the closing one.
    const std::string words(180, 'w');
    for (const std::string& tail :
         {std::string(" $NAKED 1;$"), " $TPLUS 3;" + std::string(80, ' ') + "$"}) {
        SCOPED_TRACE(tail);
        std::string text(dataText);
        // The number 19 is the length of the title being replaced, so the quotes around it stay.
        text.replace(text.find("a small test matrix"), 19, words + tail);
        Loaded first;
        first.readText(text);
        TempFolder dir;
        testing::ReportFixture screen({"x", "y", "z"}, {"0", "0", "1"}, {});
        screen.io.arrangeChildren = {};
        screen.answers = {"y", "y"};
        ASSERT_TRUE(writeSession(first.rc("data.ss"), screen.io, dir.file("s.ss"), false));
        const std::string saved = readWholeFile(dir.file("s.ss"));
        // Quotes inside a written title become "_", so the first two quotes in the file enclose
        // exactly the title.
        const std::size_t open = saved.find('\''), close = saved.find('\'', open + 1);
        ASSERT_NE(close, std::string::npos);
        const std::string title = saved.substr(open + 1, close - open - 1);
        EXPECT_LE(title.size(), 254u);
        EXPECT_TRUE(title.starts_with("* THIS FILE SAVED FROM ARBRIX SESSION USING FILE data.ss\n" +
                                      words));
        // An even count means that each settings block left in the title is closed. An odd one
        // would make the reader take the text after it for commands.
        EXPECT_EQ(std::count(title.begin(), title.end(), '$') % 2, 0) << title;
        Loaded second;
        second.readFile(dir.file("s.ss"));
        // Equality shows that the reader cut nothing more from the title the writer had already
        // shortened.
        EXPECT_EQ(second.m.title, title);
    }
}

TEST(SessionRoundTrip, TreeFileReadsBackTheSameTrees) {
    Loaded first;
    first.readText(dataText);
    const auto trees = storedTopologies(first.model);
    TempFolder dir;
    testing::ReportFixture screen({"x", "y", "z"}, {"0", "0", "1"}, {});
    screen.io.arrangeChildren = {};
    ASSERT_TRUE(writeTreeFile(first.rc("data.ss"), screen.io, dir.file("trees.tre")));
    // Read into a session that holds the matrix already: only the trees are taken.
    first.readFile(dir.file("trees.tre"));
    auto all = storedTopologies(first.model);
    ASSERT_EQ(all.size(), 2 * trees.size());
    EXPECT_EQ(std::vector(all.begin() + static_cast<long>(trees.size()), all.end()), trees);
}

// Random matrices, codes and trees, each saved and read back.
TEST(SessionRoundTrip, RandomSessionsReadBackTheSame) {
    // A fixed seed repeats the same sessions on each run with the same standard library, and
    // printing it puts it in the log of a failed run.
    const unsigned seed = 20261222;
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    // Gives a number from 0 to n - 1, so n has to be at least 1.
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Between 3 and 32 taxa and 1 to 25 characters, which includes the narrow case of a single
        // column.
        const int ntax = 3 + below(30);
        const int nchar = 1 + below(25);
        std::string text = "xread\n" + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
        for (int j = 0; j < ntax; ++j) {
            // About half the names carry an underscore, to show that names with and without one
            // come back unchanged.
            text += "t" + std::to_string(j) + (below(2) ? "_x " : " ");
            for (int c = 0; c < nchar; ++c) {
                // Both branches are of type char, so a character is appended and not its number.
                // About one cell in eight is missing.
                text += below(8) == 0 ? '?' : static_cast<char>('0' + below(10));
            }
            text += '\n';
        }
        text += ";\nccode";
        for (int c = 0; c < nchar; ++c) {
            // The three codes are drawn independently, so a character can have several or none.
            // Weights run from 0 to 100, and " /57 4" gives character 4 weight 57.
            if (below(3) == 0) text += " /" + std::to_string(below(101)) + " " + std::to_string(c);
            if (below(3) == 0) text += " - " + std::to_string(c);
            if (below(5) == 0) text += " ] " + std::to_string(c);
        }
        text += ";\ntread";
        const int trees = 1 + below(3);
        for (int i = 0; i < trees; ++i) {
            // Join two or three subtrees at a time until one is left: every
            // group has two children or more, some are polytomies.
            std::vector<std::string> parts;
            for (int j = 0; j < ntax; ++j) parts.push_back(std::to_string(j));
            while (parts.size() > 1) {
                // The division turns 0, 1 and 2 into 0 and 3 into 1, so three joins in four take
                // two parts and the fourth takes three. The minimum matters when just two parts
                // are left.
                const int k = std::min<int>(static_cast<int>(parts.size()), 2 + below(4) / 3);
                std::string group = "(";
                for (int n = 0; n < k; ++n) {
                    const std::size_t at =
                        static_cast<std::size_t>(below(static_cast<int>(parts.size())));
                    group += (n > 0 ? " " : "") + parts[at];
                    // The last part fills the gap and the end is dropped, so no part is used
                    // twice. The order of the rest does not matter, as the next pick is random.
                    parts[at] = parts.back();
                    parts.pop_back();
                }
                parts.push_back(group + ")");
            }
            const std::string tree =
                parts.front().front() == '(' ? parts.front() : "(" + parts.front() + ")";
            text += (i > 0 ? " * " : " ") + tree;
        }
        text += ";\nproc /;\n";
        Loaded first;
        first.readText(text);
        // A failed ASSERT in readText returns from finish alone, so without this check the round
        // would go on with a session that was not read.
        if (HasFatalFailure()) return;
        const auto topologies = storedTopologies(first.model);
        // The lengths are noted before saving, to compare with those stored when the file is read
        // back. A code lost on the way could leave the groups equal and still change a length.
        std::vector<int> lengths;
        for (int i = 0; i < first.model.store.count; ++i) {
            lengths.push_back(first.model.store.entries[static_cast<std::size_t>(i)].length);
        }

        TempFolder dir;
        testing::ReportFixture screen({"x", "y", "z"}, {"0", "0", "1"}, {});
        screen.io.arrangeChildren = {};
        screen.answers = {"y"};
        ASSERT_TRUE(writeSession(first.rc("data.ss"), screen.io, dir.file("s.ss"), false));
        Loaded second;
        second.readFile(dir.file("s.ss"));
        if (HasFatalFailure()) return;
        EXPECT_EQ(second.m.taxonNames, first.m.taxonNames);
        EXPECT_EQ(writtenCells(second.m), writtenCells(first.m));
        for (int c = 0; c < nchar; ++c) {
            const core::CharacterInfo& a = first.m.characters[static_cast<std::size_t>(c)];
            const core::CharacterInfo& b = second.m.characters[static_cast<std::size_t>(c)];
            EXPECT_EQ(b.weight, a.weight) << c;
            EXPECT_EQ(b.nonadditive, a.nonadditive) << c;
            EXPECT_EQ(b.deactivated, a.deactivated) << c;
        }
        EXPECT_EQ(storedTopologies(second.model), topologies);
        for (int i = 0; i < second.model.store.count; ++i) {
            EXPECT_EQ(second.model.store.entries[static_cast<std::size_t>(i)].length,
                      lengths[static_cast<std::size_t>(i)]);
        }
        // Stops at the first failing round and prints the text that caused it, so the log holds
        // one input to reproduce instead of up to 40.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << text;
            return;
        }
    }
}

// Every published matrix that the tree program reads, saved and read again:
// the same cells, codes and trees, and the same length on every tree.
TEST(SessionRoundTrip, RealMatricesSaveAndReadBackUnchanged) {
    const std::filesystem::path dataDir = SHARED_DATA_DIR;
    if (!test_data::sharedDataHere(dataDir)) GTEST_SKIP() << "no shared data folder";
    int saved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        if (entry.path().extension() != ".tnt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        Loaded first;
        // Reads without readFile, because finish would report a refused file as a failure. It is
        // called below once the file is known to hold a matrix.
        first.outcome = core::readDataFile(first.reader, first.m, entry.path().string());
        // Files the reader refuses, and tree-only files, are the reader's own tests'.
        if (first.outcome.returnCode() != 0 || !first.m.matrixRead) continue;
        first.finish();
        TempFolder dir;
        testing::ReportFixture screen({"x", "y", "z"}, {"0", "0", "1"}, {});
        screen.io.arrangeChildren = {};
        screen.answers = {"y"};
        const auto trees = storedTopologies(first.model);
        // Saved under a name of the same kind, so that it is read by the
        // same rules.
        ASSERT_TRUE(
            writeSession(first.rc(entry.path().string()), screen.io, dir.file("s.tnt"), false));
        Loaded second;
        second.readFile(dir.file("s.tnt"));
        EXPECT_EQ(second.m.taxonNames, first.m.taxonNames);
        EXPECT_EQ(writtenCells(second.m), writtenCells(first.m));
        for (int c = 0; c < first.m.nchar; ++c) {
            const core::CharacterInfo& a = first.m.characters[static_cast<std::size_t>(c)];
            const core::CharacterInfo& b = second.m.characters[static_cast<std::size_t>(c)];
            EXPECT_EQ(b.weight, a.weight) << c;
            EXPECT_EQ(b.nonadditive, a.nonadditive) << c;
            EXPECT_EQ(b.deactivated, a.deactivated) << c;
        }
        // A file without trees gets the tree on the screen, the comb.
        auto expected = trees;
        // The comb that finish made for an empty store is what the writer is expected to save, so
        // second should hold one stored tree.
        if (expected.empty()) expected.push_back(topology(first.model.tree));
        EXPECT_EQ(storedTopologies(second.model), expected);
        for (int i = 0; i < first.model.store.count; ++i) {
            // Recalls into the model's own tree, unlike storedTopologies, because relayout scores
            // the tree the model shows. The expected groups were taken earlier, so overwriting it
            // does no harm.
            ASSERT_TRUE(recallTree(first.model.store, first.model.tree, i));
            ASSERT_TRUE(recallTree(second.model.store, second.model.tree, i));
            relayout(first.model, first.m);
            relayout(second.model, second.m);
            EXPECT_EQ(second.model.score.length, first.model.score.length) << i;
        }
        ++saved;
    }
    // Skipped files leave no failure behind, so without a minimum the test would pass even if the
    // reader refused every matrix in the folder.
    EXPECT_GE(saved, 4);
}

}  // namespace
}  // namespace arbrix
