/*
 * Turns a text page into UTF-8 and hex text, saves that text to disk, and rebuilds a page from it.
 * Writing and reading share one format, so a change in screenshotText needs its match in
 * parseScreenshot. Both go by the same code page table, though byte 0 comes back as 0x20. A failed
 * parse leaves the caller's page alone.
 */
#include "platform/textpage/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/input/cp437.h"

namespace platform {
namespace {

// The byte a screenshot's character stands for: the picture characters of
// the control bytes included, and a blank for byte 0 read back as a blank.
int screenshotByte(char32_t c) {
    if (c == 0x20) return 0x20;
    for (int b = 1; b < 0x20; ++b) {
        if (cp437ToUnicode[b] == c) return b;
    }
    // Raw control characters are refused here, since a shot holds their pictures instead; a line
    // feed met inside a short row therefore fails the parse.
    if (c < 0x20) return -1;
    return unicodeToCp437(c);
}

std::uint8_t shownByte(std::uint8_t ch) {
    return ch == 0 ? ' ' : ch;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take fewer bytes than offered, so the loop goes on with the rest. A result of
        // 0 counts as failure too, or the loop might never end.
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::string screenshotText(const TextPage& page) {
    std::string out;
    out.reserve(pageBytes(page) * 2);
    for (int r = 0; r < page.rows; ++r) {
        for (int c = 0; c < page.columns; ++c)
            appendUtf8(out, cp437ToUnicode[shownByte(charAt(page, r, c))]);
        out += '\n';
    }
    constexpr char hex[] = "0123456789abcdef";
    for (int r = 0; r < page.rows; ++r) {
        for (int c = 0; c < page.columns; ++c) {
            const std::uint8_t a = attributeAt(page, r, c);
            out += hex[a >> 4];
            out += hex[a & 15];
        }
        out += '\n';
    }
    return out;
}

bool writeScreenshot(const TextPage& page, const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    // fsync comes before the rename so that the new name does not point at data still unwritten.
    // The close has its own statement so that the descriptor is released even when writing failed.
    const bool written = writeAll(fd, screenshotText(page)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool parseScreenshot(std::string_view text, TextPage& page) {
    // The size is the shot's own: half its lines are rows of characters, and
    // the first line's characters are the columns.
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    int columns = 0;
    for (std::size_t at = 0; at < text.size() && text[at] != '\n'; ++columns) {
        char32_t ch = 0;
        const std::size_t length = decodeUtf8(text.substr(at), ch);
        if (length == 0) return false;
        at += length;
    }
    const int rows = lines / 2;
    if (lines % 2 != 0 || rows < 1 || columns < 1 || rows > largestRows || columns > largestColumns)
        return false;
    // Work goes on in a copy, so a bad row found late leaves `page` as it was. The size is set
    // before the loops because cellOffset multiplies by `columns`.
    TextPage parsed = page;
    parsed.rows = rows;
    parsed.columns = columns;
    parsed.memory = TextPage::blankMemory(rows, columns);
    std::size_t pos = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            char32_t ch = 0;
            const std::size_t length = decodeUtf8(text.substr(pos), ch);
            if (length == 0) return false;
            pos += length;
            const int byte = screenshotByte(ch);
            if (byte < 0) return false;
            parsed.memory[cellOffset(parsed, r, c)] = static_cast<std::uint8_t>(byte);
        }
        if (pos >= text.size() || text[pos] != '\n') return false;
        ++pos;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            unsigned value = 0;
            if (pos + 2 > text.size()) return false;
            const auto [end, ec] =
                std::from_chars(text.data() + pos, text.data() + pos + 2, value, 16);
            // Both digits must be used up: for "1g" from_chars succeeds with 1 but stops after one
            // character, so the shot is refused.
            if (ec != std::errc{} || end != text.data() + pos + 2) return false;
            parsed.memory[cellOffset(parsed, r, c) + 1] = static_cast<std::uint8_t>(value);
            pos += 2;
        }
        if (pos >= text.size() || text[pos] != '\n') return false;
        ++pos;
    }
    page.rows = rows;
    page.columns = columns;
    page.memory = std::move(parsed.memory);
    return true;
}

}  // namespace platform
