/*
 * Runs teletype output and line input on a TextPage held in memory. consoleWrite brings the cursor
 * onto the page once, and from then on glyph and lineFeed keep it there by wrapping and scrolling.
 * consoleReadLine echoes through consoleWrite, so typed text wraps and scrolls the same way. Bells
 * are just counted in the page's pendingBells, for whoever shows the page to sound.
 */
#include "platform/textpage/console.h"

#include <algorithm>

#include "platform/input/key_codes.h"

namespace platform {

void scrollPageUp(TextPage& page, std::uint8_t attr) {
    // The ranges overlap, which a forward copy allows because the destination starts first. The
    // last row keeps its old cells until the loop blanks it.
    std::copy(page.memory.begin() + rowBytes(page), page.memory.end(), page.memory.begin());
    for (int c = 0; c < page.columns; ++c) setCell(page, page.rows - 1, c, ' ', attr);
}

namespace {

// A cursor put off the page by the program is brought back before output,
// as the teletype service only ever advanced within the page.
void clampCursor(TextPage& page) {
    page.cursorRow = std::clamp(page.cursorRow, 0, page.rows - 1);
    page.cursorColumn = std::clamp(page.cursorColumn, 0, page.columns - 1);
}

void lineFeed(TextPage& page) {
    if (page.cursorRow < page.rows - 1) {
        ++page.cursorRow;
        return;
    }
    // The new bottom row takes the attribute under the cursor, so text written
    // in a colour keeps scrolling in that colour.
    scrollPageUp(page, attributeAt(page, page.cursorRow, page.cursorColumn));
}

void glyph(TextPage& page, std::uint8_t ch) {
    page.memory[cellOffset(page, page.cursorRow, page.cursorColumn)] = ch;
    // The wrap comes at once: on an 80-column page a character in column 79 leaves the cursor at
    // column 0 of the next row, scrolling if that was the bottom one.
    if (++page.cursorColumn >= page.columns) {
        page.cursorColumn = 0;
        lineFeed(page);
    }
}

}  // namespace

void consoleWrite(TextPage& page, std::string_view bytes) {
    clampCursor(page);
    for (const char byte : bytes) {
        const auto ch = static_cast<std::uint8_t>(byte);
        switch (ch) {
            case '\r':
                page.cursorColumn = 0;
                break;
            case '\n':
                page.cursorColumn = 0;
                lineFeed(page);
                break;
            case '\b':
                // Backspace stops at column 0 and does not climb to the row above.
                if (page.cursorColumn > 0) --page.cursorColumn;
                break;
            case '\a':
                ++page.pendingBells;
                break;
            case '\t':
                // At least one blank is written: column 5 goes to 8, and 8 goes to 16. A wrap at
                // the right edge gives column 0, which also ends the loop.
                do glyph(page, ' ');
                while (page.cursorColumn % 8 != 0);
                break;
            default:
                glyph(page, ch);
                break;
        }
    }
}

bool consoleReadLine(TextPage& page, Input& input, std::string& line, std::size_t maxLength) {
    line.clear();
    for (;;) {
        const int key = readKeyByte(input);
        if (key == noKey) return false;
        // A zero byte announces an extended key. Its second byte is read and dropped here, or it
        // would be taken for a typed character.
        if (key == 0) {
            if (readKeyByte(input) == noKey) return false;
            continue;
        }
        if (key == keyEnter) {
            consoleWrite(page, "\n");
            return true;
        }
        if (key == keyEsc) {
            line.clear();
            consoleWrite(page, "\\\n");
        } else if (key == keyBackspace) {
            if (!line.empty()) {
                line.pop_back();
                // Step back, blank the character, step back again.
                consoleWrite(page, "\b \b");
            }
        } else if (key >= 32) {
            if (line.size() >= maxLength) {
                ++page.pendingBells;
                continue;
            }
            line += static_cast<char>(key);
            consoleWrite(page, std::string_view(&line.back(), 1));
        }
    }
}

}  // namespace platform
