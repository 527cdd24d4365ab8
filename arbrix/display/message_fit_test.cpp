// A message longer than the message row: what the row shows of it, in the
// fixed modes and the window mode, and what the transcript keeps.

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "arbrix/display/display.h"
#include "arbrix/display/display_test_support.h"
#include "arbrix/display/message_fit.h"
#include "platform/terminal/text_frame.h"

namespace arbrix {
namespace {

const std::string childFile = "/tmp/nuxa-4711-a8Qz3kT/submitted/matrices/for/search/tempxxx.ss";
const std::string writeOver = "FILE " + childFile + " EXISTS: write over? (y or n)";
const std::string searchSummary =
    "SEARCH: EXACT Lw=1234 L=1234 (SHORTEST, PROVEN), 250 TREES, KEPT AS 1-99, "
    "150 NOT KEPT: STORE FULL (MAXTREE)";

TEST(FitMessage, KeepsTheSubjectAndTheEndOfALongText) {
    const std::string longName = "/home/me/" + std::string(70, 'n') + ".ss";
    // clang-format off
    struct Case {
        std::string text;
        int columns;
        std::string shown;
    } cases[] = {
        {"L=12 CI=50", 80, "L=12 CI=50"},
        {"TWO\nLINES\n", 80, "TWO LINES"},
        // Folders go first, as few as make room, the file's name stays.
        {writeOver, 80, "FILE .../submitted/matrices/for/search/tempxxx.ss EXISTS: write over? (y or n)"},
        {writeOver, 50, "FILE .../tempxxx.ss EXISTS: write over? (y or n)"},
        // A name too long by itself is cut in its middle, keeping its end.
        {"FILE " + longName + " EXISTS: write over? (y or n)", 80,
         "FILE .../" + std::string(19, 'n') + "..." + std::string(17, 'n') +
             ".ss EXISTS: write over? (y or n)"},
        // Then the head and the last words.
        {writeOver, 40, "FILE .../tempxxx...write over? (y or n)"},
        {searchSummary, 80,
         "SEARCH: EXACT Lw=1234 L=1234 (SHORTEST...150 NOT KEPT: STORE FULL (MAXTREE)"},
        // A prompt keeps room for its answer.
        {std::string(70, 'x') + " " + std::string(20, 'y') + " ENTER: ", 80,
         std::string(54, 'x') + "...ENTER: "},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.columns));
        const std::string shown = fitMessage(c.text, c.columns);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), static_cast<std::size_t>(c.columns));
    }
}

// The message row read back as text, and what the transcript was told.
struct Shown {
    std::string row;
    std::string told;
};

// `text` shown as a message, or written after `typed` on the row (as a
// question is, after the command typed on the command line).
Shown showOnScreen(platform::VideoMode mode, bool cellsOnly, const std::string& text,
                   const std::string& typed = "") {
    testing::Fixture f;
    testing::readFixture(f, testing::fourTaxa);
    Display d;
    platform::Graphics g;
    Scene scene{f.matrix, f.model, f.settings, nullptr, {}, {}};
    d.geometry.mode = mode;
    g.roomWidth = 400;  // 50 columns in the window mode
    g.roomHeight = 480;
    g.textCellsOnly = cellsOnly;
    layoutTree(d, scene);
    resetLayout(d, scene);
    initScreen(d, g, scene);
    redrawScreen(d, g, scene);
    Shown shown;
    g.textWritten = [&](std::string_view t) { shown.told += t; };
    if (typed.empty()) {
        showMessage(d, g, text, f.settings.ccom);
    } else {
        showMessage(d, g, typed, f.settings.ccom);
        writeText(d, g, text);
    }
    platform::GlyphIndex glyphs;
    platform::TextFrame frame;
    buildTextFrame(g, nullptr, glyphs, frame);
    std::istringstream lines(textOf(frame));
    for (int row = 1; row <= d.geometry.messageRow; ++row) std::getline(lines, shown.row);
    while (!shown.row.empty() && shown.row.back() == ' ') shown.row.pop_back();
    return shown;
}

TEST(MessageRow, ALongMessageIsShownFittedAndToldWhole) {
    struct Mode {
        platform::VideoMode mode;
        bool cellsOnly;
        int columns;
    } modes[] = {
        {platform::VideoMode::vga,    false, 80},
        {platform::VideoMode::ega,    false, 80},
        {platform::VideoMode::window, false, 50},
        {platform::VideoMode::window, true,  50},
    };
    for (const Mode& m : modes) {
        for (const std::string& text : {writeOver, searchSummary}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(m.mode)) +
                         (m.cellsOnly ? " cells " : " ") + text);
            const Shown shown = showOnScreen(m.mode, m.cellsOnly, text);
            EXPECT_EQ(shown.row, fitMessage(text, m.columns));
            EXPECT_EQ(shown.told, text);
        }
        const std::string typed = ":ENTER COMMAND: SAVE " + childFile;
        const Shown asked = showOnScreen(m.mode, m.cellsOnly, writeOver, typed);
        EXPECT_EQ(asked.row, fitMessage(writeOver, m.columns));
        EXPECT_EQ(asked.told, typed + writeOver);
    }
    EXPECT_EQ(showOnScreen(platform::VideoMode::window, true, writeOver).row,
              "FILE .../tempxxx.ss EXISTS: write over? (y or n)");
}

}  // namespace
}  // namespace arbrix
