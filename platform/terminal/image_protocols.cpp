/*
 * Encodes a rectangle of an indexed frame as terminal image sequences. The sixel path writes the
 * palette entries in use, then bands six rows high, one pass per colour. The kitty path expands
 * indices to RGB, compresses them with zlib, encodes the result as base64 and cuts it into chunks.
 * Both append to the caller's string and expect the rectangle to lie inside the frame, since pixel
 * reads are not range checked.
 */
#include "platform/terminal/image_protocols.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace platform {
namespace {

void appendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

// One run of a sixel character, run-length coded when that is shorter.
void appendRun(std::string& out, char sixel, int count) {
    // appendSixel starts with an empty run of count 0, which must write nothing.
    if (count <= 0) return;
    // "!4~" takes three characters instead of four; at a count of 3 the coded form would save
    // nothing.
    if (count > 3) {
        out += '!';
        appendNumber(out, count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

}  // namespace

void appendSixel(std::string& out, const ShownFrame& frame, const PixelRect& rect) {
    // Transparent background (P2 = 1): every pixel is painted by its own
    // colour, and the rows past the rectangle in the last band stay as they are.
    out += "\x1bP0;1;0q\"1;1;";
    appendNumber(out, rect.width);
    out += ';';
    appendNumber(out, rect.height);
    // Only colours found in the rectangle get a register definition, which keeps small updates
    // short.
    std::array<bool, shownColours> used{};
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) used[frame.at(x, y)] = true;
    for (int i = 0; i < shownColours; ++i) {
        if (!used[i]) continue;
        const std::uint32_t c = frame.rgb[i];
        // Sixel colour parts run from 0 to 100. Adding 127 rounds to the nearest: 170 gives 17127
        // / 255 = 67, where plain division would give 66.
        auto percent = [](std::uint32_t v) { return static_cast<int>((v * 100 + 127) / 255); };
        out += '#';
        appendNumber(out, i);
        out += ";2;";
        appendNumber(out, percent((c >> 16) & 255));
        out += ';';
        appendNumber(out, percent((c >> 8) & 255));
        out += ';';
        appendNumber(out, percent(c & 255));
    }
    // One six-bit mask per column, reused for every colour of every band.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(rect.width));
    for (int top = rect.y; top < rect.y + rect.height; top += 6) {
        // The last band may be short: a height of 14 gives bands of 6, 6 and 2 rows.
        const int rows = std::min(6, rect.y + rect.height - top);
        std::array<bool, shownColours> inBand{};
        for (int r = 0; r < rows; ++r)
            for (int x = rect.x; x < rect.x + rect.width; ++x) inBand[frame.at(x, top + r)] = true;
        bool firstColour = true;
        for (int colour = 0; colour < shownColours; ++colour) {
            if (!inBand[colour]) continue;
            // Without this the masks of the previous colour would be painted again in this one.
            std::fill(bits.begin(), bits.end(), 0);
            int lastSet = -1;
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t* line =
                    &frame.pixels[static_cast<std::size_t>(top + r) * frame.width + rect.x];
                for (int x = 0; x < rect.width; ++x) {
                    if (line[x] == colour) {
                        // Bit 0 is the top row. A colour in rows 0 and 2 of a column gives 1 + 4 =
                        // 5, sent as 63 + 5 = 68, 'D'.
                        bits[static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1 << r);
                        lastSet = std::max(lastSet, x);
                    }
                }
            }
            // Returns to the left edge so this colour overlays the ones before it in the band.
            if (!firstColour) out += '$';
            firstColour = false;
            out += '#';
            appendNumber(out, colour);
            char run = 0;
            int count = 0;
            // Stops at the last column with this colour, as empty columns after it would paint
            // nothing. The run starts as character 0, which no sixel equals, so the first column
            // always opens a new run.
            for (int x = 0; x <= lastSet; ++x) {
                const char sixel = static_cast<char>(63 + bits[static_cast<std::size_t>(x)]);
                if (sixel == run) {
                    ++count;
                    continue;
                }
                appendRun(out, run, count);
                run = sixel;
                count = 1;
            }
            appendRun(out, run, count);
        }
        // Moves down a band, but not after the last one.
        if (top + 6 < rect.y + rect.height) out += '-';
    }
    out += "\x1b\\";
}

std::string base64(const std::string& bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The exact final length: every started group of three bytes becomes four characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One byte left over gives two characters and "==", two give three and "=". "M" becomes
    // "TQ==".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

void appendKittyImage(std::string& out, const ShownFrame& frame, const PixelRect& rect, int id) {
    std::string rgb;
    rgb.reserve(static_cast<std::size_t>(rect.width) * rect.height * 3);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            // Colours are resolved here, so unlike sixel no palette is sent.
            const std::uint32_t c = frame.rgb[frame.at(x, y)];
            rgb += static_cast<char>((c >> 16) & 255);
            rgb += static_cast<char>((c >> 8) & 255);
            rgb += static_cast<char>(c & 255);
        }
    }
    // The worst-case size goes in; compress2 replaces it with the real size, to which the buffer
    // is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(rgb.data()), static_cast<uLong>(rgb.size()),
                  Z_BEST_SPEED) != Z_OK) {
        // Nothing has been appended yet, so a failure leaves the output as it was.
        return;
    }
    packed.resize(packedSize);
    const std::string data = base64(packed);
    // The data in chunks of 4096 bytes, as the protocol asks; the keys
    // travel with the first. C=1 keeps the cursor where it was.
    constexpr std::size_t chunk = 4096;
    for (std::size_t at = 0; at < data.size() || at == 0; at += chunk) {
        // Exactly 4096 characters go as one chunk with m=0; 10000 go as 4096, 4096 and 1808, the
        // first two with m=1. As 4096 is a multiple of 4, no base64 group is split.
        const bool more = at + chunk < data.size();
        out += "\x1b_G";
        if (at == 0) {
            out += "a=T,f=24,o=z,q=2,C=1,i=" + std::to_string(id) +
                   ",s=" + std::to_string(rect.width) + ",v=" + std::to_string(rect.height) + ",";
        }
        out += more ? "m=1;" : "m=0;";
        out.append(data, at, chunk);
        out += "\x1b\\";
        if (data.empty()) break;
    }
}

void appendKittyDelete(std::string& out, int id) {
    if (id == 0)
        out += "\x1b_Ga=d,d=A,q=2\x1b\\";
    else
        out += "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\";
}

}  // namespace platform
