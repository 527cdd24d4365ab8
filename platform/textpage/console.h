#pragma once
// The console as DOS had it on a text screen: teletype output at the hardware
// cursor, wrapping at the right edge and scrolling the whole page up at the
// bottom. Nothing the programs print bypasses the page.

#include <string>
#include <string_view>

#include "platform/input/input.h"
#include "platform/textpage/text_page.h"

namespace platform {

// Writes the bytes as the BIOS teletype did: CR, backspace, tab (to the next
// multiple of 8) and BEL are controls; every other byte is a glyph written
// over the cell's character, keeping its attribute. A line feed starts the
// next line at column 0, as the C run time's text mode made every "\n".
void consoleWrite(TextPage& page, std::string_view bytes);

// Moves rows 1-24 up one and blanks the last row with `attr`.
void scrollPageUp(TextPage& page, std::uint8_t attr);

// Line input as DOS gave it to a program reading the console: typed
// characters are echoed at the cursor, Backspace takes back the last one,
// Esc throws the line away (a "\\" and a new line, then typing goes on),
// Enter ends it and starts a new line. Extended keys and other control keys
// do nothing; past `maxLength` characters a key only rings the bell. False
// when the input ran out before Enter (the line then holds what was typed).
[[nodiscard]] bool consoleReadLine(TextPage& page, Input& input, std::string& line,
                                   std::size_t maxLength = 254);

}  // namespace platform
