#pragma once
// The editor's small dialogs: the prompt box, the message box, the line and
// field editors and the status line. Each draws over the screen and returns
// when the user has answered.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nuxa/screen/text_screen.h"

namespace nuxa {

// How `edit_field` was left; the numbers are what its callers test.
enum class FieldResult : int {
    esc = 0,  // the buffer is unchanged
    enter = 1,
    tab = 10,
    up = -1,
    down = -2,
    f1 = -3,
    f2 = -4,
    pgDn = 50,
    pgUp = 51,
};

// A 3-row box from (row, col) to the right edge in the menu colour, the
// message in the hilight colour, and the answer typed after it into the
// shared answer buffer. The answer without its leading blanks, or nothing
// when the user cancelled (Esc, or Alt, which also ends command-line mode).
std::optional<std::string> prompt_box(TextScreen& s, int row, int col, std::string_view message);

// The message on a cleared strip, then one key: its code, 0 for an
// extended key (whose second byte is read too). Requests a full redraw.
int message_box(TextScreen& s, int row, int col, std::string_view message);

// True when the answer's first non-blank character is y or Y.
bool is_yes(const std::optional<std::string>& answer);

// A label and a field editor after it on a cleared strip.
FieldResult edit_labelled(TextScreen& s, int row, int col, std::string& buffer,
                          std::string_view label);

// The message on the last row in the hilight colour, the cursor after it.
// A message longer than the row runs on from the rows above, broken at
// blanks, so that nothing of it is cut off unseen; one too long even for
// `mostStatusRows` rows ends in "...". Text in UTF-8 (a name or a file
// name in it) is drawn in the screen's own glyphs.
void status_message(TextScreen& s, std::string_view message);
// The same without moving the cursor: a message drawn again over a grid.
// The number of rows it took.
int draw_status(TextScreen& s, std::string_view message);
inline constexpr int mostStatusRows = 4;
// The rows a message takes on a screen `width` columns wide.
std::vector<std::string> status_rows(std::string_view message, int width);

// The single-line editor: true when accepted with Enter (the buffer then
// holds the text without its trailing blanks), false on Esc or Alt (the
// buffer unchanged).
bool edit_line(TextScreen& s, int row, int col, std::string& buffer);

// The field editor: like `edit_line` in `attr` and `width`, with a block
// cursor while editing; Tab, Up, Down, F1, F2, PgUp and PgDn also leave it,
// and every way out but Esc stores the text.
FieldResult edit_field(TextScreen& s, int row, int col, std::string& buffer, int attr, int width);

}  // namespace nuxa
