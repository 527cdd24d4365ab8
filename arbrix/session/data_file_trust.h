#pragma once
// What a data file may run of the tree program's commands: one entry for
// every row of the command table (commands.cpp asserts it), in the table's
// order. A data file sets the matrix, codes, weights, names, trees, the
// outgroup and what is shown; it never writes, prints, starts a program or
// the shell, names a program, printer or font, shows a report, undoes the
// user's edits or ends the program.

#include "core/command_trust.h"

namespace arbrix {

inline constexpr core::TrustEntry dataFileTrust[] = {
  //  command       from a data file
    {"CBACK",      core::FromDataFile::runs                }, // shown
    {"HENPATH",    core::FromDataFile::refused             }, // names a program
    {"CNAMES",     core::FromDataFile::runs                },
    {"DIALECT",    core::FromDataFile::runs                }, // how the next file is read
    {"NONADD",     core::FromDataFile::runs                },
    {"PINIT",      core::FromDataFile::refused             }, // printer string
    {"PRINT-INIT", core::FromDataFile::refused             },
    {"PFILE",      core::FromDataFile::refused             }, // print destination
    {"CAPTION",    core::FromDataFile::runs                }, // the tree's caption
    {"DIR",        core::FromDataFile::refused             }, // the shell
    {"DOS",        core::FromDataFile::refused             },
    {"MAC",        core::FromDataFile::runs                }, // never under a command's name
    {"DESCRIBE",   core::FromDataFile::refused             }, // reports and writers
    {"WTS",        core::FromDataFile::refused             },
    {"REROOT",     core::FromDataFile::runs                },
    {"CCODE",      core::FromDataFile::runs                },
    {"OUTGROUP",   core::FromDataFile::runs                },
    {"XSTEPS",     core::FromDataFile::runsButWritesNothing}, // W sets weights
    {"TRMATRIX",   core::FromDataFile::refused             },
    {"TRCMATRIX",  core::FromDataFile::refused             },
    {"CONSMATRIX", core::FromDataFile::refused             },
    {"SELMATRIX",  core::FromDataFile::refused             },
    {"LIST",       core::FromDataFile::refused             },
    {"DOWNLOAD",   core::FromDataFile::refused             }, // the printer
    {"SAVE",       core::FromDataFile::refused             },
    {"TSAVE",      core::FromDataFile::refused             },
    {"CLSAVE",     core::FromDataFile::refused             },
    {"REGFONT",    core::FromDataFile::refused             }, // names a font file to send
    {"HIER",       core::FromDataFile::refused             },
    {"READ",       core::FromDataFile::runs                }, // its commands are a data file's
    {"SS",         core::FromDataFile::refused             }, // starts a program
    {"QUIT",       core::FromDataFile::refused             }, // ends the user's run
    {"TORVEK",     core::FromDataFile::refused             },
    {"BUSH",       core::FromDataFile::runs                },
    {"WEXLAN",     core::FromDataFile::runs                },
    {"PECT",       core::FromDataFile::runs                },
    {"GMODE",      core::FromDataFile::runs                }, // shown
    {"SHOWCOL",    core::FromDataFile::refused             }, // screens and tables
    {"EXACT",      core::FromDataFile::refused             },
    {"PLACES",     core::FromDataFile::refused             },
    {"TREES",      core::FromDataFile::refused             },
    {"UNDO",       core::FromDataFile::refused             }, // the user's edits
    {"REDO",       core::FromDataFile::refused             },
    {"LEGEND",     core::FromDataFile::refused             },
    {"SEARCH",     core::FromDataFile::refused             }, // holds the program while it runs, fills the store
    {"PRINTTREE",  core::FromDataFile::refused             },
    {"SUPPORT",    core::FromDataFile::runsButWritesNothing}, // the labels shown; no report or table
    {"RESAMPLE",   core::FromDataFile::refused             }, // long searches, reports and tables
    {"BREMER",     core::FromDataFile::refused             },
};

}  // namespace arbrix
