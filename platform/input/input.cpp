/*
 * Hands out key bytes from the keyboard queue, polling the source only when that queue is empty;
 * the device reads pump the source first.
 */
#include "platform/input/input.h"

namespace platform {

bool keyWaiting(Input& input) {
    if (!input.devices.keyboard.bytes.empty()) return true;
    // Once set, the flag stops further polls, so a used-up source is not asked again.
    if (input.source == nullptr || input.exhausted) {
        input.exhausted = true;
        return false;
    }
    if (input.source->poll(input.devices) == PollResult::exhausted) input.exhausted = true;
    return !input.devices.keyboard.bytes.empty();
}

int readKeyByte(Input& input) {
    while (!keyWaiting(input)) {
        // Without this test the loop would never end after the source has, since keyWaiting then
        // returns false at once.
        if (input.exhausted) return noKey;
    }
    unsigned char byte = input.devices.keyboard.bytes.front();
    input.devices.keyboard.bytes.pop_front();
    return byte;
}

bool inputExhausted(const Input& input) {
    // Bytes may outlast the source, such as the scan code after a 0, and must be read first.
    return input.exhausted && input.devices.keyboard.bytes.empty();
}

unsigned shiftFlags(Input& input) {
    if (input.source != nullptr) input.source->pump(input.devices);
    return input.devices.keyboard.shiftFlags;
}

MouseReading readMouse(Input& input) {
    if (input.source != nullptr) input.source->pump(input.devices);
    return mouseRead(input.devices.mouse);
}

JoystickPositions readJoystickPositions(Input& input) {
    if (input.source != nullptr) input.source->pump(input.devices);
    return joystickReadPositions(input.devices.joystick);
}

int readJoystickSwitches(Input& input) {
    if (input.source != nullptr) input.source->pump(input.devices);
    return joystickReadSwitches(input.devices.joystick);
}

}  // namespace platform
