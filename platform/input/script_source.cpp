#include "platform/input/script_source.h"

#include <cstdio>

#include "platform/input/key_codes.h"

namespace platform {

ScriptSource::ScriptSource(KeyScript script, std::function<bool(const std::string&)> takeShot)
    : script_(std::move(script)), takeShot_(std::move(takeShot)) {}

PollResult ScriptSource::poll(InputDevices& devices) {
    // A scripted Alt is held for the one poll that handed it out.
    devices.keyboard.shiftFlags &= ~shiftAlt;
    // Screenshots are not input, nor is an idle of no polls: take them and
    // go on to the next event.
    while (!script_.atEnd()) {
        const ScriptEvent& e = script_.events[script_.next];
        if (e.kind == ScriptEvent::Kind::shot) {
            if (!takeShot_ || !takeShot_(e.file)) {
                std::fprintf(stderr, "key script: screenshot %s not written\n", e.file.c_str());
            }
        } else if (e.kind != ScriptEvent::Kind::idle || e.count > 0) {
            break;
        }
        ++script_.next;
    }
    if (script_.atEnd()) return PollResult::exhausted;

    const ScriptEvent& e = script_.events[script_.next];
    if (e.kind == ScriptEvent::Kind::idle) {
        if (idleLeft_ < 0) idleLeft_ = e.count;
        if (--idleLeft_ == 0) {
            idleLeft_ = -1;
            ++script_.next;
        }
        return PollResult::nothing;
    }
    ++script_.next;
    switch (e.kind) {
        case ScriptEvent::Kind::key:
            pushKey(devices.keyboard, e.code);
            break;
        case ScriptEvent::Kind::extendedKey:
            pushExtendedKey(devices.keyboard, e.code);
            // An Alt chord holds Alt while it is typed (letters 16-50, digits and - = 120-131).
            if ((e.code >= 16 && e.code <= 50) || (e.code >= scanAlt1 && e.code <= scanAltEquals)) {
                devices.keyboard.shiftFlags |= shiftAlt;
            }
            break;
        case ScriptEvent::Kind::altHeld:
            devices.keyboard.shiftFlags |= shiftAlt;
            break;
        case ScriptEvent::Kind::mouse:
            mouseFeedMove(devices.mouse, e.x, e.y);
            mouseFeedButtons(devices.mouse, e.buttons, 0);
            mouseFeedButtons(devices.mouse, 0, e.buttons);
            break;
        case ScriptEvent::Kind::joystick:
            devices.joystick.present = true;
            devices.joystick.ax = static_cast<unsigned>(e.x);
            devices.joystick.ay = static_cast<unsigned>(e.y);
            devices.joystick.switchesOnce = e.buttons & 0xFF;
            break;
        case ScriptEvent::Kind::shot:
        case ScriptEvent::Kind::idle:
            break;
    }
    return PollResult::delivered;
}

}  // namespace platform
