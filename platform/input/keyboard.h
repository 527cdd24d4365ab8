#pragma once
// The keyboard as a DOS program sees it: a queue of bytes in which an
// extended key stands as 0 followed by its scan code, and the BIOS shift flags.

#include <deque>

namespace platform {

struct Keyboard {
    std::deque<unsigned char> bytes;  // typed and not yet read
    unsigned shiftFlags = 0;          // bits of key_codes.h, as the source last knew them
};

// A plain key: `byte` 1-255.
void pushKey(Keyboard& keyboard, int byte);
// An extended key: reads as 0, then `scanCode`.
void pushExtendedKey(Keyboard& keyboard, int scanCode);

}  // namespace platform
