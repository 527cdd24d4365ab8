#include "platform/textpage/terminal_source.h"

#include <time.h>

#include "platform/input/key_codes.h"

namespace platform {

namespace {

bool deliver(CursesPresenter& presenter, TextPage& page, InputDevices& devices,
             const TerminalEvent& e) {
    switch (e.kind) {
        case TerminalEvent::Kind::none:
            return false;
        case TerminalEvent::Kind::key:
            if (e.key.extended) {
                pushExtendedKey(devices.keyboard, e.key.code);
            } else {
                pushKey(devices.keyboard, e.key.code);
            }
            // The terminal tells of Alt only with its key: the chord counts as
            // Alt held until the next poll.
            if (e.key.alt) devices.keyboard.shiftFlags |= shiftAlt;
            return true;
        case TerminalEvent::Kind::mouse: {
            const int held = devices.mouse.buttons;
            mouseFeedMove(devices.mouse, e.x, e.y);
            mouseFeedButtons(devices.mouse, e.buttons & ~held, held & ~e.buttons);
            return true;
        }
        case TerminalEvent::Kind::resize: {
            // The page follows the window; the program sees the new size
            // by the page's resize count and draws itself again.
            int rows = 0, columns = 0;
            terminalPageSize(presenter, rows, columns);
            resizePage(page, rows, columns);
            // The pointer ranges over the new page, 8 x 8 pixels a cell.
            devices.mouse.width = page.columns * 8;
            devices.mouse.height = page.rows * 8;
            present(presenter, page, &devices.mouse);
            return false;
        }
    }
    return false;
}

}  // namespace

template <>
PollResult TerminalSource::poll(InputDevices& devices) {
    devices.keyboard.shiftFlags &= ~shiftAlt;
    present(screen_, picture_, &devices.mouse);
    if (screen_.inputClosed) {
        devices.closeRequested = true;
        return PollResult::exhausted;
    }
    return deliver(screen_, picture_, devices, readTerminal(screen_, terminalPollMicroseconds))
               ? PollResult::delivered
               : PollResult::nothing;
}

template <>
PollResult PresentedScriptSource::poll(InputDevices& devices) {
    present(screen_, picture_, &devices.mouse);
    const PollResult result = script_.poll(devices);
    if (result == PollResult::nothing) {
        const timespec wait{0, terminalPollMicroseconds * 1000};
        ::nanosleep(&wait, nullptr);
    }
    return result;
}

template <>
void TerminalSource::pump(InputDevices& devices) {
    for (;;) {
        const TerminalEvent e = readTerminal(screen_, 0);
        if (e.kind == TerminalEvent::Kind::none) return;
        deliver(screen_, picture_, devices, e);
    }
}

}  // namespace platform
