#pragma once
// Names published in UTF-8 (curly quotes, accented letters) on screens that
// draw code page 437: each character becomes the nearest glyph there, or
// "?". The names themselves stay as read, so files get them back byte for
// byte.

#include <string>
#include <string_view>

namespace core {

// Text for a code page 437 screen: plain ASCII as it is; each UTF-8
// character as its code page 437 glyph, the letter without its accent where
// the page lacks it, or "?"; a byte that starts no valid UTF-8 character is
// taken as a code page 437 byte of its own.
std::string screenGlyphs(std::string_view text);

// Whether the text holds anything but plain ASCII (a quick test before the
// conversion).
bool hasNonAscii(std::string_view text);

}  // namespace core
