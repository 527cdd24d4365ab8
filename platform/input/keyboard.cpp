/*
 * Queues typed bytes for the program, dropping codes outside 1-255 because a queued 0 announces a
 * scan code.
 */
#include "platform/input/keyboard.h"

namespace platform {

void pushKey(Keyboard& keyboard, int byte) {
    if (byte <= 0 || byte > 255) return;
    keyboard.bytes.push_back(static_cast<unsigned char>(byte));
}

void pushExtendedKey(Keyboard& keyboard, int scanCode) {
    if (scanCode <= 0 || scanCode > 255) return;
    keyboard.bytes.push_back(0);
    keyboard.bytes.push_back(static_cast<unsigned char>(scanCode));
}

}  // namespace platform
