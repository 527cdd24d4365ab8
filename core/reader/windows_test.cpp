// Rows are read sixteen plain cells to a step where the processor can. Every
// text here is read that way and one character at a time, and the two
// readings must agree in everything: cells, column figures, errors and where
// they were found. The rows put runs, row ends and other bytes on both sides
// of the window boundaries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/reader/reader.h"
#include "core/reader/reader_test_support.h"
#include "tests/shared_data.h"

namespace core {
namespace {

// n cells of every plain kind: the digits (8 and 9 set the high byte of a
// set) and the four missing entries.
std::string mixed(int n, int shift = 0) {
    constexpr std::string_view kinds = "0123456789?-.*";
    std::string row;
    for (int i = 0; i < n; ++i) row.push_back(kinds[static_cast<std::size_t>(i * 5 + shift) % 14]);
    return row;
}
std::string repeated(int n, char c) {
    return std::string(static_cast<std::size_t>(n), c);
}
std::string digits(int n) {
    std::string row;
    for (int i = 0; i < n; ++i) row.push_back(static_cast<char>('0' + i % 10));
    return row;
}

struct Case {
    std::string what;
    std::string text;
    bool reads = false;  // a sound matrix, read without an error in every way
};

std::string matrix(int nchar, const std::string& rows, std::string_view after = "\n;\nproc /;\n") {
    return "xread\n'windows'\n" + std::to_string(nchar) + " 2\n" + rows + std::string(after);
}

std::vector<Case> windowCases() {
    std::vector<Case> cases;
    const int lengths[] = {1, 8, 15, 16, 17, 31, 32, 33, 48};
    // Runs of digits and of missing entries across the boundaries.
    for (int n : lengths) {
        const int nchar = 2 * n + 20;
        const std::string tail = mixed(20, n);
        cases.push_back({"digits then ? runs of " + std::to_string(n),
                         matrix(nchar, "alpha " + digits(n) + repeated(n, '?') + tail + "\nbeta " +
                                           repeated(n, '-') + digits(n) + tail),
                         true});
        cases.push_back({"mixed run of " + std::to_string(n),
                         matrix(n, "alpha " + mixed(n) + "\nbeta " + mixed(n, 3)), true});
    }
    // A byte that is no plain cell at each place of the first two windows.
    const std::string_view others[] = {" ", "\t", "\n", "\r", "[01]", "{12}", "A", "x",
                                       "c", ";",  ",",  "'",  "\xB5", "&",    "/"};
    for (std::string_view other : others) {
        for (int at = 0; at <= 33; ++at) {
            const std::string row = mixed(at) + std::string(other) + mixed(48 - at, at);
            cases.push_back({"'" + std::string(other) + "' after " + std::to_string(at),
                             matrix(48, "alpha " + row + "\nbeta " + mixed(48))});
        }
    }
    // Rows that end inside a window: at ";", at the end of the text, short
    // before the next taxon, and longer than the characters declared.
    for (int n : lengths) {
        const std::string k = std::to_string(n);
        cases.push_back({"; after " + k, matrix(40, "alpha " + mixed(n), ";\n")});
        cases.push_back({"text ends after " + k, matrix(40, "alpha " + mixed(n), "")});
        cases.push_back({"second row ends after " + k,
                         matrix(40, "alpha " + mixed(40) + "\nbeta " + mixed(n), "")});
        cases.push_back(
            {"short row of " + k, matrix(40, "alpha " + mixed(n) + "\nbeta " + mixed(40))});
        for (int extra : {1, 5, 17}) {
            cases.push_back({"row of " + k + " longer by " + std::to_string(extra),
                             matrix(n, "alpha " + mixed(n + extra) + "\nbeta " + mixed(n))});
        }
    }
    // Rows over several lines, and the dialect's blocks (read to each line's
    // end).
    std::string wrapped;
    for (int i = 0; i < 5; ++i) wrapped += mixed(23, i) + "\n";
    cases.push_back(
        {"rows over lines", matrix(115, "alpha\n" + wrapped + "beta\n" + wrapped), true});
    for (int n : {15, 16, 17, 33}) {
        const std::string k = std::to_string(n);
        const std::string blocks = "alpha " + mixed(n) + "\nbeta " + mixed(n, 1) + "\n&[num]\n" +
                                   "alpha " + mixed(40 - n, 2) + "\nbeta " + mixed(40 - n, 3);
        cases.push_back({"blocks of " + k, matrix(40, blocks)});
        cases.push_back(
            {"blocks, second row long " + k,
             matrix(40, "alpha " + mixed(n) + "\nbeta " + mixed(n + 1) + "\n&[num]\nalpha " +
                            mixed(40 - n) + "\nbeta " + mixed(40 - n))});
    }
    // Nucleotide letters, cells of the editor with CGAT on.
    const std::string bases = "cgat0123?cgat-.*cgatcgatcgatcgatcgatcg";
    cases.push_back({"nucleotides", matrix(38, "alpha " + bases + "\nbeta " + bases)});
    return cases;
}

void expectSameReading(RecordingReader& fast, RecordingReader& slow, const ReadOutcome& a,
                       const ReadOutcome& b) {
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.nonData, b.nonData);
    EXPECT_EQ(a.nonDataMessage, b.nonDataMessage);
    EXPECT_EQ(fast.reader.lastMessage, slow.reader.lastMessage);
    EXPECT_EQ(fast.reader.lastLocation, slow.reader.lastLocation);
    EXPECT_EQ(fast.messages, slow.messages);
    EXPECT_EQ(fast.notices, slow.notices);
    EXPECT_EQ(fast.console, slow.console);
    const DataMatrix& m = fast.matrix;
    const DataMatrix& n = slow.matrix;
    EXPECT_EQ(m.matrixRead, n.matrixRead);
    EXPECT_EQ(m.taxonNames, n.taxonNames);
    EXPECT_EQ(m.nodeStates.sets, n.nodeStates.sets);
    EXPECT_EQ(m.codes, n.codes);
    EXPECT_EQ(m.wideSets, n.wideSets);
    EXPECT_EQ(m.cellTexts, n.cellTexts);
    EXPECT_EQ(m.totalMissing, n.totalMissing);
    ASSERT_EQ(m.characters.size(), n.characters.size());
    for (std::size_t c = 0; c < m.characters.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(m.characters[c].highestState, n.characters[c].highestState);
        EXPECT_EQ(m.characters[c].lowestState, n.characters[c].lowestState);
        EXPECT_EQ(m.characters[c].missingCount, n.characters[c].missingCount);
    }
}

TEST(ReaderWindows, ReadAsOneCharacterAtATimeReads) {
    struct Way {
        const char* what;
        Flavour flavour;
        std::string_view fileName;  // ".tnt": the later dialect
        bool cgat;
        bool running;
    };
    const Way ways[] = {
        {"tree",                  Flavour::tree,   "",      false, false},
        {"tree, dialect",         Flavour::tree,   "m.tnt", false, false},
        {"tree, running",         Flavour::tree,   "",      false, true },
        {"editor",                Flavour::editor, "",      false, false},
        {"editor, dialect",       Flavour::editor, "m.tnt", false, false},
        {"editor, CGAT",          Flavour::editor, "",      true,  false},
        {"editor, dialect, CGAT", Flavour::editor, "m.tnt", true,  false},
    };
    for (const Case& c : windowCases()) {
        for (const Way& way : ways) {
            SCOPED_TRACE(c.what + " / " + way.what);
            RecordingReader fast(way.flavour, way.running);
            RecordingReader slow(way.flavour, way.running);
            fast.cgat = slow.cgat = way.cgat;
            slow.reader.plainWindows = false;
            const ReadOutcome a = fast.readAs(c.text, way.fileName);
            const ReadOutcome b = slow.readAs(c.text, way.fileName);
            expectSameReading(fast, slow, a, b);
            if (c.reads) {
                EXPECT_EQ(a.returnCode(), 0) << fast.reader.lastMessage;
            }
        }
    }
}

// The editor's column figures, counted sixteen columns at a time, against
// the cells read counted one by one: over more than 255 rows (where the
// byte counts are folded), windows with and without cells of other kinds.
TEST(ReaderWindows, EditorColumnFiguresAreThoseOfTheCellsRead) {
    struct Way {
        const char* what;
        std::string_view alphabet;
        std::string_view fileName;
        bool cgat;
    };
    const Way ways[] = {
        {"digits and missing marks", "0123456789?-.*",     "m.ss",  false},
        {"letter states",            "0123456789?-ABCKV*", "m.tnt", false},
        {"nucleotides",              "acgt?-01",           "m.ss",  true },
    };
    const unsigned seed = 2312;
    std::printf("seed %u\n", seed);
    unsigned random = seed;
    const auto next = [&random] { return random = random * 1103515245u + 12345u; };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const int ntax = 300, nchar = 53;
        std::string text =
            "nstates num 32;\nxread\n" + std::to_string(nchar) + " " + std::to_string(ntax) + "\n";
        for (int t = 0; t < ntax; ++t) {
            text += "t" + std::to_string(t) + " ";
            // Most rows plain; a third hold one window of the first kind only.
            for (int c = 0; c < nchar; ++c)
                text += way.alphabet[(next() >> 16) %
                                     (t % 3 == 0 && c >= 16 && c < 32 ? 1 : way.alphabet.size())];
            text += "\n";
        }
        text += ";\n";
        RecordingReader r(Flavour::editor);
        r.cgat = way.cgat;
        ASSERT_EQ(r.readAs(text, way.fileName).returnCode(), 0) << r.reader.lastMessage;
        int total = 0;
        for (int c = 0; c < nchar; ++c) {
            int highest = 0, missing = 0;
            for (int t = 0; t < ntax; ++t) {
                const char cell = r.matrix.codes[t][c];
                const std::string_view nucleotides = "cgat";
                if (cell >= '0' && cell <= '9') highest = std::max(highest, cell - '0');
                if (cell >= 'A' && cell <= 'V') highest = std::max(highest, cell - 'A' + 10);
                if (nucleotides.find(cell) != std::string_view::npos)
                    highest = std::max(highest, static_cast<int>(nucleotides.find(cell)));
                if (std::string_view("?-.*").find(cell) != std::string_view::npos) ++missing;
            }
            SCOPED_TRACE(c);
            EXPECT_EQ(r.matrix.characters[c].highestState, highest);
            EXPECT_EQ(r.matrix.characters[c].missingCount, missing);
            total += missing;
        }
        EXPECT_EQ(r.matrix.totalMissing, total);
    }
}

// The published files, by their own rules and by Hennig86's.
TEST(ReaderWindows, PublishedFilesReadAsOneCharacterAtATime) {
    const std::filesystem::path folder{SHARED_DATA_DIR};
    if (!test_data::sharedDataHere(folder)) GTEST_SKIP() << "no shared data folder";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".tnt") continue;
        for (Flavour f : {Flavour::tree, Flavour::editor}) {
            for (ReadChoice dialect : {ReadChoice::byName, ReadChoice::off}) {
                SCOPED_TRACE(entry.path().filename().string() +
                             (f == Flavour::tree ? " tree" : " editor") +
                             (dialect == ReadChoice::off ? " hennig86" : ""));
                RecordingReader fast(f);
                RecordingReader slow(f);
                fast.reader.dialectChoice = slow.reader.dialectChoice = dialect;
                slow.reader.plainWindows = false;
                const ReadOutcome a = readDataFile(fast.reader, fast.matrix, entry.path().string());
                const ReadOutcome b = readDataFile(slow.reader, slow.matrix, entry.path().string());
                expectSameReading(fast, slow, a, b);
            }
        }
    }
}

}  // namespace
}  // namespace core
