#pragma once
// The file viewer and what it shows: text files page by page, the help
// pages, and SPARSE's one line at a time.

#include <string>
#include <string_view>

#include "nuxa/screen/text_screen.h"

namespace nuxa {

// Pages of 23 lines of at most 79 characters with "Page %d: " below; Enter
// or any key goes on, PgUp back a page, Esc leaves. A file that does not
// open shows nothing: false.
bool view_file(TextScreen& s, const std::string& name);

// The help page `page` of the folder: "nuxahelp.%d" in it.
std::string help_page_path(const std::string& helpDirectory, int page);
bool show_help(TextScreen& s, const std::string& helpDirectory, int page);

// Each line of the file (at most 99 characters) on row 0, one per line typed
// on the console; false when the file does not open.
bool show_lines(TextScreen& s, const std::string& name);

// Where the help pages and the screen-saver text lie: NUXADIR when it is
// set, else the folder installed beside the program.
std::string editor_data_directory(const std::string& nuxadir);

}  // namespace nuxa
