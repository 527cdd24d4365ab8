#pragma once
// The colour text page: 80 x 25 cells of (code page 437 character, attribute)
// in row-major order, two bytes a cell, 160 bytes a row, exactly as the
// editor addresses it. The video services that go with it (mode query,
// cursor position and shape) act on this struct, and the presenters only
// ever read it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr int textRows = 25;
inline constexpr int textColumns = 80;
inline constexpr int rowBytes = textColumns * 2;
inline constexpr int pageBytes = textRows * rowBytes;
inline constexpr std::uint8_t blankAttribute = 7;  // light grey on black
inline constexpr int cursorOffLine = 0x20;         // start scan line that hides the cursor

struct TextPage {
    std::array<std::uint8_t, pageBytes> memory = blankMemory();
    int videoMode = 3;  // what the mode query answers: 3 colour text, 7 monochrome
    int cursorRow = 0, cursorColumn = 0;
    int cursorStart = 6, cursorEnd = 7;  // scan lines of the cursor block, 0-7
    int pendingBells = 0;                // bells written but not yet sounded by the presenter

    static constexpr std::array<std::uint8_t, pageBytes> blankMemory() {
        std::array<std::uint8_t, pageBytes> m{};
        for (int i = 0; i < pageBytes; i += 2) {
            m[i] = ' ';
            m[i + 1] = blankAttribute;
        }
        return m;
    }
};

constexpr std::size_t cellOffset(int row, int column) {
    return static_cast<std::size_t>(row * rowBytes + column * 2);
}

inline std::uint8_t charAt(const TextPage& p, int row, int column) {
    return p.memory[cellOffset(row, column)];
}
inline std::uint8_t attributeAt(const TextPage& p, int row, int column) {
    return p.memory[cellOffset(row, column) + 1];
}
inline void setCell(TextPage& p, int row, int column, std::uint8_t ch, std::uint8_t attr) {
    p.memory[cellOffset(row, column)] = ch;
    p.memory[cellOffset(row, column) + 1] = attr;
}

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
    return (p.cursorStart & cursorOffLine) == 0 && p.cursorRow >= 0 && p.cursorRow < textRows &&
           p.cursorColumn >= 0 && p.cursorColumn < textColumns;
}

// A cursor that starts in the top half of the cell is a block; otherwise the
// usual underline.
inline bool cursorIsBlock(const TextPage& p) {
    return (p.cursorStart & 0x1f) < 4;
}

}  // namespace platform
