#pragma once
// The colour text page: rows x columns cells of (code page 437 character,
// attribute) in row-major order, two bytes a cell, exactly as the editor
// addresses it. The page starts as the PC's 80 x 25 with its row stride of
// 160 bytes; on a terminal it takes the terminal's size (at least 80 x 24)
// and follows it when the window is resized. The video services that go
// with it (mode query, cursor position and shape) act on this struct, and the
// presenters only ever read it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

inline constexpr int textRows = 25;  // the PC page
inline constexpr int textColumns = 80;
inline constexpr int smallestRows = 24, smallestColumns = 80;  // the least a terminal may be
inline constexpr int largestRows = 200, largestColumns = 400;  // more is not used
inline constexpr std::uint8_t blankAttribute = 7;              // light grey on black
inline constexpr int cursorOffLine = 0x20;  // start scan line that hides the cursor

struct TextPage {
    int rows = textRows, columns = textColumns;
    std::vector<std::uint8_t> memory = blankMemory(textRows, textColumns);
    int videoMode = 3;  // what the mode query answers: 3 colour text, 7 monochrome
    int cursorRow = 0, cursorColumn = 0;
    int cursorStart = 6, cursorEnd = 7;  // scan lines of the cursor block, 0-7
    int pendingBells = 0;                // bells written but not yet sounded by the presenter
    int resizeCount = 0;                 // grows with every resize, so the program can redraw

    static std::vector<std::uint8_t> blankMemory(int rows, int columns) {
        std::vector<std::uint8_t> m(static_cast<std::size_t>(rows) * columns * 2);
        for (std::size_t i = 0; i < m.size(); i += 2) {
            m[i] = ' ';
            m[i + 1] = blankAttribute;
        }
        return m;
    }
};

inline int rowBytes(const TextPage& p) {
    return p.columns * 2;
}
inline std::size_t pageBytes(const TextPage& p) {
    return p.memory.size();
}
inline std::size_t cellOffset(const TextPage& p, int row, int column) {
    return (static_cast<std::size_t>(row) * p.columns + column) * 2;
}

inline std::uint8_t charAt(const TextPage& p, int row, int column) {
    return p.memory[cellOffset(p, row, column)];
}
inline std::uint8_t attributeAt(const TextPage& p, int row, int column) {
    return p.memory[cellOffset(p, row, column) + 1];
}
inline void setCell(TextPage& p, int row, int column, std::uint8_t ch, std::uint8_t attr) {
    p.memory[cellOffset(p, row, column)] = ch;
    p.memory[cellOffset(p, row, column) + 1] = attr;
}

// A new size, held to the smallest and largest the page takes: the cells that
// stay on the page keep what they held, new ones are blank. Counts a resize
// when the size changed.
void resizePage(TextPage& p, int rows, int columns);

// The environment variable a test sets to start the page in another video
// mode (1, 7 ...); unset or not a number, the page is in mode 3.
inline constexpr const char* videoModeVariable = "TEXTPAGE_VIDEO_MODE";
int videoModeFromEnvironment(const char* value);

// BIOS video service 0Fh: the current mode.
inline int queryVideoMode(const TextPage& p) {
    return p.videoMode;
}

// BIOS video service 02h on page 0. Positions off the page are kept as given,
// as the BIOS did: the cursor simply is not shown.
inline void setCursorPosition(TextPage& p, int row, int column) {
    p.cursorRow = row;
    p.cursorColumn = column;
}

// BIOS video service 01h: start and end scan lines; a start line with bit 5
// set switches the cursor off.
inline void setCursorLines(TextPage& p, int start, int end) {
    p.cursorStart = start;
    p.cursorEnd = end;
}

inline bool cursorShown(const TextPage& p) {
    return (p.cursorStart & cursorOffLine) == 0 && p.cursorRow >= 0 && p.cursorRow < p.rows &&
           p.cursorColumn >= 0 && p.cursorColumn < p.columns;
}

// A cursor that starts in the top half of the cell is a block; otherwise the
// usual underline.
inline bool cursorIsBlock(const TextPage& p) {
    return (p.cursorStart & 0x1f) < 4;
}

}  // namespace platform
