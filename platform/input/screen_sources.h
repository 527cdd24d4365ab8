#pragma once
// The two sources a screen gives the program. Its own source presents what
// the program drew, then waits a moment for the screen's keys and mouse. A
// script source drives the program from another source (a key script) with
// the screen kept presented and responsive, so that a question is on view
// before its scripted answer is read.
//
// The sources hold the screen and the picture it shows (a Graphics for the
// window and the terminal's graphics, a TextPage for the text terminal);
// each screen defines `poll` and `pump` for its own kinds beside the rest
// of its code, declaring them in its header.

#include "platform/input/input.h"

namespace platform {

template <class Screen, class Picture>
class ScreenSource : public InputSource {
public:
    ScreenSource(Screen& screen, Picture& picture) : screen_(screen), picture_(picture) {}
    PollResult poll(InputDevices& devices) override;
    void pump(InputDevices& devices) override;

private:
    Screen& screen_;
    Picture& picture_;
};

template <class Screen, class Picture>
class ScreenScriptSource : public InputSource {
public:
    ScreenScriptSource(InputSource& script, Screen& screen, Picture& picture)
        : script_(script), screen_(screen), picture_(picture) {}
    PollResult poll(InputDevices& devices) override;
    void pump(InputDevices& devices) override { script_.pump(devices); }

private:
    InputSource& script_;
    Screen& screen_;
    Picture& picture_;
};

}  // namespace platform
