/*
 * Passes the editor's keyboard and mouse reads to the platform input that the screen refers to.
 * `init_mouse` stores in `mousePresent` whether a driver answered; the other mouse calls test that
 * flag, so until it has run they do nothing.
 */
#include "nuxa/screen/screen_input.h"

#include "platform/input/key_codes.h"

namespace nuxa {

bool key_waiting(TextScreen& s) {
    return platform::keyWaiting(s.input);
}

int read_key(TextScreen& s) {
    return platform::readKeyByte(s.input);
}

bool alt_held(TextScreen& s) {
    return (platform::shiftFlags(s.input) & platform::shiftAlt) != 0;
}

void init_mouse(TextScreen& s) {
    auto& mouse = s.input.devices.mouse;
    // The reset takes pixels, 8 to a cell: 80 columns by 25 rows give 640 x 200.
    s.mousePresent = platform::mouseReset(mouse, s.page.columns * 8, s.page.rows * 8);
    if (!s.mousePresent) return;
    platform::mouseShow(mouse);
    platform::mouseEnable(mouse);
    platform::mouseSetTextCursor(mouse, true, 0x67FF, 0x6700);
}

void show_mouse(TextScreen& s) {
    if (s.mousePresent) platform::mouseShow(s.input.devices.mouse);
}

void hide_mouse(TextScreen& s) {
    if (s.mousePresent) platform::mouseHide(s.input.devices.mouse);
}

platform::MouseReading read_mouse(TextScreen& s) {
    if (!s.mousePresent) return {};
    return platform::readMouse(s.input);
}

void wait_mouse_release(TextScreen& s) {
    if (!s.mousePresent) return;
    // Each round is one poll of the source, which waits a moment for the
    // terminal, so holding a button down does not spin.
    while ((platform::readMouse(s.input).buttons & 7) != 0) {
        // With no source, or a used-up one, no release can arrive, so the wait ends with the
        // button still down.
        if (s.input.source == nullptr ||
            s.input.source->poll(s.input.devices) == platform::PollResult::exhausted) {
            return;
        }
    }
}

}  // namespace nuxa
