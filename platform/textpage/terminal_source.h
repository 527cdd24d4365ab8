#pragma once
// The real terminal as the program's input source: keys, Alt chords and
// mouse reports go into the keyboard and the mouse driver. Before it waits,
// the page is presented, so that what the program drew is on the terminal
// whenever it asks for a key, as screen memory was always on view.

#include "platform/input/input.h"
#include "platform/textpage/curses_presenter.h"
#include "platform/textpage/text_page.h"

namespace platform {

// How long a poll that finds nothing waits for the terminal: the editor
// counts 400000 idle polls before its screen saver, which makes that a
// couple of minutes.
inline constexpr long terminalPollMicroseconds = 300;

class TerminalSource : public InputSource {
public:
    TerminalSource(CursesPresenter& presenter, TextPage& page)
        : presenter_(presenter), page_(page) {}
    PollResult poll(InputDevices& devices) override;
    void pump(InputDevices& devices) override;

private:
    bool deliver(InputDevices& devices, const TerminalEvent& e);
    CursesPresenter& presenter_;
    TextPage& page_;
};

// A key script driving the program on the real terminal: every poll
// presents the page first, as the terminal's own source does, so that a
// question is on the terminal before its scripted answer is read. An idle
// poll (<Idle N>) takes the moment a real one would, so the screen stays in
// view long enough to be looked at; the terminal's own keys give way to the
// script.
class PresentedScriptSource : public InputSource {
public:
    PresentedScriptSource(InputSource& script, CursesPresenter& presenter, TextPage& page)
        : script_(script), presenter_(presenter), page_(page) {}
    PollResult poll(InputDevices& devices) override;
    void pump(InputDevices& devices) override { script_.pump(devices); }

private:
    InputSource& script_;
    CursesPresenter& presenter_;
    TextPage& page_;
};

}  // namespace platform
