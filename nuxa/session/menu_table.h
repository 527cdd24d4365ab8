#pragma once
// The editor's menus as one table: where each opens, its items and title,
// the Alt key that opens it, whether it needs a matrix, and what its chosen
// item does; and the drawing and keys of an open menu.

#include "nuxa/session/menu.h"
#include "nuxa/session/session.h"

namespace nuxa {

// Every menu of the table, built at its place.
MenuSet build_menus();

// The chosen item, or -1 for Esc.
int run_menu(Session& s, const Menu& menu);
// Opens the menu and does what its chosen item does.
void run_menu_action(Session& s, MenuId id);
// Runs the menu an Alt key opens (by its scan code); false when it opens none.
bool run_alt_menu(Session& s, int scanCode);

}  // namespace nuxa
