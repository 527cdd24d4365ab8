#pragma once
// The console as DOS had it on a text screen: teletype output at the hardware
// cursor, wrapping at the right edge and scrolling the whole page up at the
// bottom. Nothing the programs print bypasses the page.

#include <string_view>

#include "platform/textpage/text_page.h"

namespace platform {

// Writes the bytes as the BIOS teletype did: CR, backspace, tab (to the next
// multiple of 8) and BEL are controls; every other byte is a glyph written
// over the cell's character, keeping its attribute. A line feed starts the
// next line at column 0, as the C run time's text mode made every "\n".
void consoleWrite(TextPage& page, std::string_view bytes);

// Moves rows 1-24 up one and blanks the last row with `attr`.
void scrollPageUp(TextPage& page, std::uint8_t attr);

}  // namespace platform
