/*
 * Resizes the page's cell memory and reads a start-up video mode from a string.
 */
#include "platform/textpage/text_page.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace platform {

void resizePage(TextPage& p, int rows, int columns) {
    rows = std::clamp(rows, smallestRows, largestRows);
    columns = std::clamp(columns, smallestColumns, largestColumns);
    if (rows == p.rows && columns == p.columns) return;
    std::vector<std::uint8_t> memory = TextPage::blankMemory(rows, columns);
    for (int r = 0; r < std::min(rows, p.rows); ++r)
        for (int c = 0; c < std::min(columns, p.columns); ++c) {
            // Offsets use the new width while charAt still reads with the old one, so p.columns
            // must change only after the copy. Going from 80 to 132 columns moves cell (1, 2) from
            // byte 164 to 268.
            const std::size_t to = (static_cast<std::size_t>(r) * columns + c) * 2;
            memory[to] = charAt(p, r, c);
            memory[to + 1] = attributeAt(p, r, c);
        }
    p.memory = std::move(memory);
    p.rows = rows;
    p.columns = columns;
    ++p.resizeCount;
}

int videoModeFromEnvironment(const char* value) {
    if (value == nullptr) return 3;
    int mode = 0;
    const char* end = value + std::strlen(value);
    const auto [stop, ec] = std::from_chars(value, end, mode);
    if (ec != std::errc{} || stop != end || mode < 0 || mode > 255) return 3;
    return mode;
}

}  // namespace platform
