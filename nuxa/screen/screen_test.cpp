/*
 * Checks the drawing primitives, the transcript and the dialogs on a page in memory, with keys
 * taken from a script. A test builds a `ScriptedScreen`, calls the code and reads characters,
 * attributes and the cursor back from the page. A script that runs out ends an editor as Esc
 * would, and the field stays drawn, so some tests stop halfway through an edit to look at it.
 * Tables of cases make a new screen for each row, so no keys or cells carry over, and trace the
 * row so that a failure names it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "nuxa/screen/dialogs.h"
#include "nuxa/screen/screen_input.h"
#include "nuxa/screen/text_screen.h"
#include "platform/input/script_source.h"

namespace nuxa {
namespace {

// A screen on a headless page with its keys from a key script.
struct ScriptedScreen {
    platform::TextPage page;
    platform::Input input;
    bool commandLineMode = true;
    std::unique_ptr<platform::ScriptSource> source;
    // Made from the members above, so it is declared after them. What a dialog does to the mode
    // through the screen shows in this struct's own `commandLineMode`, which the Alt tests read.
    TextScreen screen{page, input, commandLineMode};

    explicit ScriptedScreen(std::string_view keys = "") {
        platform::KeyScript script;
        std::string error;
        // A mistake in a test's key script fails that test with the parser's own message, so it is
        // not taken for a fault of the dialog.
        EXPECT_TRUE(platform::parseKeyScript(keys, script, error)) << error;
        source = std::make_unique<platform::ScriptSource>(std::move(script), nullptr);
        // The input gets a plain pointer; `source` keeps the script alive for as long as keys are
        // read.
        input.source = source.get();
    }

    // Gives the page's raw bytes, so frames and accented letters have to be expected as code page
    // 437 values.
    std::string text(int row, int col, int length) const {
        std::string s;
        for (int c = col; c < col + length; ++c)
            s += static_cast<char>(platform::charAt(page, row, c));
        return s;
    }
    int attr(int row, int col) const { return platform::attributeAt(page, row, col); }
};

// Five columns from column 10 are 10 to 14. Reading a sixth cell shows that the cut text did not
// spill over, and attribute 7 is what an untouched cell has.
TEST(Primitives, PutFieldCutsToTheWidthAndPadsUpToIt) {
    ScriptedScreen t;
    put_field(t.screen, "abcdefgh", 2, 10, 0x1f, 5, '.');
    EXPECT_EQ(t.text(2, 10, 6), "abcde ");
    EXPECT_EQ(t.attr(2, 14), 0x1f);
    EXPECT_EQ(t.attr(2, 15), 7) << "nothing past the width";
    put_field(t.screen, "ab", 3, 0, 0x1f, 4, '.');
    EXPECT_EQ(t.text(3, 0, 5), "ab.. ");
    put_field(t.screen, "xyz", 4, 0, 0x1f, 0, '.');
    // Callers work out widths by subtraction, as in 79 - col, so a negative width has to be as
    // harmless as zero.
    put_field(t.screen, "xyz", 4, 0, 0x1f, -2, '.');
    EXPECT_EQ(t.text(4, 0, 3), "   ");
    EXPECT_EQ(t.attr(4, 0), 7) << "width 0 draws nothing";
}

// The returned count matters to callers: `prompt_box` starts its answer that many columns further
// on.
TEST(Primitives, TextAndRunsCountAndClipAsGiven) {
    ScriptedScreen t;
    EXPECT_EQ(put_text(t.screen, "", 0, 0, 0x4f), 0);
    EXPECT_EQ(t.attr(0, 0), 7);
    EXPECT_EQ(put_text_max(t.screen, "abcdef", 1, 0, 0x4f, 3), 3);
    EXPECT_EQ(t.text(1, 0, 4), "abc ");
    EXPECT_EQ(put_text_max(t.screen, "abcdef", 1, 10, 0x4f, 0), 0);
    EXPECT_EQ(t.text(1, 10, 1), " ");
    // Rows 5 to 7 get the character, row 8 does not, and the attribute stays 7.
    put_char_column(t.screen, '|', 5, 3, 3);
    EXPECT_EQ(t.text(7, 3, 1), "|");
    EXPECT_EQ(t.text(8, 3, 1), " ");
    EXPECT_EQ(t.attr(6, 3), 7) << "chars only";
    fill_run(t.screen, '-', 9, 0, 0x2e, 4);
    // The two runs overlap. The first sets characters and attributes in columns 0 to 3, the second
    // only characters in columns 2 to 5, so column 3 shows '=' in 0x2e and column 4 shows '=' in
    // 7.
    fill_chars(t.screen, '=', 9, 2, 4);
    EXPECT_EQ(t.text(9, 0, 7), "--==== ");
    EXPECT_EQ(t.attr(9, 3), 0x2e);
    EXPECT_EQ(t.attr(9, 4), 7);
    // Changes colours only: the characters of the overlapped runs are still there.
    set_attr_rect(t.screen, 9, 1, 1, 2, 0x70);
    EXPECT_EQ(t.text(9, 1, 2), "-=");
    EXPECT_EQ(t.attr(9, 2), 0x70);
}

TEST(Primitives, RunsContinueOnTheNextRowAndStopAtTheEndOfThePage) {
    ScriptedScreen t;
    // Column 78 leaves two cells on an 80-column row, so "cd" goes on at the start of row 4.
    put_text(t.screen, "abcd", 3, 78, 0x1f);
    EXPECT_EQ(t.text(3, 78, 2), "ab");
    EXPECT_EQ(t.text(4, 0, 2), "cd");
    const auto before = t.page.memory;
    // These three calls run past the last cell of the page or past its right edge. The page must
    // keep its size, and the part that fits is still drawn.
    put_text(t.screen, "xyz123", 24, 78, 0x1f);
    clear_rect(t.screen, 23, 70, 10, 20, 0x1f);
    fill_run(t.screen, '#', 24, 79, 0x1f, 500);
    EXPECT_EQ(t.text(24, 79, 1), "#");
    EXPECT_EQ(t.page.memory.size(), before.size());
}

TEST(Primitives, BoxIsASingleLineFrameInOneAttribute) {
    ScriptedScreen t;
    draw_box(t.screen, 1, 2, 4, 5, 0x1e);
    // The bytes are the single-line frame of code page 437: corners da, bf, c0 and d9, horizontal
    // c4, vertical b3. The arguments are row, column, height and width, so the frame covers rows 1
    // to 4 and columns 2 to 6.
    EXPECT_EQ(t.text(1, 2, 5), "\xda\xc4\xc4\xc4\xbf");
    EXPECT_EQ(t.text(2, 2, 5), "\xb3   \xb3");
    EXPECT_EQ(t.text(3, 2, 5), "\xb3   \xb3");
    EXPECT_EQ(t.text(4, 2, 5), "\xc0\xc4\xc4\xc4\xd9");
    for (int r = 1; r <= 4; ++r) {
        for (int c = 2; c <= 6; ++c) EXPECT_EQ(t.attr(r, c), 0x1e);
    }
    // The row below the box is untouched.
    EXPECT_EQ(t.attr(5, 2), 7);
}

// `clear_row` takes its attribute from the caller, while `clear_screen` uses the screen's text
// colour. The last cell is checked as well as the first.
TEST(Primitives, ClearsUseTheirAttributeAndTheScreenTheTextColour) {
    ScriptedScreen t;
    t.screen.colours.text = 0x17;
    put_text(t.screen, "word", 0, 0, 0x4f);
    clear_row(t.screen, 1, 0x30);
    EXPECT_EQ(t.attr(1, 79), 0x30);
    clear_screen(t.screen);
    EXPECT_EQ(t.text(0, 0, 4), "    ");
    EXPECT_EQ(t.attr(0, 0), 0x17);
    EXPECT_EQ(t.attr(24, 79), 0x17);
}

TEST(Primitives, BeepSoundsAtMostFiveTimes) {
    // Pairs of beeps asked for and bells expected: more than five are cut to five, and a negative
    // number gives none.
    const int cases[][2] = {
        {9,  5},
        {5,  5},
        {2,  2},
        {0,  0},
        {-1, 0}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        ScriptedScreen t;
        beep(t.screen, c[0]);
        EXPECT_EQ(t.page.pendingBells, c[1]);
    }
}

TEST(Primitives, CursorShapeOffSetsTheStartLineTo0x20) {
    ScriptedScreen t;
    set_cursor_shape(t.screen, true, 0, 7);
    EXPECT_TRUE(platform::cursorIsBlock(t.page));
    // Hiding the cursor changes only its shape. It can still be moved afterwards, which the last
    // lines check.
    set_cursor_shape(t.screen, false, 0, 7);
    EXPECT_EQ(t.page.cursorStart, 0x20);
    EXPECT_FALSE(platform::cursorShown(t.page));
    set_cursor(t.screen, 4, 9);
    EXPECT_EQ(t.page.cursorRow, 4);
    EXPECT_EQ(t.page.cursorColumn, 9);
}

TEST(Primitives, SnapshotRestoresThePage) {
    ScriptedScreen t;
    put_text(t.screen, "grid", 5, 5, 0x1f);
    save_snapshot(t.screen);
    // Written over the same cells in another colour, so the restore has to bring back both
    // characters and attributes.
    put_text(t.screen, "over", 5, 5, 0x4f);
    restore_snapshot(t.screen);
    EXPECT_EQ(t.text(5, 5, 4), "grid");
    EXPECT_EQ(t.attr(5, 5), 0x1f);
}

// Modes 2 and 3 select the colour address and mode 7 the monochrome one. Mode 1 is refused with
// -1, yet the colour address is set all the same.
TEST(VideoMode, ColourAndMonochromeTextPassAndOtherModesEndTheProgram) {
    struct Case {
        int mode, result;
        std::uint32_t address;
    };
    const Case cases[] = {
        {3, 0,  colourScreenAddress    },
        {2, 0,  colourScreenAddress    },
        {7, 0,  monochromeScreenAddress},
        {1, -1, colourScreenAddress    }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ScriptedScreen t;
        t.page.videoMode = c.mode;
        EXPECT_EQ(check_video_mode(t.screen), c.result);
        EXPECT_EQ(t.screen.address, c.address);
    }
    ScriptedScreen t;
    t.page.videoMode = 1;
    set_cursor(t.screen, 3, 0);
    EXPECT_EQ(check_video_mode(t.screen), -1);
    // The message is written at the cursor's row, and the cursor then goes to the start of the
    // next one.
    EXPECT_EQ(t.text(3, 0, 27), "VIDEO MODE = 1 - INCORRECT ");
    EXPECT_EQ(t.page.cursorRow, 4);
    EXPECT_EQ(t.page.cursorColumn, 0);
}

TEST(Transcript, TextAndConsoleOutputAreAppended) {
    // The script answers `console_read_line` further down; the line typed is expected in the
    // transcript too.
    ScriptedScreen t("out.txt<Enter>");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    t.screen.transcript = file;
    put_text(t.screen, "NUXA -- NO DATA", 0, 0, 31);
    // A run of one character is drawing rather than text and must leave no trace in the
    // transcript.
    fill_run(t.screen, '-', 1, 0, 7, 10);
    console_write(t.screen, "FILE EXISTS - try again\n");
    std::string line;
    EXPECT_TRUE(console_read_line(t.screen, line));
    EXPECT_EQ(line, "out.txt");
    // Bytes of code page 437 on the page, 0x82 and 0xe9, come out in the file as UTF-8, c3 a9 and
    // ce 98. The blanks that fill up the status row are not written.
    status_message(t.screen, "\x82t\xe9");
    // The same stream was just written, so it goes back to its start before it is read.
    std::rewind(file);
    char text[200] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(text, n),
              "NUXA -- NO DATA\nFILE EXISTS - try again\nout.txt\n\xc3\xa9t\xce\x98\n");
}

TEST(StatusMessage, LastRowInTheHilightColourWithTheCursorAfterIt) {
    ScriptedScreen t;
    // Older, longer text on the row shows that the message is padded over it to the full width.
    put_text(t.screen, "old text that is long", 24, 0, 7);
    status_message(t.screen, "SAVED");
    EXPECT_EQ(t.text(24, 0, 8), "SAVED   ");
    EXPECT_EQ(t.attr(24, 79), 31);
    EXPECT_EQ(t.page.cursorColumn, 6);
    // With no blank to break at, 100 letters are cut at column 80. The remaining 20 stand on the
    // last row with the cursor at 20 + 1.
    status_message(t.screen, std::string(100, 'x'));
    EXPECT_EQ(t.text(23, 0, 80), std::string(80, 'x'));
    EXPECT_EQ(t.text(24, 0, 21), std::string(20, 'x') + " ");
    EXPECT_EQ(t.page.cursorColumn, 21);
}

TEST(StatusMessage, ALongMessageRunsOnOverTheRowsAboveNeverCutUnseen) {
    ScriptedScreen t;
    // Broken at blanks; UTF-8 punctuation in a name as the page's glyphs.
    const std::string words =
        "ERROR 14: XREAD : XREAD @ A  LINE 5, TAXON A: STATE 'A' (10) "
        "NEEDS \xc2\xabnstates num 11;\xc2\xbb BEFORE xread";
    // Each of the two quotation marks is two bytes in UTF-8 but takes one column, so the break
    // after "num" comes out right only if glyphs are counted, not bytes.
    status_message(t.screen, words);
    EXPECT_EQ(
        t.text(23, 0, 80),
        "ERROR 14: XREAD : XREAD @ A  LINE 5, TAXON A: STATE 'A' (10) NEEDS \xaenstates num ");
    EXPECT_EQ(t.text(24, 0, 18), "11;\xaf BEFORE xread ");
    EXPECT_EQ(t.attr(23, 0), 31);
    EXPECT_EQ(t.page.cursorRow, 24);

    const std::vector<std::string> rows = status_rows(std::string(1000, 'x'), 80);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(mostStatusRows));
    EXPECT_EQ(rows.back(), std::string(77, 'x') + "...");
    // An empty message still gives one row. That row blanks the status line, and `status_message`
    // can take the last row without a check.
    EXPECT_EQ(status_rows("", 80), std::vector<std::string>{""});
}

// One edit of a line: the buffer at the start, the keys, whether the editor accepts, and the
// buffer afterwards. For a cancelled edit the result repeats the start.
struct EditCase {
    const char* name;
    const char* initial;
    const char* keys;
    bool accepted;
    const char* result;
};

TEST(EditLine, KeysEditTheLineInPlace) {
    // In the first case the index goes 1, 2, 2 and back to 1, so Y replaces the b. Tab is ignored
    // in this editor, and so is a control byte such as the one from <C-b>.
    const EditCase cases[] = {
        {"Right stops at the end",               "ab",     "<Right><Right><Right><Left>Y<Enter>", true,  "aY"    },
        {"Backspace at 0 does nothing",          "abc",    "<BS>X<Enter>",                        true,  "Xbc"   },
        {"typing over the middle replaces",      "abcdef", "<Right><Right>XY<Enter>",             true,  "abXYef"},
        {"typing at the end appends",            "ab",     "<Right><Right>cd<Enter>",             true,  "abcd"  },
        {"Backspace deletes left of the cursor", "abc",    "<Right><Right><BS><Enter>",           true,  "ac"    },
        {"Del deletes under the cursor",         "abc",    "<Right><Del><Enter>",                 true,  "ac"    },
        {"Left at 0 stays",                      "ab",     "<Left>Z<Enter>",                      true,  "Zb"    },
        {"trailing blanks are removed",          "",       "ab   <Enter>",                        true,  "ab"    },
        {"only blanks keep one",                 "",       "   <Enter>",                          true,  " "     },
        {"control bytes are not typed",          "",       "a<C-b><Tab>b<Enter>",                 true,  "ab"    },
        {"Esc keeps the buffer",                 "keep",   "xx<Esc>",                             false, "keep"  },
        {"a used-up script cancels",             "keep",   "xx",                                  false, "keep"  },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedScreen t(c.keys);
        std::string buffer = c.initial;
        EXPECT_EQ(edit_line(t.screen, 5, 10, buffer), c.accepted);
        EXPECT_EQ(buffer, c.result);
        // Enter, Esc and a used-up script all leave command-line mode on; only Alt ends it.
        EXPECT_TRUE(t.commandLineMode);
    }
}

TEST(EditLine, ShowsTheTextAndFollowsItWithTheCursor) {
    // The script ends without Enter, so the edit is cancelled but its last drawing can be read.
    // The a and b replace x and y, and Left takes the index from 2 to 1, which is column 11.
    ScriptedScreen t("ab<Left>");
    std::string buffer = "xyz";
    EXPECT_FALSE(edit_line(t.screen, 5, 10, buffer));
    EXPECT_EQ(t.text(5, 10, 4), "abz ");
    EXPECT_EQ(t.attr(5, 78), 7);
    EXPECT_EQ(t.page.cursorColumn, 11);
}

TEST(EditLine, GrowsPastTheRowWithoutOverrunningTheLine) {
    // 300 letters are typed into a field with room for 9 on the last row. The field widens past
    // the end of the page, and the last 46 letters are ignored.
    ScriptedScreen t(std::string(300, 'q') + "<Enter>");
    std::string buffer;
    EXPECT_TRUE(edit_line(t.screen, 24, 70, buffer));
    EXPECT_EQ(buffer.size(), 254u) << "the work area holds 254 characters";
}

TEST(EditLine, AltWhileWaitingCancelsAndEndsCommandLineMode) {
    // Alt pressed alone and Alt as part of a chord must both cancel, and the letters typed before
    // it are lost.
    for (const char* keys : {"ab<Alt>", "ab<A-f>"}) {
        SCOPED_TRACE(keys);
        ScriptedScreen t(keys);
        std::string buffer = "old";
        EXPECT_FALSE(edit_line(t.screen, 21, 15, buffer));
        EXPECT_EQ(buffer, "old");
        EXPECT_FALSE(t.commandLineMode);
    }
    ScriptedScreen t("<A-f>");
    std::string buffer;
    EXPECT_FALSE(edit_line(t.screen, 21, 15, buffer));
    // The editor leaves before it reads the chord, so both bytes are still queued: 0 and then 33,
    // the scan code of F.
    EXPECT_EQ(read_key(t.screen), 0) << "the Alt chord is left for the menus";
    EXPECT_EQ(read_key(t.screen), 33);
}

TEST(PromptBox, AnswerWithoutLeadingBlanksOrNothingWhenCancelled) {
    struct Case {
        const char* keys;
        std::optional<std::string> answer;
    };
    // An answer of blanks and a bare Enter both give an empty string; only Esc and Alt give
    // nothing.
    const Case cases[] = {
        {"  abc  <Enter>", "abc"       },
        {"   <Enter>",     ""          },
        {"<Enter>",        ""          },
        {"abc<Esc>",       std::nullopt},
        {"abc<Alt>",       std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptedScreen t(c.keys);
        // Text left from an earlier prompt, which would otherwise mix with the typed answer.
        t.screen.answer = "previous";
        EXPECT_EQ(prompt_box(t.screen, 10, 20, "NAME: "), c.answer);
        if (!c.answer) {
            EXPECT_EQ(t.screen.answer, "") << "the shared buffer is cleared first";
        }
    }
}

TEST(PromptBox, DrawsTheBoxAndTheMessageAndEditsAfterIt) {
    ScriptedScreen t("hi<Enter>");
    t.screen.colours.menu = 0x1e;
    t.screen.colours.hilight = 0x4f;
    ASSERT_EQ(prompt_box(t.screen, 21, 0, "ENTER COMMAND: "), "hi");
    EXPECT_EQ(t.text(21, 0, 2), "\xda\xc4");
    EXPECT_EQ(t.text(21, 79, 1), "\xbf");
    EXPECT_EQ(t.text(23, 0, 1), "\xc0");
    EXPECT_EQ(t.attr(21, 0), 0x1e);
    // The message has 15 characters from column 2, so the answer begins at column 17.
    EXPECT_EQ(t.text(22, 2, 17), "ENTER COMMAND: hi");
    EXPECT_EQ(t.attr(22, 2), 0x4f);
    EXPECT_EQ(t.attr(22, 17), 7) << "the answer is in the text colour";
    EXPECT_EQ(t.screen.answer, "hi");
    // Unlike `message_box`, the prompt leaves it to its caller to have the screen drawn again.
    EXPECT_FALSE(t.screen.fullRedrawRequested);
}

TEST(IsYes, FirstNonBlankIsYOrCapitalY) {
    EXPECT_TRUE(is_yes(std::string("  y")));
    EXPECT_TRUE(is_yes(std::string("Yes")));
    EXPECT_FALSE(is_yes(std::string("no")));
    EXPECT_FALSE(is_yes(std::string("   ")));
    // A cancelled prompt gives no answer at all, which must not count as yes.
    EXPECT_FALSE(is_yes(std::nullopt));
}

TEST(MessageBox, ReturnsTheKeyOr0ForAnExtendedKeyAndRequestsARedraw) {
    struct Case {
        const char* keys;
        int result;
    };
    // Esc comes back as its code 27 and is not treated as a cancel here. An empty script gives
    // `noKey`, so the box does not hang.
    const Case cases[] = {
        {"y",     'y'  },
        {"<F1>x", 0    },
        {"<Esc>", 27   },
        {"",      noKey}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptedScreen t(c.keys);
        // Text under the box shows how far it clears. The message has 14 characters, so 17 columns
        // go, 20 to 36, and the "id" at column 37 survives. The cursor stands at 20 + 2 + 14 = 36.
        put_text(t.screen, "grid grid grid grid grid grid grid grid", 11, 20, 0x1f);
        EXPECT_EQ(message_box(t.screen, 10, 20, "ARE YOU SURE? "), c.result);
        EXPECT_TRUE(t.screen.fullRedrawRequested);
        EXPECT_EQ(t.text(11, 20, 17), "  ARE YOU SURE?  ");
        EXPECT_EQ(t.attr(11, 22), 31);
        EXPECT_EQ(t.text(11, 37, 2), "id") << "cleared only length + 3 columns";
        EXPECT_EQ(t.page.cursorColumn, 36);
    }
    ScriptedScreen t("<F1>x");
    EXPECT_EQ(message_box(t.screen, 10, 20, "M"), 0);
    EXPECT_EQ(read_key(t.screen), 'x') << "the scan code was read with the key";
}

TEST(EditField, EachEndingKeyHasItsCodeAndAllButEscStoreTheText) {
    struct Case {
        const char* keys;
        FieldResult result;
        int code;
    };
    // Typing ab over "old" gives "abd", so the stored buffer tells an accepted edit from a
    // cancelled one. In the last case the chord's two bytes are read and ignored, and editing goes
    // on.
    const Case cases[] = {
        {"ab<Esc>",        FieldResult::esc,   0 },
        {"ab<Enter>",      FieldResult::enter, 1 },
        {"ab<Tab>",        FieldResult::tab,   10},
        {"ab<Up>",         FieldResult::up,    -1},
        {"ab<Down>",       FieldResult::down,  -2},
        {"ab<F1>",         FieldResult::f1,    -3},
        {"ab<F2>",         FieldResult::f2,    -4},
        {"ab<PgDn>",       FieldResult::pgDn,  50},
        {"ab<PgUp>",       FieldResult::pgUp,  51},
        {"<A-f>ab<Enter>", FieldResult::enter, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptedScreen t(c.keys);
        std::string buffer = "old";
        EXPECT_EQ(edit_field(t.screen, 3, 4, buffer, 0x70, 10), c.result);
        EXPECT_EQ(static_cast<int>(c.result), c.code);
        EXPECT_EQ(buffer, c.result == FieldResult::esc ? "old" : "abd");
        EXPECT_FALSE(platform::cursorShown(t.page)) << "the cursor is off once the field is left";
        EXPECT_TRUE(t.commandLineMode) << "Alt is not watched";
    }
}

TEST(EditField, ShowsTheFieldInItsAttributeWithABlockCursor) {
    // One key and then the end of the script: the field stays on the page as last drawn, 6 columns
    // wide from 4 to 9, with column 10 untouched.
    ScriptedScreen t("x");
    std::string buffer = "abc";
    EXPECT_EQ(edit_field(t.screen, 3, 4, buffer, 0x70, 6), FieldResult::esc);
    EXPECT_EQ(t.text(3, 4, 7), "xbc    ");
    EXPECT_EQ(t.attr(3, 9), 0x70);
    EXPECT_EQ(t.attr(3, 10), 7);
}

TEST(EditLabelled, LabelThenFieldToColumn79) {
    ScriptedScreen t("new<PgUp>");
    // A row full of # shows what gets cleared. Columns 0 to 4 lie left of the strip and stay, the
    // label starts at column 7 and the field at 13, and its padding ends at column 78.
    put_text(t.screen, std::string(80, '#'), 5, 0, 0x1f);
    std::string buffer;
    EXPECT_EQ(edit_labelled(t.screen, 4, 5, buffer, "NAME: "), FieldResult::pgUp);
    EXPECT_EQ(buffer, "new");
    EXPECT_EQ(t.text(5, 0, 16), "#####  NAME: new");
    EXPECT_EQ(t.attr(5, 7), 31);
    EXPECT_EQ(t.attr(5, 13), 7);
    EXPECT_EQ(t.text(5, 78, 2), " #") << "the field ends before column 79";
}

}  // namespace
}  // namespace nuxa
