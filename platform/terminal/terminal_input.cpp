/*
 * Turns a terminal's byte stream into key and mouse events and into recorded answers about the
 * terminal. feed appends raw bytes to buffer_; decode then takes items off its front through
 * decodeOne until the buffer is empty or the item there is incomplete. decodeOne handles plain
 * bytes and UTF-8 itself and hands escape sequences to csi, ss3 or stringAnswer, which push to
 * events or fill in answers. What stays in the buffer waits for further bytes, or for
 * flushPending, which the caller runs once a pause shows that nothing more belongs to it. Held
 * mouse buttons carry over between reports in mouseButtons_.
 */
#include "platform/terminal/terminal_input.h"

#include <algorithm>
#include <charconv>

#include "platform/input/cp437.h"
#include "platform/input/key_codes.h"

namespace platform {
namespace {

constexpr char esc = '\x1b';

// Splits at semicolons and keeps positions: an empty, unreadable or overflowing field becomes 0,
// so "1;;5" gives {1, 0, 5}. Empty input gives an empty list, and a trailing semicolon adds no
// field, so callers check the size before indexing.
std::vector<int> numbers(std::string_view params) {
    std::vector<int> out;
    while (!params.empty()) {
        const std::size_t semicolon = params.find(';');
        const std::string_view field = params.substr(0, semicolon);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        (void)ptr;
        out.push_back(ec == std::errc{} ? value : 0);
        if (semicolon == std::string_view::npos) break;
        params.remove_prefix(semicolon + 1);
    }
    return out;
}

// The modifier field of an xterm-style key (1 + shift 1, alt 2, ctrl 4).
struct Modifiers {
    bool shift = false, ctrl = false;
};
// The field counts from 1, so 1 is taken off before the bits are tested: "1;5" has n[1] = 5, bits
// 4, which is Ctrl; "1;6" leaves 5, which is Shift and Ctrl. A missing field, or one below 2,
// means no modifiers.
Modifiers modifiersOf(const std::vector<int>& n) {
    Modifiers m;
    if (n.size() < 2 || n[1] < 2) return m;
    const int bits = n[1] - 1;
    m.shift = (bits & 1) != 0;
    m.ctrl = (bits & 4) != 0;
    return m;
}

// The function keys F1-F10 by their VT220 numbers in "CSI n ~"; the rxvt
// style sends Shift-F3 to Shift-F10 as the VT220's F13 to F20.
struct TildeKey {
    int number;
    int scan;
    int shiftedScan;  // with Shift, or 0 for the same key
};
// The numbers have gaps (16, 22, 27 and 30 are absent), so csi searches by number instead of
// indexing.
constexpr TildeKey tildeKeys[] = {
  // number  key              with Shift
    {1,  scanHome,        0              },
    {7,  scanHome,        0              },
    {2,  scanIns,         0              },
    {3,  scanDel,         0              },
    {4,  scanEnd,         0              },
    {8,  scanEnd,         0              },
    {5,  scanPgUp,        0              },
    {6,  scanPgDn,        0              },
    {11, scanF1,          scanShiftF1    },
    {12, scanF1 + 1,      scanShiftF1 + 1},
    {13, scanF1 + 2,      scanShiftF1 + 2},
    {14, scanF1 + 3,      scanShiftF1 + 3},
    {15, scanF1 + 4,      scanShiftF1 + 4},
    {17, scanF1 + 5,      scanShiftF1 + 5},
    {18, scanF1 + 6,      scanShiftF1 + 6},
    {19, scanF1 + 7,      scanShiftF1 + 7},
    {20, scanF1 + 8,      scanShiftF1 + 8},
    {21, scanF1 + 9,      scanShiftF1 + 9},
    {23, 133,             0              },
    {24, 134,             0              },
    {25, scanShiftF1 + 2, 0              },
    {26, scanShiftF1 + 3, 0              },
    {28, scanShiftF1 + 4, 0              },
    {29, scanShiftF1 + 5, 0              },
    {31, scanShiftF1 + 6, 0              },
    {32, scanShiftF1 + 7, 0              },
    {33, scanShiftF1 + 8, 0              },
    {34, scanShiftF1 + 9, 0              },
};

// The final letters of cursor and function keys in CSI and SS3 form.
int letterKey(char final, Modifiers m) {
    switch (final) {
        case 'A':
            return scanUp;
        case 'B':
            return scanDown;
        case 'C':
            return m.ctrl ? scanCtrlRight : scanRight;
        case 'D':
            return m.ctrl ? scanCtrlLeft : scanLeft;
        case 'H':
            return m.ctrl ? scanCtrlHome : scanHome;
        case 'F':
            return m.ctrl ? scanCtrlEnd : scanEnd;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            // P, Q, R and S are consecutive letters for the first four function keys: 'R' - 'P' =
            // 2 gives scanF1 + 2, or scanShiftF1 + 2 with Shift.
            return (m.shift ? scanShiftF1 : scanF1) + (final - 'P');
        default:
            return 0;
    }
}

// Reads the length off the lead byte alone: 0xE2 gives 3. A stray continuation byte (0x80 to 0xBF)
// gives 1, so decodeOne does not hold it back waiting for more.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

bool TerminalAnswers::sixel() const {
    return std::find(attributes.begin(), attributes.end(), 4) != attributes.end();
}

void TerminalInputDecoder::feed(std::string_view bytes) {
    buffer_.append(bytes);
}

void TerminalInputDecoder::decode() {
    while (!buffer_.empty()) {
        const std::size_t used = decodeOne(false);
        if (used == 0) return;
        // The erase comes after decodeOne has returned, because the views it works with point into
        // buffer_.
        buffer_.erase(0, used);
    }
}

void TerminalInputDecoder::flushPending() {
    while (!buffer_.empty()) {
        const std::size_t used = decodeOne(true);
        // At least one byte goes on each pass, so the loop ends with an empty buffer whatever the
        // bytes were. An unfinished "Esc [ 1" comes out as the Esc key followed by the typed
        // characters '[' and '1'.
        buffer_.erase(0, std::max<std::size_t>(used, 1));
    }
}

void TerminalInputDecoder::key(int code, bool extended, bool alt) {
    TerminalKeyEvent e;
    e.extended = extended;
    e.code = code;
    e.alt = alt;
    events.push_back(e);
}

// Needs a non-empty buffer_. With final set it does not return 0: whatever is incomplete is
// settled as keys or dropped, and the result is the number of bytes used up.
std::size_t TerminalInputDecoder::decodeOne(bool final) {
    const std::string_view b = buffer_;
    const auto c = static_cast<unsigned char>(b[0]);
    if (c != esc) {
        if (c >= 0x80) {
            const std::size_t length = utf8Length(c);
            if (b.size() < length && !final) return 0;
            char32_t codePoint = 0;
            const std::size_t got = decodeUtf8(b.substr(0, std::min(length, b.size())), codePoint);
            // Malformed UTF-8 costs one byte, and decoding starts afresh at the next. A character
            // with no code page 437 byte is used up without making a key.
            if (got == 0) return 1;
            if (const int byte = unicodeToCp437(codePoint); byte > 0) key(byte, false);
            return got;
        }
        if (c == 0x7f || c == 8) {
            key(keyBackspace, false);
        } else if (c == '\r' || c == '\n') {
            key(keyEnter, false);
        } else if (c != 0) {
            key(c, false);
        }
        return 1;
    }
    // An Esc on its own is ambiguous: it may be the key or the first byte of a sequence whose rest
    // has not been read yet.
    if (b.size() < 2) {
        if (!final) return 0;
        key(keyEsc, false);
        return 1;
    }
    bool alt = false;
    std::size_t start = 1;
    // Esc before a whole sequence: the key with Alt, which the keys here ignore.
    if (b[1] == esc && b.size() >= 3 && (b[2] == '[' || b[2] == 'O')) {
        alt = true;
        start = 2;
    }
    const char kind = b[start];
    if (kind == '[' || kind == 'O') {
        std::size_t i = start + 1;
        // The Linux console's F1-F5: Esc [ [ A to E.
        if (kind == '[' && i < b.size() && b[i] == '[') {
            // The letter after the second '[' is still to come. Without this branch the second '['
            // would count as the final byte of a CSI sequence, and the letter would be read as a
            // typed key.
            if (i + 1 >= b.size()) return final ? (key(keyEsc, false), 1) : 0;
            const char letter = b[i + 1];
            if (letter >= 'A' && letter <= 'E') key(scanF1 + (letter - 'A'), true, alt);
            return i + 2;
        }
        while (i < b.size() && (b[i] < 0x40 || b[i] > 0x7E)) ++i;
        // No final byte (0x40 to 0x7E) was found. Once final is set, Esc alone is taken as the
        // key, and the bytes after it are decoded on the following passes.
        if (i >= b.size()) {
            if (!final) return 0;
            key(keyEsc, false);
            return 1;
        }
        // For "Esc [ 1 ; 5 C", start is 1 and i is 5: params is "1;5", the final byte is 'C', and
        // 6 bytes are used up.
        const std::string_view params = b.substr(start + 1, i - start - 1);
        if (kind == '[')
            csi(params, b[i], alt);
        else
            ss3(params, b[i], alt);
        return i + 1;
    }
    if (kind == 'P' || kind == '_' || kind == ']' || kind == '^' || kind == 'X') {
        // A string to its terminator (Esc \, or the bell after an OSC).
        for (std::size_t i = start + 1; i < b.size(); ++i) {
            // An OSC string ended by the bell is skipped unread; stringAnswer acts on the 'P' and
            // '_' introducers alone.
            if (b[i] == '\a' && kind == ']') return i + 1;
            if (b[i] == esc && i + 1 < b.size() && b[i + 1] == '\\') {
                stringAnswer(kind, b.substr(start + 1, i - start - 1));
                return i + 2;
            }
        }
        // Without a terminator the whole string is held back, so part of a late answer does not
        // turn into typed keys.
        if (!final) return 0;
        // No terminator came: the user typed Alt with the letter.
        if (const int scan = altScanCode(kind); scan != 0) {
            key(scan, true, true);
        } else {
            key(keyEsc, false);
            return 1;
        }
        return 2;
    }
    if (const int scan = altScanCode(b[1]); scan != 0) {
        key(scan, true, true);
        return 2;
    }
    // The byte after Esc makes no Alt chord, so Esc is a key by itself and that byte stays for the
    // next pass.
    key(keyEsc, false);
    return 1;
}

// The private prefixes '<', '?', '>' and '=' are sorted out before the plain forms, since their
// final letters would otherwise be looked up as keys.
void TerminalInputDecoder::csi(std::string_view params, char final, bool alt) {
    if (!params.empty() && params.front() == '<' && (final == 'M' || final == 'm')) {
        const std::vector<int> n = numbers(params.substr(1));
        if (n.size() < 3) return;
        const int code = n[0];
        if ((code & 64) != 0) return;  // the wheel
        const int button = code & 3;
        // Reports number the buttons left 0, middle 1, right 2, while the event's bits are left 1,
        // right 2, middle 4. Number 3 names no button and gives bit 0.
        const int bit = button == 0 ? 1 : button == 1 ? 4 : button == 2 ? 2 : 0;
        // Bit 32 marks movement, which leaves the held buttons alone. "<0;10;5M" gives column 9,
        // row 4, buttons 1; "<32;11;5M" then gives column 10 with buttons still 1; "<0;11;5m"
        // releases to 0.
        if ((code & 32) == 0) {
            if (final == 'M')
                mouseButtons_ |= bit;
            else
                mouseButtons_ &= ~bit;
        }
        TerminalKeyEvent e;
        e.kind = TerminalKeyEvent::Kind::mouse;
        e.column = std::max(n[1] - 1, 0);
        e.row = std::max(n[2] - 1, 0);
        e.buttons = mouseButtons_;
        events.push_back(e);
        return;
    }
    if (!params.empty() && params.front() == '?') {
        if (final == 'c') {
            answers.deviceAttributes = true;
            ++answers.deviceAttributeAnswers;
            // Replaces the earlier list, so after "?62;4c" the attributes are {62, 4} and sixel()
            // is true. The count beside it lets probeTerminal tell a new answer from an old one.
            answers.attributes = numbers(params.substr(1));
        }
        return;  // other private answers (keyboard flags, modes) say nothing we use
    }
    if (!params.empty() && (params.front() == '>' || params.front() == '=')) return;
    const std::vector<int> n = numbers(params);
    if (final == 't') {
        // Both size reports give the height before the width: "4;600;800t" is a text area 800 wide
        // and 600 high.
        if (n.size() >= 3 && n[0] == 4) {
            answers.pixelHeight = n[1];
            answers.pixelWidth = n[2];
        } else if (n.size() >= 3 && n[0] == 6) {
            answers.cellHeight = n[1];
            answers.cellWidth = n[2];
        }
        return;
    }
    if (params.find_first_of("$\"") != std::string_view::npos) return;  // mode reports
    const Modifiers m = modifiersOf(n);
    if (final == '~' || final == '^' || final == '$') {
        const int number = n.empty() ? 0 : n[0];
        // Ctrl arrives either in the modifier field or as the final '^': "5;5~" and "5^" both end
        // as scanCtrlPgUp. For keys outside the four swaps below, Ctrl changes nothing.
        const bool ctrl = m.ctrl || final == '^';
        const bool shift = m.shift || final == '$';
        for (const TildeKey& t : tildeKeys) {
            if (t.number != number) continue;
            int scan = shift && t.shiftedScan != 0 ? t.shiftedScan : t.scan;
            if (ctrl && scan == scanPgUp) scan = scanCtrlPgUp;
            if (ctrl && scan == scanPgDn) scan = scanCtrlPgDn;
            if (ctrl && scan == scanHome) scan = scanCtrlHome;
            if (ctrl && scan == scanEnd) scan = scanCtrlEnd;
            key(scan, true, alt);
            return;
        }
        // An unknown number is used up without a key.
        return;
    }
    if (final == 'Z') {
        key(15, true, alt);  // Shift-Tab
        return;
    }
    if (const int scan = letterKey(final, m); scan != 0) key(scan, true, alt);
}

void TerminalInputDecoder::ss3(std::string_view params, char final, bool alt) {
    // Shift as "Esc O 2 P" in some terminals.
    Modifiers m = modifiersOf(numbers(params));
    // A lone digit is itself the modifier field, which modifiersOf does not see because it wants a
    // second number: '2' - '1' = 1 is Shift, so "Esc O 2 P" gives scanShiftF1.
    if (params.size() == 1 && params[0] >= '2') {
        const int bits = params[0] - '1';
        m.shift = (bits & 1) != 0;
        m.ctrl = (bits & 4) != 0;
    }
    if (final == 'd' || final == 'c') {  // rxvt's Ctrl-Left and Ctrl-Right
        key(final == 'd' ? scanCtrlLeft : scanCtrlRight, true, alt);
        return;
    }
    if (final == 'M') {
        key(keyEnter, false);
        return;
    }
    // The keypad in application mode.
    if (final >= 'j' && final <= 'y') {
        // Sixteen characters for the sixteen letters 'j' to 'y', so the range test keeps the index
        // inside the string: 'p' - 'j' = 6 picks '0'.
        constexpr const char* keypad = "*+,-./0123456789";
        key(keypad[final - 'j'], false);
        return;
    }
    if (const int scan = letterKey(final, m); scan != 0) key(scan, true, alt);
}

// body excludes the introducer and the terminator. A kitty answer has its status after the first
// semicolon, as in "Gi=1;OK"; any other status leaves kittyAnswered as it was, so a caller asking
// again clears the flag first.
void TerminalInputDecoder::stringAnswer(char introducer, std::string_view body) {
    if (introducer == 'P' && body.starts_with(">|")) {
        answers.version = std::string(body.substr(2));
    } else if (introducer == '_' && body.starts_with('G')) {
        const std::size_t semicolon = body.find(';');
        if (semicolon != std::string_view::npos && body.substr(semicolon + 1).starts_with("OK"))
            answers.kittyAnswered = true;
    }
}

}  // namespace platform
