/*
 * Decodes a stream of terminal output into a grid of characters and a map of painted pixels that a
 * test can inspect. The read method splits the bytes into control sequences, image strings and
 * plain text, and passes the first two on to their own decoders. These share one cursor: a
 * position sequence moves it, text advances it, and images take it as their top left corner and
 * leave it alone. For kitty images the rgb table must be filled before reading, because pixels are
 * matched against it.
 */
#pragma once
// For tests: a terminal that reads what a terminal presenter sends and
// keeps what it would show: the cells' characters, and the pixels the
// sixel and kitty images paint (as the colour registers' numbers for
// sixel, as indices found back through the frame's colours for kitty).

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/cp437.h"

namespace platform::testing {

struct FakeTerminal {
    int columns = 0, rows = 0, cellWidth = 0, cellHeight = 0;
    std::vector<char32_t> cells;
    // Holds columns * cellWidth by rows * cellHeight values, row by row; -2 marks a kitty pixel
    // whose colour is not in rgb.
    std::vector<int> pixels;              // -1 where no image painted
    std::array<std::uint32_t, 18> rgb{};  // for kitty: the colours of indices 0-17
    // Counted in cells from 0, whereas the position sequence counts from 1.
    int row = 0, column = 0;
    bool alternateScreen = false;
    int images = 0;

    FakeTerminal(int c, int r, int cw, int ch)
        : columns(c),
          rows(r),
          cellWidth(cw),
          cellHeight(ch),
          cells(static_cast<std::size_t>(c) * r, U' '),
          pixels(static_cast<std::size_t>(c) * cw * r * ch, -1) {}

