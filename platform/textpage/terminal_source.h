#pragma once
// The real terminal as the program's input source: keys, Alt chords and
// mouse reports go into the keyboard and the mouse driver. Before it waits,
// the page is presented, so that what the program drew is on the terminal
// whenever it asks for a key, as screen memory was always on view.

#include "platform/input/input.h"
#include "platform/input/screen_sources.h"
#include "platform/textpage/curses_presenter.h"
#include "platform/textpage/text_page.h"

namespace platform {

// How long a poll that finds nothing waits for the terminal: the editor
// counts 400000 idle polls before its screen saver, which makes that a
// couple of minutes.
inline constexpr long terminalPollMicroseconds = 300;

using TerminalSource = ScreenSource<CursesPresenter, TextPage>;
template <>
PollResult TerminalSource::poll(InputDevices& devices);
template <>
void TerminalSource::pump(InputDevices& devices);

// A key script driving the program on the real terminal: every poll
// presents the page first, as the terminal's own source does, so that a
// question is on the terminal before its scripted answer is read. An idle
// poll (<Idle N>) takes the moment a real one would, so the screen stays in
// view long enough to be looked at; the terminal's own keys give way to the
// script.
using PresentedScriptSource = ScreenScriptSource<CursesPresenter, TextPage>;
template <>
PollResult PresentedScriptSource::poll(InputDevices& devices);

}  // namespace platform
