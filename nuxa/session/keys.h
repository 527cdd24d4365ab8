#pragma once
// The editor's keys: single keys on the grid, extended keys (Alt letters,
// function keys, navigation), mouse presses and the command line. The menus
// the Alt letters open are in menu_table.h.

#include "nuxa/session/session.h"

namespace nuxa {

// One key from the keyboard; an extended key's scan code is read here.
void handle_key(Session& s, int key);
void handle_extended_key(Session& s, int scanCode);
void handle_click(Session& s, int x, int y, int buttons);

// One prompt and one command; Esc leaves the command-line mode.
void command_line(Session& s);

}  // namespace nuxa
