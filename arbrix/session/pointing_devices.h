#pragma once
// The mouse and the joystick, looked at between keys (pointing_devices.cpp).

#include "arbrix/session/session.h"

namespace arbrix {

// The mouse is used when a driver answered and RODENT is on.
bool mouseInUse(const Session& s);
// One look at the mouse: a move takes the box along, a press acts once the
// buttons are up again. True when a press was acted on.
bool pollMouse(Session& s);
// One reading of the stick and its buttons, when JOY is on. True when a
// button was acted on.
bool pollJoystick(Session& s);
// The interactive calibration run when JOY is set on: 1 calibrated, 0 when
// the stick hardly moved and JOY went off again.
int calibrateJoystick(Session& s);

}  // namespace arbrix
