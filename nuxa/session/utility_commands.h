#pragma once
// The commands and menu items of the editor's utilities (nuxa/utils) as the
// session reaches them: spin-outs, JOCK, macros, the viewer and the help
// pages, SPARSE, the screen saver, the colour dialog and the matrix listing,
// with their messages on the editor's screen.

#include <string>
#include <string_view>

#include "nuxa/session/session.h"

namespace nuxa {

void run_spinouts(Session& s, int count);
void run_resample_weights(Session& s);
void run_view_file(Session& s, const std::string& name);
void run_help(Session& s, int page);
void run_show_lines(Session& s, const std::string& name);
void run_screen_saver(Session& s);
void run_colour_dialog(Session& s);
// KEYMACROS item `item`: its file runs as a command file; nothing when fewer
// macros are defined or the file does not open.
void run_key_macro(Session& s, int item);
// The KEYMACROS menu shows the defined labels and hot letters.
void refresh_key_macro_menu(Session& s);

// The matrix listing: each taxon's name padded to the longest name + 1,
// then its cells 50 a line, continuation lines indented as far.
std::string matrix_listing(const core::DataMatrix& m);
void print_listing_to_printer(Session& s);
void print_listing_to_file(Session& s);

// Command handlers of the utilities' rows.
int cmd_MAC(Session& s, std::string_view value);
int cmd_KEY(Session& s, std::string_view value);
int cmd_SPIN(Session& s, std::string_view value);
int cmd_SPARSE(Session& s, std::string_view value);
int cmd_JOCK(Session& s, std::string_view value);
int cmd_VIEW(Session& s, std::string_view value);
int cmd_COLOR(Session& s, std::string_view value);
int cmd_REGFONT(Session& s, std::string_view value);

}  // namespace nuxa
