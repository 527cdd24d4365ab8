#pragma once
// The reader's view of its input: a buffer with one lookahead character, and
// the token readers every section shares. Internal to the reader.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors.h"

namespace core {

// Longest word kept; the rest of a longer word is read and dropped, never
// written past a buffer.
constexpr std::size_t maxWordLength = 255;

// Sections, for error reports only.
enum class Section : int { none = 0, xread, tread, ccode, outgroup, cnames, nexus };
constexpr std::array<std::string_view, 7> sectionNames = {"?",     "XREAD",  "TREAD", "CCODE",
                                                          "OUTGR", "CNAMES", "NEXUS"};

constexpr bool isWhite(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
constexpr bool isSeparator(int c) {
    return isWhite(c) || c == ',';
}
constexpr bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
constexpr bool isLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Characters that end a word without being part of it.
constexpr bool endsWord(int c) {
    return isWhite(c) || c == '+' || c == '-' || c == '/' || c == ';' || c == '=' || c == '[' ||
           c == ']';
}

struct Scanner {
    const char* begin = nullptr;  // for the line numbers of error reports
    const char* p = nullptr;
    const char* end = nullptr;
    bool stringMode = false;  // the end reads as ";" and the position stays there
    Section section = Section::none;

    Scanner(std::string_view text, bool inStringMode)
        : begin(text.data()),
          p(text.data()),
          end(text.data() + text.size()),
          stringMode(inStringMode) {}

    bool atEnd() const { return p >= end; }
    // The lookahead: the next character, -1 at the end of a file.
    int peek() const {
        if (p < end) return static_cast<unsigned char>(*p);
        return stringMode ? ';' : -1;
    }
    void advance() {
        if (p < end) ++p;
    }
    // Skips white space and commas; true when input remains (in string mode
    // the end, reading as ";", counts as input).
    bool skipSeparators() {
        while (p < end && isSeparator(static_cast<unsigned char>(*p))) ++p;
        return p < end || stringMode;
    }
};

// A word up to white space or one of "+-/;=[]"; in keyword position letters
// are lower-cased. A word that takes nothing consumes one character so that a
// lone terminator cannot stall the reader. End of input before or inside the
// word is Error::missingSemicolon.
[[nodiscard]] Error readWord(Scanner& s, std::string& word, bool keyword);

// A decimal integer. The editor skips white space only and needs a digit
// next; the tree program passes over everything that is not a digit. A value
// too large for an int reads as the largest int, so limits still refuse it.
[[nodiscard]] Error readInteger(Scanner& s, Flavour flavour, int& value);

// Passes over everything up to a ";" and consumes it. End of input or a zero
// byte first is Error::missingSemicolon; in strict form so is anything but
// white space.
[[nodiscard]] Error skipToSemicolon(Scanner& s, bool strict);

// The leading decimal value of digits (saturating); false when text does not
// start with a digit.
bool leadingNumber(std::string_view text, int& value);

}  // namespace core
