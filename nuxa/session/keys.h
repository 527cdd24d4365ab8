#pragma once
// The editor's keys: single keys on the grid, extended keys (Alt letters,
// function keys, navigation), mouse presses, menus and the command line.

#include "nuxa/session/menu.h"
#include "nuxa/session/session.h"

namespace nuxa {

// One key from the keyboard; an extended key's scan code is read here.
void handle_key(Session& s, int key);
void handle_extended_key(Session& s, int scanCode);
void handle_click(Session& s, int x, int y, int buttons);

// The chosen item, or -1 for Esc.
int run_menu(Session& s, const Menu& menu);
void run_menu_action(Session& s, MenuId id);

// One prompt and one command; Esc leaves the command-line mode.
void command_line(Session& s);

}  // namespace nuxa
