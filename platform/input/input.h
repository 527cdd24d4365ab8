#pragma once
// One program's input: the keyboard, the mouse driver and the joystick
// service, fed by one source (key script, SDL window or terminal).
//
// Every test for a waiting key is one poll of the source. A real source
// waits a moment for an event when nothing is pending, so a program that
// loops on the test does not spin the processor. A source that can end (a key
// script) reports so through `inputExhausted`: a program waiting for input
// then leaves through its exit routine with return code 99.

#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse_driver.h"

namespace platform {

struct InputDevices {
    Keyboard keyboard;
    MouseDriver mouse;
    JoystickService joystick;
    bool closeRequested = false;  // the user closed the window or the terminal went away
    // The room the presenter has for the picture, in pixels (0: not known),
    // for the video mode that takes its size; `roomChanged` is set when the
    // window or the terminal was resized, until the program takes note.
    int roomWidth = 0, roomHeight = 0;
    bool roomChanged = false;
};

enum class PollResult { delivered, nothing, exhausted };

class InputSource {
public:
    virtual ~InputSource() = default;
    // One poll: takes in what is pending (for a script: its next event). A
    // real source waits up to a moment first when nothing is pending.
    virtual PollResult poll(InputDevices& devices) = 0;
    // Takes in events that are pending now without waiting and, for a
    // script, without moving on; called before the mouse and joystick are read.
    virtual void pump(InputDevices& /*devices*/) {}
};

struct Input {
    InputDevices devices;
    InputSource* source = nullptr;  // not owned; none: no input at all
    bool exhausted = false;         // the source has nothing more to give
};

constexpr int exhaustedInputReturnCode = 99;
constexpr int noKey = -1;

// The console test: is a key byte waiting? Polls the source once when none is.
bool keyWaiting(Input& input);
// The console read of one byte, waiting for it; noKey when the source is used up.
int readKeyByte(Input& input);
// The source is used up and no byte remains: the program must leave.
bool inputExhausted(const Input& input);
unsigned shiftFlags(Input& input);

MouseReading readMouse(Input& input);  // mouse driver function 3
JoystickPositions readJoystickPositions(Input& input);
int readJoystickSwitches(Input& input);

}  // namespace platform
