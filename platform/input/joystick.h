#pragma once
// The BIOS joystick service: stick positions and the switch byte, in which
// the four buttons are bits 4-7 and a pressed button reads 0.

namespace platform {

constexpr int joystickNoSwitches = 0xF0;  // no button pressed

struct JoystickService {
    bool present = false;
    unsigned ax = 0, ay = 0, bx = 0, by = 0;  // positions of sticks A and B
    int switches = joystickNoSwitches;        // held now
    int switchesOnce = -1;  // a scripted reading for the next switch read only; -1 none
};

struct JoystickPositions {
    unsigned ax = 0, ay = 0, bx = 0, by = 0;
};

JoystickPositions joystickReadPositions(const JoystickService& joystick);
int joystickReadSwitches(JoystickService& joystick);

// SDL-style axis value (-32768..32767) as a stick position 0-511.
unsigned joystickAxisPosition(int axisValue);
// The switch byte with buttons 0-3 held as in `heldMask` (bit n = button n).
int joystickSwitchByte(unsigned heldMask);

}  // namespace platform
