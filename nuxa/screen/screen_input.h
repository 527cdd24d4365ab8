#pragma once
// The keyboard and the mouse as the editor reads them: console semantics
// (an extended key is 0, then its scan code) and the mouse driver's
// functions, every mouse call skipped when no driver answered at start.

#include "nuxa/screen/text_screen.h"

namespace nuxa {

// What a read gives when the input has run out (a used-up key script): the
// dialogs then end as if cancelled, so that control gets back to the main
// loop, which leaves the program.
inline constexpr int noKey = platform::noKey;

bool key_waiting(TextScreen& s);
int read_key(TextScreen& s);   // one byte, waiting for it; noKey when the input ran out
bool alt_held(TextScreen& s);  // BIOS shift flags, bit 3

// Mouse driver: reset (function 0) for the 80 x 25 page in 8 x 8 pixel
// cells; when a driver is present it is shown, enabled and given the
// software text cursor that inverts the cell's colours.
void init_mouse(TextScreen& s);
void show_mouse(TextScreen& s);
void hide_mouse(TextScreen& s);
// Position in pixels and buttons (function 3); all zero without a driver.
platform::MouseReading read_mouse(TextScreen& s);
// After a press: waits until every button is up again.
void wait_mouse_release(TextScreen& s);

}  // namespace nuxa
