/*
 * Draws the small dialogs and reads their answers. One key loop, `run_editor`, serves both
 * editors: `edit_line` and `edit_field` give it a copy of the caller's text and store that copy
 * only when the way it ended accepts the text. `prompt_box` and `edit_labelled` draw a message and
 * start an editor right behind it, using the length the drawing returned. The status functions
 * stand apart: `status_rows` breaks a message into rows, `draw_status` puts them at the bottom of
 * the page and `status_message` also places the cursor.
 */
#include "nuxa/screen/dialogs.h"

#include <algorithm>

#include "core/screen_glyphs.h"
#include "nuxa/screen/screen_input.h"
#include "platform/input/key_codes.h"

namespace nuxa {
namespace {

// The editors work in a 255-byte area with its terminating zero, so a line
// holds at most 254 characters; typing past that is ignored.
constexpr std::size_t lineCapacity = answerCapacity - 1;

// Why the key loop stopped; each editor turns this into its own result. `alt` arises only with
// `watchAlt`, `tab` and `extended` only with `fieldKeys`.
struct Ending {
    enum class Kind { enter, esc, alt, tab, extended } kind;
    int scanCode = 0;  // extended: the key that left the field
};

// Shared by both editors: edits `work` in place until a key ends the editing.
// `fieldKeys` adds the keys that leave a field; `watchAlt` cancels when Alt
// is down while the editor waits.
Ending run_editor(TextScreen& s, int row, int col, std::string& work, int attr, int width,
                  bool watchAlt, bool fieldKeys) {
    // Editing starts on the first character, and typing replaces: X typed into "abc" gives "Xbc".
    std::size_t index = 0;
    set_cursor(s, row, col);
    for (;;) {
        // The whole field is drawn again before each key and padded with blanks, so a character
        // deleted at the end disappears from the screen.
        put_field(s, work, row, col, attr, width, ' ');
        // The Alt test comes after the poll that may bring an Alt chord: Alt
        // goes down before its key does, so the chord cancels the editor and
        // stays queued for whoever reads keys next (the menus).
        for (;;) {
            const bool waiting = key_waiting(s);
            if (watchAlt && alt_held(s)) return {Ending::Kind::alt};
            if (waiting) break;
            // Without this test the loop would wait forever once the input has run out.
            if (platform::inputExhausted(s.input)) return {Ending::Kind::esc};
        }
        const int key = read_key(s);
        if (key == noKey) return {Ending::Kind::esc};
        if (key == 0) {
            // The second byte is read even when the key does nothing here; left in the queue, it
            // would be taken for a typed character.
            const int scan = read_key(s);
            switch (scan) {
                case platform::scanLeft:
                    if (index > 0) --index;
                    break;
                case platform::scanRight:
                    if (index < work.size()) ++index;
                    break;
                case platform::scanDel:
                    if (index < work.size()) work.erase(index, 1);
                    break;
                case platform::scanUp:
                case platform::scanDown:
                case platform::scanF1:
                case platform::scanF1 + 1:
                case platform::scanPgUp:
                case platform::scanPgDn:
                    // In the plain line editor these keys are ignored. A key added to this list
                    // also needs its case in `edit_field`.
                    if (fieldKeys) return {Ending::Kind::extended, scan};
                    break;
                default:
                    break;
            }
        } else if (key == platform::keyEnter) {
            return {Ending::Kind::enter};
        } else if (key == platform::keyEsc) {
            return {Ending::Kind::esc};
        } else if (key == platform::keyTab && fieldKeys) {
            return {Ending::Kind::tab};
        } else if (key == platform::keyBackspace) {
            // The cursor steps left first and the character it lands on goes: at index 2 of "abc"
            // this leaves "ac" with the index at 1.
            if (index > 0) work.erase(--index, 1);
        } else if (key > 30) {
            // Inside the text a typed character replaces the one under the cursor, which works
            // even in a full line. Only at the end does the line grow, up to 254 characters.
            if (index < work.size()) {
                work[index++] = static_cast<char>(key);
            } else if (work.size() < lineCapacity) {
                work.push_back(static_cast<char>(key));
                ++index;
            }
        }
        // The width only grows. Text typed beyond the field widens it, and after a deletion the
        // wider field still blanks the columns that were given up.
        width = std::max(width, static_cast<int>(index));
        set_cursor(s, row, col + static_cast<int>(index));
    }
}

// The program's messages may carry names and file names as read, in UTF-8;
// the page holds code page 437 glyphs.
std::string shown_text(std::string_view text) {
    // The result can be shorter than the input, as a character of two bytes becomes one glyph.
    // Lengths and columns are therefore measured on what this returns.
    return core::screenGlyphs(text);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Trailing blanks go; a text of nothing but blanks keeps its first one.
void trim_end(std::string& text) {
    // `last.base()` points just past the last character that is not blank: "ab   " is cut to "ab".
    // A text of three blanks becomes one blank, and an empty text stays empty.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), is_blank);
    if (last == text.rend()) {
        text.resize(std::min<std::size_t>(text.size(), 1));
    } else {
        text.erase(last.base(), text.end());
    }
}

}  // namespace

bool edit_line(TextScreen& s, int row, int col, std::string& buffer) {
    // Work goes on in a copy, so leaving by Esc or Alt needs no undoing. The width of 79 - col
    // makes the field end at column 78.
    std::string work = buffer.substr(0, lineCapacity);
    const Ending end = run_editor(s, row, col, work, s.colours.text, 79 - col, true, false);
    if (end.kind == Ending::Kind::alt) {
        s.commandLineMode = false;
        return false;
    }
    if (end.kind != Ending::Kind::enter) return false;
    trim_end(work);
    buffer = work;
    return true;
}

FieldResult edit_field(TextScreen& s, int row, int col, std::string& buffer, int attr, int width) {
    std::string work = buffer.substr(0, lineCapacity);
    set_cursor_shape(s, true, 0, 7);
    const Ending end = run_editor(s, row, col, work, attr, width, false, true);
    // The cursor is switched off before the ending is looked at, so the early return for Esc
    // leaves it off as well.
    set_cursor_shape(s, false, 0, 7);
    FieldResult result = FieldResult::esc;
    switch (end.kind) {
        case Ending::Kind::esc:
        // Alt is not watched here; the case is listed so that the switch covers each kind.
        case Ending::Kind::alt:
            return FieldResult::esc;
        case Ending::Kind::enter:
            result = FieldResult::enter;
            break;
        case Ending::Kind::tab:
            result = FieldResult::tab;
            break;
        case Ending::Kind::extended:
            switch (end.scanCode) {
                case platform::scanUp:
                    result = FieldResult::up;
                    break;
                case platform::scanDown:
                    result = FieldResult::down;
                    break;
                case platform::scanF1:
                    result = FieldResult::f1;
                    break;
                case platform::scanF1 + 1:
                    result = FieldResult::f2;
                    break;
                case platform::scanPgDn:
                    result = FieldResult::pgDn;
                    break;
                // PgUp is what remains of the keys `run_editor` passes on. A further key added
                // there without a case here would come back as `pgUp`.
                default:
                    result = FieldResult::pgUp;
                    break;
            }
            break;
    }
    trim_end(work);
    buffer = work;
    return result;
}

std::optional<std::string> prompt_box(TextScreen& s, int row, int col, std::string_view message) {
    // The editor starts from whatever this shared buffer holds, so the previous answer has to go
    // first. After a cancel it stays empty.
    s.answer.clear();
    draw_box(s, row, col, 3, 80 - col, s.colours.menu);
    const int length = put_text(s, shown_text(message), row + 1, col + 2, s.colours.hilight);
    if (!edit_line(s, row + 1, col + 2 + length, s.answer)) return std::nullopt;
    // An accepted answer of blanks gives an empty string, which is not the same as nothing, the
    // sign of a cancel. `s.answer` itself keeps its leading blanks.
    const auto first = s.answer.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.answer.substr(first);
}

int message_box(TextScreen& s, int row, int col, std::string_view text) {
    // What the strip covers is not saved, so the screen has to be drawn again afterwards.
    s.fullRedrawRequested = true;
    // A box meant for the bottom of 25 rows keeps its message on a page of
    // 24: the message row is never past the last row.
    row = std::min(row, s.page.rows - 2);
    const std::string message = shown_text(text);
    const int length = static_cast<int>(message.size());
    // Two blanks before the message and one after it, where the cursor waits: 14 characters at
    // column 20 clear columns 20 to 36. The strip stops at the right edge.
    clear_rect(s, row, col, 3, std::min(80 - col, length + 3), s.colours.text);
    put_text(s, message, row + 1, col + 2, s.colours.hilight);
    set_cursor(s, row + 1, col + 2 + length);
    const int key = read_key(s);
    // Takes the scan code as well, or the next reader would see it as a key of its own.
    if (key == 0) read_key(s);
    return key;
}

bool is_yes(const std::optional<std::string>& answer) {
    // A cancelled prompt counts as no.
    if (!answer) return false;
    const auto first = answer->find_first_not_of(" \t");
    return first != std::string::npos && (answer->at(first) == 'y' || answer->at(first) == 'Y');
}

FieldResult edit_labelled(TextScreen& s, int row, int col, std::string& buffer,
                          std::string_view label) {
    clear_rect(s, row, col, 3, 75 - col, s.colours.text);
    const int length = put_text(s, label, row + 1, col + 2, s.colours.hilight);
    // With the label "NAME: " at column 5 the field starts at 5 + 2 + 6 = 13 and is 66 wide, so it
    // runs to column 78.
    const int fieldColumn = col + 2 + length;
    return edit_field(s, row + 1, fieldColumn, buffer, s.colours.text, 79 - fieldColumn);
}

std::vector<std::string> status_rows(std::string_view message, int width) {
    std::vector<std::string> rows;
    // At least 4, so that the last row has room for one character and the "...".
    const auto room = static_cast<std::size_t>(std::max(width, 4));
    while (message.size() > room && static_cast<int>(rows.size()) < mostStatusRows) {
        // The search includes position `room` itself, so a word ending exactly at the edge stays
        // whole: with room for 5, "abcde fgh" gives "abcde" and "fgh". Without a blank, or with
        // only a leading one, the cut falls at the edge, so each pass takes something and the loop
        // ends.
        std::size_t cut = message.rfind(' ', room);
        if (cut == std::string_view::npos || cut == 0) cut = room;
        rows.emplace_back(message.substr(0, cut));
        message.remove_prefix(cut);
        while (!message.empty() && message.front() == ' ') message.remove_prefix(1);
    }
    // Text is left after the last row allowed, so that row gives up its end to the dots: 1000
    // letters at width 80 end in 77 letters and "...".
    if (static_cast<int>(rows.size()) == mostStatusRows && !message.empty()) {
        std::string& last = rows.back();
        last = last.substr(0, room - 3) + "...";
    } else {
        rows.emplace_back(message);
    }
    return rows;
}

int draw_status(TextScreen& s, std::string_view message) {
    const std::vector<std::string> rows = status_rows(shown_text(message), s.page.columns);
    // The rows sit at the bottom: two rows on a page of 25 are rows 23 and 24.
    const int first = s.page.rows - static_cast<int>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        put_field(s, rows[i], first + static_cast<int>(i), 0, s.colours.hilight, s.page.columns,
                  ' ');
    return static_cast<int>(rows.size());
}

void status_message(TextScreen& s, std::string_view message) {
    (void)draw_status(s, message);
    const std::vector<std::string> rows = status_rows(shown_text(message), s.page.columns);
    const int last = s.page.rows - 1;
    // One column is left free after the text, so "SAVED" puts the cursor at column 6; a full row
    // keeps it on the last column.
    set_cursor(s, last, std::min(static_cast<int>(rows.back().size()) + 1, s.page.columns - 1));
}

}  // namespace nuxa
