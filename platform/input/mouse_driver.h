#pragma once
// The mouse driver's functions as the programs call them. A source feeds it
// moves and button changes; the presenter draws its pointer from `pointerVisible`.

namespace platform {

struct MouseDriver {
    bool installed = true;  // whether a reset reports a driver
    int buttonCount = 3;
    bool enabled = true;            // a disabled driver ignores the mouse and hides its pointer
    int hideLevel = 1;              // the pointer shows at 0: show lowers it, hide raises it
    int x = 0, y = 0;               // pixels of the current mode
    int width = 640, height = 350;  // the pixel range of the current mode
    int buttons = 0;                // held now: bit 0 left, bit 1 right, bit 2 middle
    int pressedSinceRead = 0;       // pressed after the last read, so a quick click is not lost
    int displayPage = 0;
    bool softwareTextCursor = true;
    unsigned screenMask = 0x77FF, cursorMask = 0x7700;  // text-cursor masks
};

struct MouseReading {
    int x = 0, y = 0, buttons = 0;
};

// Function 0: resets the driver's state for a screen of `width` x `height`
// pixels; returns whether a driver is installed.
bool mouseReset(MouseDriver& mouse, int width, int height);
void mouseShow(MouseDriver& mouse);          // function 1
void mouseHide(MouseDriver& mouse);          // function 2
MouseReading mouseRead(MouseDriver& mouse);  // function 3: position and buttons
void mouseSetTextCursor(MouseDriver& mouse, bool software, unsigned screenMask,
                        unsigned cursorMask);            // function 10
void mouseSetDisplayPage(MouseDriver& mouse, int page);  // function 29
void mouseDisable(MouseDriver& mouse);                   // function 31
void mouseEnable(MouseDriver& mouse);                    // function 32
bool mousePointerVisible(const MouseDriver& mouse);

// What sources feed in: a move (clamped to the screen) and button changes.
void mouseFeedMove(MouseDriver& mouse, int x, int y);
void mouseFeedButtons(MouseDriver& mouse, int pressed, int released);

}  // namespace platform
