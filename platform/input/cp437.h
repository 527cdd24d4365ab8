#pragma once
// Code page 437, the character set of both screens, and its Unicode
// counterparts: the terminal, the glyph tables and typed text all meet here.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode code point of every code page 437 byte. Bytes 1-31 and 127
// are the PC's picture characters, as the screen shows them.
extern const char32_t cp437ToUnicode[256];

// The byte whose picture is `codePoint`; -1 when code page 437 has none.
// Control characters (below 32) map to themselves.
int unicodeToCp437(char32_t codePoint);

// Decodes one UTF-8 sequence at the start of `text`; returns its length
// (0 when the bytes are not valid UTF-8).
std::size_t decodeUtf8(std::string_view text, char32_t& codePoint);

// Appends the UTF-8 form of `codePoint`.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform
