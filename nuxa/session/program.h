#pragma once
// The editor from its command line to its return code: start-up, the main
// loop, the dialogs of start and exit, and the test harness options.

#include <string>
#include <vector>

#include "core/reader/reader.h"
#include "nuxa/session/session.h"

namespace nuxa {

struct ProgramOptions {
    bool headless = false;
    bool help = false, version = false;
    std::string keysFile, transcriptFile;
    std::string dataFile;  // the first argument that is no option
    bool dataFileGiven = false;
    core::ReadChoice dialect = core::ReadChoice::byName;
    core::ReadChoice nonadditive = core::ReadChoice::byName;
};

// False with `error` set for an option it does not know.
bool parse_options(const std::vector<std::string>& args, ProgramOptions& o, std::string& error);

std::string usage_text();

// Start-up in its order: banner, the data-file prompt, the settings files,
// the data file, the video mode, the first screen. False when the program
// ends during it (s.ending is then set, or the video mode was refused).
bool start_program(Session& s, const ProgramOptions& o);

// Keys, menus and commands until a step asks to end.
void main_loop(Session& s);

// The grid's draw of the current state, or "NUXA -- NO DATA".
void update_display(Session& s);

// The new-matrix dialog: counts asked for, held to 4-200 taxa and 1-200
// characters, the matrix made with TAXON0... names.
void new_matrix(Session& s);

// True when the user answers y or q.
bool confirm_exit(Session& s);

// Puts the screen back for the shell: cursor shape, cursor, cleared page.
void restore_screen(Session& s);

// The whole run; returns the process's return code.
int run_program(Session& s, const std::vector<std::string>& args);

}  // namespace nuxa
