/*
 * Turns text, fills and frames into character and attribute bytes in the page's memory. The
 * drawing calls end in one lookup that maps a position and an offset to a cell, so wrapping and
 * clipping are settled there alone. Whole texts and console output are also copied as UTF-8 to the
 * transcript when one is set, while fills, single cells and boxes leave no trace in it. The
 * snapshot is a plain copy of the page, useful for repainting only while the page keeps its size.
 */
#include "nuxa/screen/text_screen.h"

#include <algorithm>
#include <string>

#include "platform/input/cp437.h"
#include "platform/textpage/console.h"

namespace nuxa {
namespace {

// The cell `offset` cells along the page from (row, col), as the screen
// memory runs; nullptr off the page.
std::uint8_t* cell_at(TextScreen& s, int row, int col, int offset) {
    // Two bytes make a cell, character first and attribute second. On 80 columns, row 1, column
    // 78, offset 5 gives cell 163, which is row 2, column 3, at byte 326.
    const long cell = static_cast<long>(row) * s.page.columns + col + offset;
    // Only the two ends of the page are checked, so a negative column lands on the row above
    // instead of being dropped.
    if (cell < 0 || cell >= static_cast<long>(s.page.rows) * s.page.columns) return nullptr;
    return s.page.memory.data() + cell * 2;
}

void put_at(TextScreen& s, int row, int col, int offset, std::uint8_t ch, int attr) {
    if (std::uint8_t* cell = cell_at(s, row, col, offset)) {
        cell[0] = ch;
        cell[1] = static_cast<std::uint8_t>(attr);
    }
}

void put_char_at(TextScreen& s, int row, int col, int offset, std::uint8_t ch) {
    if (std::uint8_t* cell = cell_at(s, row, col, offset)) cell[0] = ch;
}

void put_attr_at(TextScreen& s, int row, int col, int offset, int attr) {
    if (std::uint8_t* cell = cell_at(s, row, col, offset))
        cell[1] = static_cast<std::uint8_t>(attr);
}

void record(TextScreen& s, std::string_view text) {
    // An empty text returns early so that it adds no blank line to the transcript.
    if (s.transcript == nullptr || text.empty()) return;
    std::string line;
    // Where char is signed, codes from 128 up would be negative indexes without the cast.
    for (const char c : text)
        platform::appendUtf8(line, platform::cp437ToUnicode[static_cast<std::uint8_t>(c)]);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), s.transcript);
}

std::uint8_t byte_of(char c) {
    return static_cast<std::uint8_t>(c);
}

}  // namespace

int put_text(TextScreen& s, std::string_view text, int row, int col, int attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
        put_at(s, row, col, static_cast<int>(i), byte_of(text[i]), attr);
    record(s, text);
    // The full length is returned even when some cells fell off the page.
    return static_cast<int>(text.size());
}

int put_text_max(TextScreen& s, std::string_view text, int row, int col, int attr, int max) {
    // A negative max cast to size_t would become huge and let the whole text through.
    if (max <= 0) return 0;
    return put_text(s, text.substr(0, static_cast<std::size_t>(max)), row, col, attr);
}

void put_field(TextScreen& s, std::string_view text, int row, int col, int attr, int width,
               char pad) {
    if (width <= 0) return;
    const std::string_view shown = text.substr(0, static_cast<std::size_t>(width));
    put_text(s, shown, row, col, attr);
    // Padding starts where the text stopped: "AB" in width 5 pads offsets 2, 3 and 4. The
    // transcript gets only the cut text, without the padding.
    for (int i = static_cast<int>(shown.size()); i < width; ++i)
        put_at(s, row, col, i, byte_of(pad), attr);
}

void put_char_column(TextScreen& s, char ch, int row, int col, int count) {
    for (int i = 0; i < count; ++i) put_char_at(s, row + i, col, 0, byte_of(ch));
}

void fill_run(TextScreen& s, char ch, int row, int col, int attr, int count) {
    for (int i = 0; i < count; ++i) put_at(s, row, col, i, byte_of(ch), attr);
}

void fill_chars(TextScreen& s, char ch, int row, int col, int count) {
    for (int i = 0; i < count; ++i) put_char_at(s, row, col, i, byte_of(ch));
}

