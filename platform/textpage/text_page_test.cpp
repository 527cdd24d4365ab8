/*
 * Checks the text page, the console writing and line input on it, the screenshot format and the
 * terminal key tables, without starting curses. No test shares a page or map with another, so
 * their order does not matter. Expected cells are often given as row text from rowText, and sizes
 * as rows * 1000 + columns, which puts both numbers in one failure message.
 */
#include <gtest/gtest.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/input/script_source.h"
#include "platform/textpage/console.h"
#include "platform/textpage/screenshot.h"
#include "platform/textpage/terminal_keys.h"
#include "platform/textpage/text_page.h"

namespace platform {
namespace {

// Reads the first 80 cells whatever the page's width, and cuts trailing blanks so that expected
// rows can be written short. A byte 0 is not cut: it is no blank here, unlike in a screenshot.
std::string rowText(const TextPage& p, int row) {
    std::string s;
    for (int c = 0; c < textColumns; ++c) s += static_cast<char>(charAt(p, row, c));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(TextPage, CellsLieAtRowTimes160PlusColumnTimes2) {
    TextPage p;
    setCell(p, 2, 3, 'X', 0x1f);
    // The offsets are written out rather than taken from cellOffset, so a wrong stride would show:
    // row 2, column 3 is byte 320 + 6 = 326.
    EXPECT_EQ(p.memory[2 * 160 + 3 * 2], 'X');
    EXPECT_EQ(p.memory[2 * 160 + 3 * 2 + 1], 0x1f);
    EXPECT_EQ(charAt(p, 24, 79), ' ');
    EXPECT_EQ(attributeAt(p, 24, 79), 7);
    EXPECT_EQ(queryVideoMode(p), 3);
}

TEST(TextPage, AResizeKeepsWhatStaysOnThePageAndHoldsToTheLimits) {
    TextPage p;
    setCell(p, 1, 2, 'A', 0x1f);
    setCell(p, 24, 79, 'Z', 0x4e);
    resizePage(p, 43, 132);
    EXPECT_EQ(p.rows * 1000 + p.columns, 43132);
    EXPECT_EQ(p.memory.size(), 43u * 132 * 2);
    EXPECT_EQ(cellOffset(p, 1, 2), 1u * 264 + 4);
    EXPECT_EQ(charAt(p, 1, 2), 'A');
    // The old last cell sits at byte 3998 before and 6494 after, so a copy that kept the 160-byte
    // stride would lose it.
    EXPECT_EQ(charAt(p, 24, 79), 'Z');
    EXPECT_EQ(charAt(p, 42, 131), ' ');
    EXPECT_EQ(attributeAt(p, 42, 131), blankAttribute);
    EXPECT_EQ(p.resizeCount, 1);
    resizePage(p, 43, 132);
    EXPECT_EQ(p.resizeCount, 1) << "the same size is no resize";
    // 10 x 20 is raised to 24 x 80, so row 24 with its 'Z' drops off while cell (1, 2) stays.
    resizePage(p, 10, 20);
    EXPECT_EQ(p.rows * 1000 + p.columns, 24080) << "never smaller than 80 x 24";
    EXPECT_EQ(attributeAt(p, 1, 2), 0x1f);
    // A screenshot of another size reads back with its own size.
    TextPage back;
    // `back` starts at 25 rows, so the 24 must come from the shot's 48 lines.
    ASSERT_TRUE(parseScreenshot(screenshotText(p), back));
    EXPECT_EQ(back.rows * 1000 + back.columns, 24080);
    EXPECT_EQ(back.memory, p.memory);
}

TEST(TextPage, VideoModeComesFromTheEnvironmentOr3) {
    EXPECT_EQ(videoModeFromEnvironment(nullptr), 3);
    EXPECT_EQ(videoModeFromEnvironment("1"), 1);
    EXPECT_EQ(videoModeFromEnvironment("7"), 7);
    EXPECT_EQ(videoModeFromEnvironment("7x"), 3);
    EXPECT_EQ(videoModeFromEnvironment(""), 3);
}

TEST(Console, TeletypeWrapsAtTheEdgeAndScrollsAtTheBottom) {
    TextPage p;
    setCell(p, 24, 0, ' ', 0x1e);
    setCursorPosition(p, 23, 75);
    consoleWrite(p, "ABCDEFGH");  // wraps onto row 24 after 5 cells
    EXPECT_EQ(rowText(p, 23).substr(75), "ABCDE");
    EXPECT_EQ(rowText(p, 24), "FGH");
    EXPECT_EQ(attributeAt(p, 24, 0), 0x1e) << "teletype keeps the cell's attribute";
    // Both line feeds act on the bottom row: the first moves FGH up to row 23, the second to 22,
    // with ABCDE one row above. The last one follows "next" with no carriage return, yet column 0
    // is expected, so a line feed also returns the cursor to the left.
    consoleWrite(p, "\r\nnext\n");
    EXPECT_EQ(rowText(p, 21).substr(75), "ABCDE") << "each line feed at the bottom scrolls";
    EXPECT_EQ(rowText(p, 22), "FGH");
    EXPECT_EQ(rowText(p, 23), "next");
    EXPECT_EQ(rowText(p, 24), "");
    EXPECT_EQ(p.cursorRow, 24);
    EXPECT_EQ(p.cursorColumn, 0);
}

TEST(Console, ControlsMoveTheCursorAndRingTheBell) {
    TextPage p;
    // The backspace steps onto b, which c replaces in column 1; the tab then goes from column 2 to
    // the stop at 8, where X lands and leaves the cursor in 9. The bells take no cell and are only
    // counted.
    consoleWrite(p, "ab\bc\tX\a\a");
    EXPECT_EQ(rowText(p, 0), "ac      X");
    EXPECT_EQ(p.cursorColumn, 9);
    EXPECT_EQ(p.pendingBells, 2);
    consoleWrite(p, "\b\b\b\b\b\b\b\b\b\b\b\b");
    EXPECT_EQ(p.cursorColumn, 0) << "backspace stops at the left edge";
}

TEST(Console, LineInputEchoesAndEditsAsDosDid) {
    struct Case {
        const char* keys;
        bool ended;
        const char* line;
        const char* row0;
        const char* row1;
    };
    // The limit passed below is 4, so "abcdef" loses e and f. Esc drops the line, shows a
    // backslash and goes on in the next row; F1, Up and Ctrl-B leave no trace. The last case runs
    // out of keys before Enter, which returns false but still hands back what was typed.
    const Case cases[] = {
        {"abc<Enter>",             true,  "abc",  "abc",  ""  },
        {"abx<BS>c<Enter>",        true,  "abc",  "abc",  ""  },
        {"<BS>a<Enter>",           true,  "a",    "a",    ""  },
        {"ab<Esc>cd<Enter>",       true,  "cd",   "ab\\", "cd"},
        {"a<F1><Up>b<C-b><Enter>", true,  "ab",   "ab",   ""  },
        {"abcdef<Enter>",          true,  "abcd", "abcd", ""  },
        {"ab",                     false, "ab",   "ab",   ""  },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        KeyScript script;
        std::string error;
        ASSERT_TRUE(parseKeyScript(c.keys, script, error)) << error;
        ScriptSource source(std::move(script), nullptr);
        Input input;
        input.source = &source;
        TextPage p;
        std::string line;
        EXPECT_EQ(consoleReadLine(p, input, line, 4), c.ended);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(rowText(p, 0), c.row0);
        EXPECT_EQ(rowText(p, 1), c.row1);
        if (c.ended) {
            // Enter moves to the row below the input: row 1 as a rule, row 2 after Esc has moved
            // the input to row 1.
            EXPECT_EQ(p.cursorRow, std::string_view(c.row1).empty() ? 1 : 2);
            EXPECT_EQ(p.cursorColumn, 0);
        }
    }
}

TEST(Screenshot, RowsAsUtf8ThenAttributesAsHex) {
    TextPage p;
    setCell(p, 0, 0, 0xda, 0x1f);
    setCell(p, 0, 1, 'A', 0xc4);
    setCell(p, 0, 2, 1, 0x07);  // the smiley: control bytes are pictures too
    setCell(p, 0, 3, 0, 0x07);  // byte 0 shows as a blank
    const std::string shot = screenshotText(p);
    std::istringstream in(shot);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 50u);
    // The box corner and the smiley take three bytes each in UTF-8, so these eight bytes are four
    // cells.
    EXPECT_EQ(lines[0].substr(0, 8),
              "\xe2\x94\x8c"
              "A"
              "\xe2\x98\xba"
              " ");
    EXPECT_EQ(lines[1], std::string(80, ' '));
    EXPECT_EQ(lines[25].substr(0, 6), "1fc407");
    std::string blankAttributes;
    for (int c = 0; c < 80; ++c) blankAttributes += "07";
    EXPECT_EQ(lines[49], blankAttributes);

    TextPage back;
    ASSERT_TRUE(parseScreenshot(shot, back));
    // Byte 0 was saved as a blank and cannot come back, so the page is changed to match before the
    // comparison.
    setCell(p, 0, 3, ' ', 0x07);
    EXPECT_EQ(back.memory, p.memory);
    // Cutting "07" and the final line feed leaves 49 lines, and an odd count cannot be split into
    // two halves.
    EXPECT_FALSE(parseScreenshot(shot.substr(0, shot.size() - 3), back));
}

TEST(Screenshot, WritingReplacesTheFileOrLeavesItAsItWas) {
    const auto folder = std::filesystem::temp_directory_path() / "textpage_shot_test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "page.txt").string();
    { std::ofstream(path) << "old"; }
    TextPage p;
    setCell(p, 3, 4, 'Q', 0x4e);
    ASSERT_TRUE(writeScreenshot(p, path));
    std::stringstream written;
    written << std::ifstream(path).rdbuf();
    EXPECT_EQ(written.str(), screenshotText(p));
    // The temporary file goes into the target's own folder, which does not exist here, so mkstemp
    // already fails.
    EXPECT_FALSE(writeScreenshot(p, (folder / "missing" / "page.txt").string()));
    std::filesystem::remove_all(folder);
}

TEST(TerminalKeys, KeysBecomeDosCodes) {
    const TerminalKeyMap map = standardKeyMap();
    struct Case {
        const char* name;
        std::optional<DosKey> got;
        bool extended;
        int code;
    };
    // The code alone does not name a key: e acute is byte 0x82, which is 130, and Alt-minus is
    // scan code 130, so the extended flag is checked as well. The two Backspace rows reach 8 by
    // different paths, one as a curses code and one as a character.
    const Case cases[] = {
        {"F1",                     dosKeyForCursesCode(map, KEY_F(1)),  true,                                                 59},
        {"F10",                        dosKeyForCursesCode(map,                                           KEY_F(10)),       true,       68},
        {"Shift-F1 as F13",                      dosKeyForCursesCode(map,                                             KEY_F(13)),                                       true,                                         84},
        {"Shift-F10 as F22",                    dosKeyForCursesCode(map,                                         KEY_F(22)),             true,        93},
        {"PgUp",              dosKeyForCursesCode(map,KEY_PPAGE),true,                                  73},
        {"Del",dosKeyForCursesCode(map,         KEY_DC),                           true,                                            83},
        {"Backspace key",                    dosKeyForCursesCode(map,                                 KEY_BACKSPACE),                            false,                                                  8},
        {"DEL byte",                        dosKeyForCharacter(127),                                 false, 8      },
        {"Enter",                       dosKeyForCharacter('\r'),                                              false,                                               13   },
        {"Ctrl-A",                       dosKeyForCharacter(1),                                              false,                                                  1                                                 },
        {"e acute",                      dosKeyForCharacter(U'\u00e9'),                                             false,  0x82       },
        {"Alt-f",                       altChord('f'),                                              true,33},
        {"Alt-X",                    altChord('X'),                                           true,                                              45                                                       },
        {"Alt-1",                      altChord('1'),                                             true,                                                   120                                                                                                                       },
        {"Alt-0",                      altChord('0'),                                             true,    129},
        {"Alt-minus",                     altChord('-'),                                            true,130},
        {"Alt-equals",                     altChord('='),                                            true,                                         131                                                                                             },
        {"Alt-[",                     altChord('['),                                            true,                                              26                                                                                                                                                                        },
        {"Alt-]",                     altChord(']'),                                            true,        27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must stop here on an empty result, since the next lines look inside it.
        ASSERT_TRUE(c.got.has_value());
        EXPECT_EQ(c.got->extended, c.extended);
        EXPECT_EQ(c.got->code, c.code);
    }
    EXPECT_TRUE(altChord('q')->alt);
    EXPECT_FALSE(altChord('.').has_value()) << "Esc then '.' is two keys";
}

}  // namespace
}  // namespace platform
