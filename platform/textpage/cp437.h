#pragma once
// Code page 437, the PC's character set, to and from Unicode: the glyphs of
// the control codes (smileys, arrows) and the box-drawing characters
// included, since the editor puts them on the page as characters.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode character shown for a byte; 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t byte);

// The byte whose glyph is `c`, when code page 437 has one.
std::optional<std::uint8_t> unicodeToCp437(char32_t c);

void appendUtf8(std::string& out, char32_t c);

}  // namespace platform
