/*
 * Keeps pointer position, buttons and visibility in one MouseDriver, which the feed functions
 * update and mouseRead reports from. Moves are clamped to the stored width and height, so a mode
 * change needs mouseReset before moves in the new range. Presses gather in pressedSinceRead until
 * a read takes them.
 */
#include "platform/input/mouse_driver.h"

#include <algorithm>

namespace platform {

bool mouseReset(MouseDriver& mouse, int width, int height) {
    if (!mouse.installed) return false;
    // At least 1, so that the clamp to width - 1 in mouseFeedMove has a valid range.
    mouse.width = std::max(1, width);
    mouse.height = std::max(1, height);
    mouse.hideLevel = 1;
    mouse.x = mouse.width / 2;
    mouse.y = mouse.height / 2;
    mouse.pressedSinceRead = 0;
    mouse.displayPage = 0;
    mouse.softwareTextCursor = true;
    mouse.screenMask = 0x77FF;
    mouse.cursorMask = 0x7700;
    return true;
}

void mouseShow(MouseDriver& mouse) {
    // Stops at 0, so extra shows are not saved up: after two shows, one hide still hides.
    if (mouse.hideLevel > 0) --mouse.hideLevel;
}

void mouseHide(MouseDriver& mouse) {
    ++mouse.hideLevel;
}

MouseReading mouseRead(MouseDriver& mouse) {
    MouseReading r{mouse.x, mouse.y, mouse.buttons | mouse.pressedSinceRead};
    mouse.pressedSinceRead = 0;
    if (!mouse.enabled) r.buttons = 0;
    return r;
}

void mouseSetTextCursor(MouseDriver& mouse, bool software, unsigned screenMask,
                        unsigned cursorMask) {
    mouse.softwareTextCursor = software;
    mouse.screenMask = screenMask & 0xFFFF;
    mouse.cursorMask = cursorMask & 0xFFFF;
}

void mouseSetDisplayPage(MouseDriver& mouse, int page) {
    mouse.displayPage = page;
}

void mouseDisable(MouseDriver& mouse) {
    mouse.enabled = false;
    mouse.buttons = 0;
    mouse.pressedSinceRead = 0;
}

void mouseEnable(MouseDriver& mouse) {
    mouse.enabled = true;
}

bool mousePointerVisible(const MouseDriver& mouse) {
    return mouse.installed && mouse.enabled && mouse.hideLevel <= 0;
}

void mouseFeedMove(MouseDriver& mouse, int x, int y) {
    if (!mouse.enabled) return;
    mouse.x = std::clamp(x, 0, mouse.width - 1);
    mouse.y = std::clamp(y, 0, mouse.height - 1);
}

void mouseFeedButtons(MouseDriver& mouse, int pressed, int released) {
    if (!mouse.enabled) return;
    // A release wins over a press in the same call: held 1, pressed 3, released 1 leaves 2.
    mouse.buttons = (mouse.buttons | pressed) & ~released & 0xFF;
    mouse.pressedSinceRead |= pressed & 0xFF;
}

}  // namespace platform
