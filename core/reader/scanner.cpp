/*
 * Token readers that move one shared Scanner forward through its text. Each skips what may come
 * before its token, takes the token and leaves the position just past it, so calls follow one
 * another in input order. On an error the position stays where reading stopped.
 */
#include "core/reader/scanner.h"

#include <charconv>
#include <limits>

namespace core {

Error readWord(Scanner& s, std::string& word, bool keyword) {
    word.clear();
    while (!s.atEnd() && isWhite(s.peek())) s.advance();
    if (s.atEnd() && !s.stringMode) return Error::missingSemicolon;
    bool took = false;
    for (;;) {
        if (s.atEnd()) {
            if (s.stringMode) break;
            return Error::missingSemicolon;
        }
        int c = s.peek();
        if (endsWord(c)) break;
        if (s.stringMode && c == 0) break;
        if (keyword && c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
        // Letters past the limit still advance the scanner: a 300-letter word yields 255 and
        // leaves none behind to be read as a second word.
        if (word.size() < maxWordLength) word.push_back(static_cast<char>(c));
        took = true;
        s.advance();
    }
    if (!took) s.advance();
    return Error::none;
}

bool leadingNumber(std::string_view text, int& value) {
    std::size_t n = 0;
    while (n < text.size() && isDigit(static_cast<unsigned char>(text[n]))) ++n;
    if (n == 0) return false;
    const auto result = std::from_chars(text.data(), text.data() + n, value);
    // On overflow from_chars leaves value untouched, so the limit has to be stored here.
    if (result.ec == std::errc::result_out_of_range) value = std::numeric_limits<int>::max();
    return true;
}

Error readInteger(Scanner& s, Flavour flavour, int& value) {
    if (flavour == Flavour::editor) {
        while (!s.atEnd() && isWhite(s.peek())) s.advance();
        if (s.atEnd() || s.peek() == 0) return Error::eofReadingInteger;
        // Neither flavour accepts a sign: at "-12" the editor fails here, while the tree program
        // skips the "-" and reads 12.
        if (!isDigit(s.peek())) return Error::eofReadingInteger;
    } else {
        while (!s.atEnd() && !isDigit(s.peek())) s.advance();
        if (s.atEnd()) return Error::eofReadingInteger;
    }
    const char* first = s.p;
    while (!s.atEnd() && isDigit(s.peek())) s.advance();
    // The result can be ignored, since both branches stop on a digit.
    leadingNumber(std::string_view(first, static_cast<std::size_t>(s.p - first)), value);
    return Error::none;
}

Error skipToSemicolon(Scanner& s, bool strict) {
    for (;;) {
        if (s.atEnd()) {
            // In string mode the end reads as the ";" itself.
            return s.stringMode ? Error::none : Error::missingSemicolon;
        }
        const int c = s.peek();
        if (c == ';') {
            s.advance();
            return Error::none;
        }
        if (c == 0) return Error::missingSemicolon;
        if (strict && !isWhite(c)) return Error::missingSemicolon;
        s.advance();
    }
}

}  // namespace core