    // Does no range check, unlike paint, so x and y must lie inside the screen.
    int pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * columns * cellWidth + x];
    }
    // Trailing spaces are dropped, so a blank row gives an empty string and a test need not pad
    // its expected text.
    std::string line(int r) const {
        std::string out;
        for (int c = 0; c < columns; ++c)
            appendUtf8(out, cells[static_cast<std::size_t>(r) * columns + c]);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }

    void paint(int x, int y, int value) {
        // Parts of an image that hang over the edge are cut off here, so the decoders need not
        // clip to the screen.
        if (x < 0 || y < 0 || x >= columns * cellWidth || y >= rows * cellHeight) return;
        pixels[static_cast<std::size_t>(y) * columns * cellWidth + x] = value;
    }

    void sixel(std::string_view body) {
        ++images;
        const std::size_t q = body.find('q');
        if (q == std::string_view::npos) return;
        std::string_view d = body.substr(q + 1);
        const int x0 = column * cellWidth, y0 = row * cellHeight;
        // The huge width and height mean no clipping until a raster header gives the real size.
        int x = 0, band = 0, colour = 0, width = 1 << 30, height = 1 << 30;
        // Reads digits from i and leaves i on the first character that is not one; with no digits
        // it gives 0.
        auto number = [&](std::size_t& i) {
            int n = 0;
            while (i < d.size() && d[i] >= '0' && d[i] <= '9') n = n * 10 + (d[i++] - '0');
            return n;
        };
        for (std::size_t i = 0; i < d.size();) {
            const char c = d[i];
            if (c == '"') {
                // The first two numbers, the pixel aspect, are skipped; the next two limit what
                // column6 paints, so filler rows in a last short band do not count as painted.
                ++i;
                (void)number(i), ++i, (void)number(i), ++i;
                width = number(i), ++i, height = number(i);
            } else if (c == '#') {
                ++i;
                colour = number(i);
                if (i < d.size() && d[i] == ';') {  // a colour definition
                    // Skips four numbers, each with its semicolon, as in ";2;67;0;0". The colour
                    // values are not needed because pixels record the register number.
                    for (int k = 0; k < 4; ++k) ++i, (void)number(i);
                }
            } else if (c == '$') {
                // Back to the left edge of the same band, so that another colour can be laid over
                // it.
                x = 0, ++i;
            } else if (c == '-') {
                x = 0, band += 6, ++i;
            } else if (c == '!') {
                ++i;
                // A repeat such as "!5~" paints five columns: '~' is 126, less 63 gives 63, so all
                // six bits are set.
                const int count = number(i);
                const int bits = d[i++] - 63;
                for (int k = 0; k < count; ++k, ++x)
                    column6(x0, y0, x, band, bits, colour, width, height);
            } else if (c >= 63 && c <= 126) {
                column6(x0, y0, x++, band, c - 63, colour, width, height);
                ++i;
            } else {
                ++i;
            }
        }
    }
    // Bit 0 is the top row of the band. Clear bits paint nothing, which lets several colours share
    // a band.
    void column6(int x0, int y0, int x, int band, int bits, int colour, int width, int height) {
        for (int b = 0; b < 6; ++b)
            if ((bits & (1 << b)) && x < width && band + b < height)
                paint(x0 + x, y0 + band + b, colour);
    }

    // Gathers the base64 text of one image over several kitty calls, until a chunk without m=1
    // arrives.
    std::string kittyData;
    int kittyWidth = 0, kittyHeight = 0;
    void kitty(std::string_view body) {
        const std::size_t semicolon = body.find(';');
        const std::string_view keys = body.substr(0, semicolon);
        const std::string_view data =
            semicolon == std::string_view::npos ? "" : body.substr(semicolon + 1);
        // A delete request leaves the painted pixels and the image count as they were.
        if (keys.find("a=d") != std::string_view::npos) return;
        auto value = [&](std::string_view key) {
            const std::size_t at = keys.find(key);
            return at == std::string_view::npos
                       ? -1
                       : std::atoi(std::string(keys.substr(at + key.size())).c_str());
        };
        // Only the first chunk carries a=T and the size, so it resets the buffer; later chunks
        // just append.
        if (keys.find("a=T") != std::string_view::npos) {
            kittyData.clear();
            kittyWidth = value("s=");
            kittyHeight = value("v=");
        }
        kittyData += data;
        if (keys.find("m=1") != std::string_view::npos) return;
        ++images;
        const std::string packed = unbase64(kittyData);
        std::string rgbBytes(static_cast<std::size_t>(kittyWidth) * kittyHeight * 3, '\0');
        // Passed in as the room available. Data that unpacks to more than width * height * 3 bytes
        // fails, and the image is then counted but not painted.
        uLongf size = static_cast<uLongf>(rgbBytes.size());
        if (uncompress(reinterpret_cast<Bytef*>(rgbBytes.data()), &size,
                       reinterpret_cast<const Bytef*>(packed.data()),
                       static_cast<uLong>(packed.size())) != Z_OK)
            return;
        const int x0 = column * cellWidth, y0 = row * cellHeight;
        for (int y = 0; y < kittyHeight; ++y)
            for (int x = 0; x < kittyWidth; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * kittyWidth + x) * 3;
                const std::uint32_t c =
                    static_cast<std::uint32_t>(static_cast<unsigned char>(rgbBytes[at])) << 16 |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(rgbBytes[at + 1])) << 8 |
                    static_cast<unsigned char>(rgbBytes[at + 2]);
                int index = -2;
                // The lowest matching index wins, so two indices with the same colour cannot be
                // told apart in a kitty image.
                for (int i = 0; i < 18; ++i)
                    if (rgb[i] == c) {
                        index = i;
                        break;
                    }
                paint(x0 + x, y0 + y, index);
            }
    }
    static std::string unbase64(std::string_view in) {
        std::string out;
        unsigned v = 0;
        int bits = 0;
        for (char c : in) {
            int d = c >= 'A' && c <= 'Z'   ? c - 'A'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 26
                    : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '+'             ? 62
                    : c == '/'             ? 63
                                           : -1;
            // Padding and stray characters are skipped.
            if (d < 0) continue;
            v = v << 6 | static_cast<unsigned>(d);
            bits += 6;
            // Six bits come in and eight go out. For "TW", 19 and 22 make 1238 in 12 bits; shifted
            // right by 4 that is 77, 'M', with 4 bits left over. Older bits stay in v but the mask
            // removes them.
            if (bits >= 8) {
                bits -= 8;
                out += static_cast<char>((v >> bits) & 255);
            }
        }
        return out;
    }

    // Everything the program sent, in order.
    void read(std::string_view s) {
        for (std::size_t i = 0; i < s.size();) {
            const char c = s[i];
            if (c == '\x1b' && i + 1 < s.size()) {
                const char k = s[i + 1];
                if (k == '[') {
                    std::size_t j = i + 2;
                    while (j < s.size() && (s[j] < 0x40 || s[j] > 0x7E)) ++j;
                    // An unfinished sequence is dropped, not kept for the next call, so each call
                    // must be given whole sequences.
                    if (j >= s.size()) return;
                    csi(s.substr(i + 2, j - i - 2), s[j]);
                    i = j + 1;
                    continue;
                }
                if (k == 'P' || k == '_') {
                    const std::size_t end = s.find("\x1b\\", i + 2);
                    if (end == std::string_view::npos) return;
                    const std::string_view body = s.substr(i + 2, end - i - 2);
                    // tmux passthrough wraps a sequence and doubles its escapes. The loop halves
                    // them and the result is read again as if sent directly.
                    if (k == 'P' && body.starts_with("tmux;")) {
                        std::string inner;
                        for (std::size_t t = 5; t < body.size(); ++t) {
                            if (body[t] == '\x1b' && t + 1 < body.size() && body[t + 1] == '\x1b')
                                ++t;
                            inner += body[t];
                        }
                        // The search above stopped at the wrapped sequence's own terminator, so
                        // one is put back. The outer terminator left in the stream is then skipped
                        // as a two-character escape.
                        read(inner + "\x1b\\");
                    } else if (k == 'P') {
                        sixel(body);
                    } else if (body.starts_with('G')) {
                        kitty(body.substr(1));
                    }
                    i = end + 2;
                    continue;
                }
                i += 2;
                continue;
            }
            char32_t cp = 0;
            const std::size_t n = decodeUtf8(s.substr(i), cp);
            // Moves on by at least one byte, so undecodable input cannot stall the loop.
            i += n == 0 ? 1 : n;
            if (cp < 32) continue;
            if (row < rows && column < columns)
                cells[static_cast<std::size_t>(row) * columns + column] = cp;
            // Text past the right edge is dropped without wrapping, though the column still counts
            // on.
            ++column;
        }
    }
    void csi(std::string_view params, char final) {
        if (final == 'H') {
            int r = 1, c = 1;
            const std::size_t semicolon = params.find(';');
            if (!params.empty()) r = std::atoi(std::string(params.substr(0, semicolon)).c_str());
            if (semicolon != std::string_view::npos)
                c = std::atoi(std::string(params.substr(semicolon + 1)).c_str());
            // "5;10" becomes row 4, column 9; empty parameters mean the top left cell.
            row = r - 1, column = c - 1;
        } else if (final == 'J' && params == "2") {
            std::fill(cells.begin(), cells.end(), U' ');
            std::fill(pixels.begin(), pixels.end(), -1);
        } else if ((final == 'h' || final == 'l') && params == "?1049") {
            alternateScreen = final == 'h';
        }
    }
};

}  // namespace platform::testing
