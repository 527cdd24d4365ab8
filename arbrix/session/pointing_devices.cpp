// The mouse and the joystick on the tree screen: polled while the program
// waits for a key, both moving the pointer box and acting through the
// pointer action; and the joystick's calibration.

#include "arbrix/session/pointing_devices.h"

#include <algorithm>
#include <cstdint>

#include "arbrix/session/pointer_actions.h"
#include "arbrix/session/screen_hooks.h"
#include "platform/input/joystick.h"

namespace arbrix {

namespace {

constexpr int joystickFirstButton = 0xE0;   // switch byte with stick A's first button down
constexpr int joystickSecondButton = 0xD0;  // ... its second button

bool inputGone(const Session& s) {
    return s.input.devices.closeRequested || platform::inputExhausted(s.input);
}

// Polls until `held` reads false, so that one press acts once.
template <typename Held>
void waitForRelease(Session& s, Held held) {
    while (held()) {
        (void)platform::keyWaiting(s.input);
        if (inputGone(s)) return;
    }
}

// Widens the running extremes with stick readings until a key is waiting.
void sampleExtremes(Session& s, JoystickCalibration& c) {
    if (!s.options.batchFile.empty()) return;  // no stick to read in a batch run
    while (!platform::keyWaiting(s.input)) {
        if (inputGone(s)) return;
        if (!s.input.devices.joystick.present) continue;
        const platform::JoystickPositions p = platform::readJoystickPositions(s.input);
        const auto x = static_cast<std::uint16_t>(p.ax), y = static_cast<std::uint16_t>(p.ay);
        c.xmn = std::min(c.xmn, x);
        c.xmx = std::max(c.xmx, x);
        c.ymn = std::min(c.ymn, y);
        c.ymx = std::max(c.ymx, y);
    }
}

}  // namespace

bool mouseInUse(const Session& s) {
    return s.display.pointer.mouseDriverPresent && s.settings.rodent != 0;
}

bool pollMouse(Session& s) {
    Display& d = s.display;
    PointerState& p = d.pointer;
    platform::MouseDriver& mouse = s.input.devices.mouse;
    const platform::MouseReading press = platform::readMouse(s.input);
    if (press.x != p.mouseX || press.y != p.mouseY) {
        p.mouseX = press.x;
        p.mouseY = press.y;
        Scene scene = sceneOf(s);
        (void)movePointer(d, s.graphics, scene, press.x - d.view.x - pointerCentre,
                          press.y - d.view.y - pointerCentre, true);
    }
    p.mouseButtons = press.buttons;
    if (press.buttons == 0) return false;
    waitForRelease(s, [&] { return platform::readMouse(s.input).buttons != 0; });
    p.mouseButtons = 0;
    showPointer(d, mouse, false);
    pointerAction(s, press.x, press.y, press.buttons);
    if (!p.pointerShown) showPointer(d, mouse, true);
    return true;
}

bool pollJoystick(Session& s) {
    // A stick that went away reads nothing; its zeros would drag the box
    // into the corner.
    if (!s.input.devices.joystick.present) return false;
    Display& d = s.display;
    PointerState& p = d.pointer;
    const JoystickCalibration& c = p.joystick;
    const platform::JoystickPositions stick = platform::readJoystickPositions(s.input);
    const int speed = s.settings.speed;
    const int dx = joystickStep(static_cast<int>(stick.ax), c.xmn, c.fxmn, c.fxmx, c.xmx, speed);
    const int dy = joystickStep(static_cast<int>(stick.ay), c.ymn, c.fymn, c.fymx, c.ymx, speed);
    Scene scene = sceneOf(s);
    if (dx != 0 || dy != 0)
        (void)movePointer(d, s.graphics, scene, p.pointerX + dx, p.pointerY + dy, true);

    const int switches = platform::readJoystickSwitches(s.input);
    const int kind =
        switches == joystickSecondButton ? 1 : (switches == joystickFirstButton ? 2 : 0);
    if (kind == 0) return false;
    // The service reports a button for as long as it is held: one press acts once.
    waitForRelease(s, [&] {
        return platform::readJoystickSwitches(s.input) != platform::joystickNoSwitches &&
               s.input.devices.joystick.present;
    });
    p.magnetNode = -1;
    (void)snapPointer(d, s.graphics, scene);
    pointerActionAtPointer(s, kind);
    return true;
}

int calibrateJoystick(Session& s) {
    JoystickCalibration c;
    c.xmn = c.ymn = 0xFFFF;  // above any reading
    c.xmx = c.ymx = 0;
    showSessionMessage(s, "DON'T TOUCH THAT JOYSTICK! LEAVE CENTERED, THEN HIT ENTER");
    sampleExtremes(s, c);
    c.xc = static_cast<std::uint16_t>(c.xmn + (c.xmx - c.xmn) / 2);
    c.yc = static_cast<std::uint16_t>(c.ymn + (c.ymx - c.ymn) / 2);
    waitForEnter(s);
    if (s.ending.requested) return 0;
    showSessionMessage(s, "NOW, MOVE JOYSTICK TO EVERY POSSIBLE POSITION, THEN HIT RETURN");
    sampleExtremes(s, c);
    waitForEnter(s);
    if (s.ending.requested) return 0;
    showSessionMessage(s, calibrationText(c));
    waitForEnter(s);
    if (s.ending.requested) return 0;
    if (!finishCalibration(c)) {
        holdMessage(s, "JOYSTICK MALFUNCTION, DEACTIVATED");
        s.settings.joy = 0;
        return 0;
    }
    s.display.pointer.joystick = c;
    showSessionMessage(s, "J:" + calibrationText(c));
    waitForEnter(s);
    return 1;
}

}  // namespace arbrix
