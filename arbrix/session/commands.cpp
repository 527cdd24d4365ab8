// The command dispatcher and its table: every command of the tree program,
// from a settings file, a data file's command block or the typed line, comes
// through dispatchCommand.

#include <string>

#include "arbrix/session/command_handlers.h"
#include "arbrix/session/data_file_trust.h"
#include "arbrix/session/pointing_devices.h"
#include "arbrix/session/refusals.h"
#include "arbrix/session/screen_hooks.h"
#include "arbrix/session/session.h"
#include "arbrix/session/tree_refresh.h"
#include "core/session/shared_commands.h"

namespace arbrix {

namespace {

using CommandFn = int (*)(Session& s, std::string_view value);

struct Command {
    std::string_view key;  // as users type it
    int matchLength;       // leading characters compared
    bool needsValue;       // tried only when the command has a value
    CommandFn run;
};

// The one way out in the form the shared handlers take: with the farewell.
void leaveWithFarewell(Session& s, int code) {
    requestExit(s, code);
}

void showWithBell(Session& s, std::string_view message) {
    showSessionMessage(s, message);
    ringBell(s);
}

// The handlers both programs' tables share (core/session/shared_commands.h).
using Shared = core::SharedCommands<Session, leaveWithFarewell, showWithBell>;
constexpr CommandFn cmd_HENPATH = Shared::setSetting<&core::Settings::henpath>;
constexpr CommandFn cmd_PINIT = Shared::setSetting<&core::Settings::pinit>;
constexpr CommandFn cmd_CAPTION = Shared::setText<&Session::caption>;
constexpr CommandFn cmd_QUIT = Shared::cmd_QUIT;
constexpr CommandFn cmd_TORVEK = Shared::cmd_TORVEK;
constexpr CommandFn cmd_DIALECT = Shared::setReadChoice<&core::Reader::dialectChoice>;
constexpr CommandFn cmd_NONADD = Shared::setReadChoice<&core::Reader::nonadditiveChoice>;

int cmd_CBACK(Session& s, std::string_view value) {
    const int number = core::colourFromName(value);
    s.settings.cback = number;
    setBackgroundColour(s.display.palettes, number);
    if (s.display.screenReady) platform::loadPalette(s.graphics, s.display.palettes.working);
    return 0;
}

int cmd_CNAMES(Session& s, std::string_view value) {
    const core::Error e = core::readCnamesEntry(s.reader, s.matrix, value);
    if (e != core::Error::none && !s.running) {
        s.lastMessage = s.reader.lastMessage;
        requestExit(s, core::code(e));
        return -1;
    }
    return 0;
}

int cmd_BUSH(Session& s, std::string_view) {
    if (s.matrix.matrixRead && s.matrix.ntax > 0 && makeBush(s.model.tree)) takeNewShape(s);
    return 0;
}

int cmd_PECT(Session& s, std::string_view) {
    if (s.matrix.matrixRead && s.matrix.ntax > 0 && makePectinate(s.model.tree)) {
        consoleWrite(s, creatingPectinateText);
        takeNewShape(s);
    }
    return 0;
}

int cmd_GMODE(Session& s, std::string_view value) {
    Scene scene = sceneOf(s);
    if (!setVideoMode(s.display, s.graphics, scene, value)) {
        // The mode stays; a name of none must not read as done.
        noteBatchFailure(s, batchNotUnderstoodCode);
        showSessionMessage(s, "GMODE: " + std::string(value) +
                                  " IS NO MODE (EGA, VGA, CGA-MONO, CGA-COLOR, WINDOW)");
        ringBell(s);
    }
    return 0;
}

// Tried in this order; the first row whose first matchLength characters
// equal the key's wins, so never sort it. Rows that need a value are passed
// over when the command has none.
constexpr Command commandTable[] = {
  //  key           match  value  handler
    {"CBACK",      3,  true,  cmd_CBACK     },
    {"HENPATH",    4,  true,  cmd_HENPATH   },
    {"CNAMES",     2,  true,  cmd_CNAMES    },
    {"DIALECT",    4,  true,  cmd_DIALECT   },
    {"NONADD",     4,  true,  cmd_NONADD    },
    {"PINIT",      8,  false, cmd_PINIT     }, // compared in full
    {"PRINT-INIT", 11, false, cmd_PINIT     }, // as the settings writer spells it
    {"PFILE",      6,  false, cmd_PFILE     }, // compared in full
    {"CAPTION",    3,  false, cmd_CAPTION   },
    {"DIR",        3,  false, cmd_DIR       },
    {"DOS",        3,  false, cmd_DOS       },
    {"MAC",        3,  false, cmd_MAC       },
    {"DESCRIBE",   4,  false, cmd_DESCRIBE  },
    {"WTS",        3,  false, cmd_WTS       },
    {"REROOT",     4,  false, cmd_REROOT    },
    {"CCODE",      2,  false, cmd_CCODE     },
    {"OUTGROUP",   2,  false, cmd_OUTGROUP  },
    {"XSTEPS",     2,  false, cmd_XSTEPS    },
    {"TRMATRIX",   3,  false, cmd_TRMATRIX  },
    {"TRCMATRIX",  3,  false, cmd_TRCMATRIX },
    {"CONSMATRIX", 5,  false, cmd_CONSMATRIX},
    {"SELMATRIX",  5,  false, cmd_SELMATRIX },
    {"LIST",       4,  false, cmd_LIST      },
    {"DOWNLOAD",   5,  false, cmd_DOWNLOAD  },
    {"SAVE",       4,  false, cmd_SAVE      },
    {"TSAVE",      4,  false, cmd_TSAVE     },
    {"CLSAVE",     4,  false, cmd_CLSAVE    },
    {"REGFONT",    4,  false, cmd_REGFONT   },
    {"HIER",       3,  false, cmd_HIER      },
    {"READ",       4,  false, cmd_READ      },
    {"SS",         2,  false, cmd_SS        },
    {"QUIT",       4,  false, cmd_QUIT      },
    {"TORVEK",     4,  false, cmd_TORVEK    },
    {"BUSH",       4,  false, cmd_BUSH      },
    {"WEXLAN",     3,  false, cmd_BUSH      },
    {"PECT",       4,  false, cmd_PECT      },
    {"GMODE",      2,  false, cmd_GMODE     },
    {"SHOWCOL",    5,  false, cmd_SHOWCOL   },
    {"EXACT",      3,  false, cmd_EXACT     },
    {"PLACES",     3,  false, cmd_PLACES    },
    {"TREES",      4,  false, cmd_TREES     },
    {"UNDO",       4,  false, cmd_UNDO      },
    {"REDO",       4,  false, cmd_REDO      },
    {"LEGEND",     3,  false, cmd_LEGEND    },
    {"SEARCH",     6,  false, cmd_SEARCH    }, // in full: scripts rely on the name
    {"PRINTTREE",  6,  false, cmd_PRINTTREE }, // after PRINT-INIT, whose prefix it shares
    {"SUPPORT",    3,  false, cmd_SUPPORT   },
    {"RESAMPLE",   3,  false, cmd_RESAMPLE  },
    {"BREMER",     3,  false, cmd_BREMER    },
};

// Every row is placed on one side for data files, and nothing else is.
static_assert(core::placesEveryRow(dataFileTrust, commandTable) &&
                  std::size(dataFileTrust) == std::size(commandTable),
              "a command of the table has no entry in dataFileTrust");

// A macro's file runs with the trust of whatever typed its name; its own
// name inside it falls through to the settings and commands.
bool runMacro(Session& s, const std::string& key, int& result) {
    // Macros are never removed, so an index stays valid while a macro file
    // defines further macros.
    for (int i = static_cast<int>(s.macros.size()) - 1; i >= 0; --i) {
        if (s.macros[i].name != key || s.macros[i].running) continue;
        s.macros[i].running = true;
        const std::string file = s.macros[i].file;
        // A macro a data file defined could otherwise take the name of a
        // command the user types and start the shell on the data file's behalf.
        {
            const core::DataFileScope scope(s.trust, s.macros[i].definedByDataFile);
            (void)core::parseSettingsFile(file, commandHooks(s));
        }
        s.macros[i].running = false;
        result = s.ending.requested ? -1 : 0;
        return true;
    }
    return false;
}

// The CCOM setting takes every key that begins "CCO", so CCODE, which
// always has a value, would only ever change the message colour. A key
// spelled as far as "CCOD" is the character codes.
bool spelledAsCodes(std::string_view key) {
    return key.starts_with("CCOD");
}

}  // namespace

namespace {

int dispatchOne(Session& s, std::string_view key, std::string_view value);

}  // namespace

int dispatchCommand(Session& s, std::string_view key, std::string_view value) {
    // A command run while the program runs is one step of the edit history,
    // unless it is part of a step already being recorded (a key, a macro).
    if (!s.running || s.history.depth > 0 || !s.matrix.matrixRead)
        return dispatchOne(s, key, value);
    EditSnapshot before = takeSnapshot(s.model, s.matrix);
    ++s.history.depth;
    s.history.moved = false;
    const int result = dispatchOne(s, key, value);
    --s.history.depth;
    if (!s.history.moved) recordStep(s.history, std::move(before), takeSnapshot(s.model, s.matrix));
    return result;
}

namespace {

int dispatchOne(Session& s, std::string_view key, std::string_view value) {
    if (s.ending.requested) return -1;
    core::PreparedCommand command;
    if (!core::prepareCommand(key, value, command)) return core::emptyKeyResult;
    int result = 0;
    if (runMacro(s, command.key, result)) return result;
    core::SettingHooks settingHooks;
    settingHooks.calibrateJoystick = [&s] {
        // The stick is calibrated on the screen, so a JOY from a settings
        // file read at start waits for it.
        if (s.running)
            (void)calibrateJoystick(s);
        else
            s.joystickCalibrationPending = true;
    };
    if (!command.value.empty() && !spelledAsCodes(command.key) &&
        core::applySetting(s.settings, core::Flavour::tree, command.key, command.value,
                           settingHooks))
        return 0;
    for (const Command& row : commandTable) {
        if (row.needsValue && command.value.empty()) continue;
        if (!core::keyMatches(command.key, row.key, row.matchLength)) continue;
        if (core::trustOf(dataFileTrust, row.key) == core::FromDataFile::refused &&
            refusedFromDataFile(s, row.key))
            return 0;
        return row.run(s, command.value);
    }
    s.lastMessage = "COMMAND: " + command.key + " NOT UNDERSTOOD";
    if (!s.running) {
        requestExit(s, 10);
        return -1;
    }
    noteBatchFailure(s, batchNotUnderstoodCode);
    showSessionMessage(s, s.lastMessage);
    ringBell(s);
    return 0;
}

}  // namespace

bool commandTakesName(std::string_view name) {
    for (const Command& row : commandTable)
        if (core::keyMatches(name, row.key, row.matchLength)) return true;
    return core::settingTakesKey(core::Flavour::tree, name);
}

core::CommandHooks commandHooks(Session& s) {
    core::CommandHooks hooks;
    hooks.dispatch = [&s](std::string_view key, std::string_view value) {
        return dispatchCommand(s, key, value);
    };
    hooks.cnamesEntry = [&s](std::string_view entry) {
        if (s.ending.requested) return;
        const core::Error e = core::readCnamesEntry(s.reader, s.matrix, entry);
        if (e != core::Error::none && !s.running) {
            s.lastMessage = s.reader.lastMessage;
            requestExit(s, core::code(e));
        }
    };
    hooks.showAndWaitEnter = [&s](std::string_view text) {
        if (!s.display.screenReady || !s.options.batchFile.empty()) {
            consoleWrite(s, text);
            consoleWrite(s, "\n");
        } else {
            showSessionMessage(s, text);
        }
        waitForEnter(s);
    };
    hooks.console = [&s](std::string_view text) { consoleWrite(s, text); };
    return hooks;
}

}  // namespace arbrix
