#include "platform/textpage/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/textpage/cp437.h"

namespace platform {
namespace {

// Decodes one UTF-8 character at `pos`; false on a malformed sequence.
bool nextUtf8(std::string_view s, std::size_t& pos, char32_t& c) {
    if (pos >= s.size()) return false;
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    if (lead < 0x80) {
        c = lead;
    } else if ((lead & 0xe0) == 0xc0) {
        c = lead & 0x1f;
        extra = 1;
    } else if ((lead & 0xf0) == 0xe0) {
        c = lead & 0x0f;
        extra = 2;
    } else if ((lead & 0xf8) == 0xf0) {
        c = lead & 0x07;
        extra = 3;
    } else {
        return false;
    }
    if (pos + 1 + extra > s.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xc0) != 0x80) return false;
        c = (c << 6) | (b & 0x3f);
    }
    pos += 1 + extra;
    return true;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::string screenshotText(const TextPage& page) {
    std::string out;
    out.reserve(pageBytes * 2);
    for (int r = 0; r < textRows; ++r) {
        for (int c = 0; c < textColumns; ++c) appendUtf8(out, cp437ToUnicode(charAt(page, r, c)));
        out += '\n';
    }
    constexpr char hex[] = "0123456789abcdef";
    for (int r = 0; r < textRows; ++r) {
        for (int c = 0; c < textColumns; ++c) {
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
    const bool written = writeAll(fd, screenshotText(page)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool parseScreenshot(std::string_view text, TextPage& page) {
    TextPage parsed = page;
    std::size_t pos = 0;
    for (int r = 0; r < textRows; ++r) {
        for (int c = 0; c < textColumns; ++c) {
            char32_t ch = 0;
            if (!nextUtf8(text, pos, ch)) return false;
            const auto byte = unicodeToCp437(ch);
            if (!byte) return false;
            parsed.memory[cellOffset(r, c)] = *byte;
        }
        if (pos >= text.size() || text[pos] != '\n') return false;
        ++pos;
    }
    for (int r = 0; r < textRows; ++r) {
        for (int c = 0; c < textColumns; ++c) {
            unsigned value = 0;
            if (pos + 2 > text.size()) return false;
            const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + pos + 2, value, 16);
            if (ec != std::errc{} || end != text.data() + pos + 2) return false;
            parsed.memory[cellOffset(r, c) + 1] = static_cast<std::uint8_t>(value);
            pos += 2;
        }
        if (pos >= text.size() || text[pos] != '\n') return false;
        ++pos;
    }
    page.memory = parsed.memory;
    return true;
}

}  // namespace platform
