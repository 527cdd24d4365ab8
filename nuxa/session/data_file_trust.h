#pragma once
// What a data file may run of the editor's commands: one entry for every
// row of the command table (commands.cpp asserts it), in the table's order.
// A data file sets the matrix, codes, weights, names, groups, the outgroup and
// what is shown; it never writes, prints, starts a program or the shell,
// names a program, its arguments, a folder, a printer or a font, shows a
// report, a file or a dialog, or ends the program.

#include "core/command_trust.h"

namespace nuxa {

inline constexpr core::TrustEntry dataFileTrust[] = {
  //  command      from a data file
    {"CMP",        core::FromDataFile::refused}, // a report
    {"GO",         core::FromDataFile::runs   }, // shown
    {"TI",         core::FromDataFile::runs   }, // the file's own title
    {"COM",        core::FromDataFile::runs   }, // the file's own comments
    {"COL",        core::FromDataFile::runs   },
    {"HENPATH",    core::FromDataFile::refused}, // names a program
    {"PATHC",      core::FromDataFile::refused},
    {"HENARGS",    core::FromDataFile::refused}, // its arguments
    {"CNAMES",     core::FromDataFile::runs   },
    {"DIALECT",    core::FromDataFile::runs   }, // how the next file is read
    {"NONADD",     core::FromDataFile::runs   },
    {"PINIT",      core::FromDataFile::refused}, // printer string
    {"PRINT-INIT", core::FromDataFile::refused},
    {"PFILE",      core::FromDataFile::refused}, // print destination
    {"CAPTION",    core::FromDataFile::runs   },
    {"DIR",        core::FromDataFile::refused}, // the shell
    {"DOS",        core::FromDataFile::refused},
    {"MAC",        core::FromDataFile::runs   }, // never under a command's name
    {"KEY",        core::FromDataFile::runs   }, // runs with the data file's trust
    {"DESCRIBE",   core::FromDataFile::refused}, // reports
    {"LDESCRIBE",  core::FromDataFile::refused},
    {"FILL",       core::FromDataFile::runs   }, // the matrix
    {"SPIN",       core::FromDataFile::refused}, // writes files
    {"LOCK",       core::FromDataFile::runs   },
    {"UNLOCK",     core::FromDataFile::runs   },
    {"TOP",        core::FromDataFile::runs   },
    {"XQ",         core::FromDataFile::runs   }, // weights
    {"LAB",        core::FromDataFile::runs   },
    {"SPARSE",     core::FromDataFile::refused}, // shows any file
    {"SUBST",      core::FromDataFile::runs   },
    {"JOCK",       core::FromDataFile::runs   },
    {"CDEL",       core::FromDataFile::runs   },
    {"TDEL",       core::FromDataFile::runs   },
    {"UNT",        core::FromDataFile::runs   },
    {"UNC",        core::FromDataFile::runs   },
    {"ADDT",       core::FromDataFile::runs   },
    {"ADDC",       core::FromDataFile::runs   },
    {"MOP",        core::FromDataFile::runs   },
    {"CONDENSE",   core::FromDataFile::runs   },
    {"CX",         core::FromDataFile::runs   },
    {"VIEW",       core::FromDataFile::refused}, // shows any file
    {"TEMP",       core::FromDataFile::refused}, // a folder written to
    {"COLOR",      core::FromDataFile::refused}, // a dialog
    {"PREFIX",     core::FromDataFile::runs   },
    {"SUFFIX",     core::FromDataFile::runs   },
    {"SEED",       core::FromDataFile::runs   },
    {"TT",         core::FromDataFile::runs   },
    {"CCODE",      core::FromDataFile::runs   },
    {"OUTGROUP",   core::FromDataFile::runs   },
    {"DOWNLOAD",   core::FromDataFile::refused}, // the printer
    {"SAVE",       core::FromDataFile::refused}, // writes files
    {"NEXUS",      core::FromDataFile::refused}, // writes files
    {"CLSAVE",     core::FromDataFile::refused},
    {"REGFONT",    core::FromDataFile::refused}, // names a font file to send
    {"UNKNOWN",    core::FromDataFile::runs   }, // how cells are written
    {"NONHOM",     core::FromDataFile::runs   },
    {"POLY",       core::FromDataFile::runs   },
    {"INTER",      core::FromDataFile::runs   },
    {"GAP",        core::FromDataFile::runs   },
    {"READ",       core::FromDataFile::runs   }, // its commands are a data file's
    {"SS",         core::FromDataFile::refused}, // starts a program
    {"ARBRIX",     core::FromDataFile::refused},
    {"QUIT",       core::FromDataFile::refused}, // ends the user's run
    {"TORVEK",     core::FromDataFile::refused},
};

}  // namespace nuxa
