#pragma once
// The editor's text screen: the page it draws into, the colours every screen
// uses, the snapshot the grid repaints from, and the primitives that put
// characters and attributes into the page cell by cell.
//
// Positions are (row, column) from the top left. The primitives write along
// the page as the screen memory runs: a run past column 79 continues on the
// next row. Cells past the end of the page are dropped, never written.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"
#include "platform/textpage/text_page.h"

namespace nuxa {

// Seven text attributes (background x 16 + foreground); the labels are the
// colour dialog's.
struct ColourScheme {
    int text = 7;         // DEF: ordinary text, cleared areas, the grid's cells
    int hilight = 31;     // HIL (HCOL): titles, prompts, ruler labels, status line
    int select = 110;     // SEL (SCOL): selected rows and columns
    int current = 79;     // CUR (CURCOL): the cursor cell, the current menu item
    int menu = 31;        // MEN: menu frames and items, prompt-box frames
    int taxon = 15;       // TAX (CTAX): names of active taxa
    int deactivated = 0;  // OFF: names of deactivated taxa
};

inline constexpr std::uint32_t colourScreenAddress = 0xB8000;
inline constexpr std::uint32_t monochromeScreenAddress = 0xB0000;
inline constexpr std::size_t answerCapacity = 255;  // the prompt answer, its end included

struct TextScreen {
    platform::TextPage& page;
    platform::Input& input;
    bool& commandLineMode;  // the session's: Alt at a prompt switches it off
    ColourScheme colours{};
    std::uint32_t address = colourScreenAddress;  // which text memory the mode uses
    std::vector<std::uint8_t> snapshot{};         // the visible page, for repaints
    std::string answer{};                         // the one answer buffer all prompt boxes share
    bool fullRedrawRequested = false;             // set by dialogs that draw over the grid
    bool mousePresent = false;                    // no driver: every mouse call is skipped
    std::FILE* transcript = nullptr;  // every text written on the screen is appended here
};

// The primitives. `attr` is a text attribute, `ch` a code page 437 byte.
int put_text(TextScreen& s, std::string_view text, int row, int col, int attr);
int put_text_max(TextScreen& s, std::string_view text, int row, int col, int attr, int max);
void put_field(TextScreen& s, std::string_view text, int row, int col, int attr, int width,
               char pad);
void put_char_column(TextScreen& s, char ch, int row, int col, int count);  // chars only
void fill_run(TextScreen& s, char ch, int row, int col, int attr, int count);
void fill_chars(TextScreen& s, char ch, int row, int col, int count);  // chars only
void put_cell(TextScreen& s, char ch, int row, int col, int attr);
void clear_row(TextScreen& s, int row, int attr);
void clear_screen(TextScreen& s);
void clear_rect(TextScreen& s, int row, int col, int rows, int cols, int attr);
void set_attr_rect(TextScreen& s, int row, int col, int rows, int cols, int attr);
void draw_box(TextScreen& s, int row, int col, int rows, int cols, int attr);

void set_cursor(TextScreen& s, int row, int col);
void set_cursor_shape(TextScreen& s, bool visible, int startLine, int endLine);
// Sounds the bell `count` times, five at most.
void beep(TextScreen& s, int count);

void save_snapshot(TextScreen& s);
void restore_snapshot(TextScreen& s);

// Modes 2 and 3 keep the colour text memory, 7 takes the monochrome one;
// any other mode prints "VIDEO MODE = %d - INCORRECT" on the console and
// gives -1, the return code the program must end with at once. 0 otherwise.
[[nodiscard]] int check_video_mode(TextScreen& s);

// What the program prints on the console: teletype output at the cursor.
void console_write(TextScreen& s, std::string_view text);
// A line read from the console, echoed as it is typed; false when the input
// ran out before Enter.
[[nodiscard]] bool console_read_line(TextScreen& s, std::string& line);

}  // namespace nuxa