void put_cell(TextScreen& s, char ch, int row, int col, int attr) {
    put_at(s, row, col, 0, byte_of(ch), attr);
}

void clear_row(TextScreen& s, int row, int attr) {
    fill_run(s, ' ', row, 0, attr, s.page.columns);
}

void clear_screen(TextScreen& s) {
    for (int r = 0; r < s.page.rows; ++r) clear_row(s, r, s.colours.text);
}

void clear_rect(TextScreen& s, int row, int col, int rows, int cols, int attr) {
    for (int r = 0; r < rows; ++r) fill_run(s, ' ', row + r, col, attr, cols);
}

void set_attr_rect(TextScreen& s, int row, int col, int rows, int cols, int attr) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) put_attr_at(s, row + r, col, c, attr);
    }
}

void draw_box(TextScreen& s, int row, int col, int rows, int cols, int attr) {
    // With fewer than two rows or columns the corners would overwrite each other.
    if (rows < 2 || cols < 2) return;
    constexpr std::uint8_t topLeft = 218, topRight = 191, bottomLeft = 192, bottomRight = 217;
    constexpr std::uint8_t horizontal = 196, vertical = 179;
    const int last = cols - 1;
    put_at(s, row, col, 0, topLeft, attr);
    for (int c = 1; c < last; ++c) put_at(s, row, col, c, horizontal, attr);
    put_at(s, row, col, last, topRight, attr);
    for (int r = 1; r < rows - 1; ++r) {
        put_at(s, row + r, col, 0, vertical, attr);
        // The inside is blanked too, so a box erases what it covers.
        for (int c = 1; c < last; ++c) put_at(s, row + r, col, c, ' ', attr);
        put_at(s, row + r, col, last, vertical, attr);
    }
    const int bottom = row + rows - 1;
    put_at(s, bottom, col, 0, bottomLeft, attr);
    for (int c = 1; c < last; ++c) put_at(s, bottom, col, c, horizontal, attr);
    put_at(s, bottom, col, last, bottomRight, attr);
}

void set_cursor(TextScreen& s, int row, int col) {
    platform::setCursorPosition(s.page, row, col);
}

void set_cursor_shape(TextScreen& s, bool visible, int startLine, int endLine) {
    platform::setCursorLines(s.page, visible ? startLine : platform::cursorOffLine, endLine);
}

void beep(TextScreen& s, int count) {
    // The limit holds for each call, and calls add up: two calls with 9 add 10 bells. A negative
    // count adds none.
    s.page.pendingBells += std::clamp(count, 0, 5);
}

void save_snapshot(TextScreen& s) {
    s.snapshot = s.page.memory;
}

void restore_snapshot(TextScreen& s) {
    // A snapshot of the page before a resize no longer fits it.
    if (s.snapshot.size() == s.page.memory.size()) s.page.memory = s.snapshot;
}

int check_video_mode(TextScreen& s) {
    const int mode = platform::queryVideoMode(s.page);
    if (mode == 2 || mode == 3) {
        s.address = colourScreenAddress;
        return 0;
    }
    if (mode == 7) {
        s.address = monochromeScreenAddress;
        return 0;
    }
    // The address keeps its earlier value on this path.
    console_write(s, "VIDEO MODE = " + std::to_string(mode) + " - INCORRECT\r\n");
    return -1;
}

void console_write(TextScreen& s, std::string_view text) {
    platform::consoleWrite(s.page, text);
    if (s.transcript == nullptr) return;
    std::string out;
    for (const char c : text) {
        // Dropping the carriage return leaves "\r\n" as a single newline. Unlike record, nothing
        // is appended at the end, so a line written in pieces stays one line.
        if (c == '\r') continue;
        if (c == '\n' || c == '\t') {
            out += c;
        } else if (static_cast<std::uint8_t>(c) >= 32) {
            platform::appendUtf8(out, platform::cp437ToUnicode[static_cast<std::uint8_t>(c)]);
        }
    }
    std::fwrite(out.data(), 1, out.size(), s.transcript);
}

bool console_read_line(TextScreen& s, std::string& line) {
    const bool ended = platform::consoleReadLine(s.page, s.input, line);
    // Input that ends before Enter is not recorded, and neither is an empty line.
    if (ended) record(s, line);
    return ended;
}

}  // namespace nuxa
