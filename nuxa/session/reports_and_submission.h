#pragma once
// The session's way into the describe, compare, condense and statistics
// views and into the hand-over to the other programs: the menu items and
// commands that reach them, with the session's values and screen.

#include <string_view>

#include "nuxa/session/session.h"
#include "nuxa/utils/submit.h"

namespace nuxa {

void session_describe(Session& s, std::string_view which, bool listForm);
void session_compare(Session& s);
void session_condense(Session& s, bool resolve);
void session_statistics(Session& s);

// The hand-overs ask the trust query first: from a data file they start nothing.
void session_submit(Session& s, SubmitTarget target);
void session_run_tree_program(Session& s, std::string_view argument);
void session_run_hennig(Session& s, std::string_view argument);
void session_show_submission(Session& s);

// The menus' items.
void menu_ss(Session& s, int item);
void menu_arbrix(Session& s, int item);
void menu_describe(Session& s, int item);
// TAXON Statistics (4) and Fuse sel taxa (5).
void menu_taxon_views(Session& s, int item);

}  // namespace nuxa
