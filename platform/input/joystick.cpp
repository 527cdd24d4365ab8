/*
 * Turns stored stick state into reported values, with a one-time switch reading taking precedence
 * over the held one.
 */
#include "platform/input/joystick.h"

#include <algorithm>

namespace platform {

JoystickPositions joystickReadPositions(const JoystickService& joystick) {
    if (!joystick.present) return {};
    return {joystick.ax, joystick.ay, joystick.bx, joystick.by};
}

int joystickReadSwitches(JoystickService& joystick) {
    if (joystick.switchesOnce >= 0) {
        int s = joystick.switchesOnce;
        joystick.switchesOnce = -1;
        return s;
    }
    return joystick.present ? joystick.switches : joystickNoSwitches;
}

unsigned joystickAxisPosition(int axisValue) {
    // The centre, 0, becomes 32768 / 128 = 256; the clamp keeps results within 0-511.
    int v = std::clamp(axisValue, -32768, 32767) + 32768;
    return static_cast<unsigned>(v / 128);
}

int joystickSwitchByte(unsigned heldMask) {
    // Button 1 held is mask 2, shifted to 0x20; clearing that leaves 0xD0.
    return joystickNoSwitches & ~static_cast<int>((heldMask & 0x0F) << 4);
}

}  // namespace platform
