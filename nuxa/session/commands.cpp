#include "nuxa/session/commands.h"

#include <fstream>

#include "core/settings.h"
#include "core/settings_writer.h"
#include "nuxa/edit/matrix_writer.h"
#include "nuxa/session/colours.h"
#include "nuxa/session/data_file_trust.h"
#include "nuxa/session/editing.h"
#include "nuxa/session/reports_and_submission.h"
#include "nuxa/session/saving.h"
#include "nuxa/session/session_io.h"
#include "nuxa/session/utilities.h"

namespace nuxa {

namespace {

using CommandFn = int (*)(Session& s, std::string_view value);

struct Command {
    std::string_view key;  // as users type it
    int matchLength;       // leading characters compared
    CommandFn run;
};

int number(std::string_view value) {
    return core::leadingInteger(value);
}

// A reading error while starting ends the program with its number, the
// reader's message in the farewell; once running the reader has shown it.
int endOnStartError(Session& s, core::Error e) {
    if (e == core::Error::none || s.interactive) return 0;
    s.lastMessage = s.reader.lastMessage;
    leave_program(s, core::code(e));
    return core::code(e);
}

// The title and comment commands print on the console from row 1, column 1.
void showQuotedText(Session& s, std::string_view text) {
    request_redraw(s.view);
    set_cursor(s.screen, 1, 1);
    console_write(s, text);
    wait_for_enter(s);
}

int cmd_CMP(Session& s, std::string_view) {
    session_compare(s);
    return 0;
}

int cmd_GO(Session& s, std::string_view value) {
    s.view.currentCharacter = s.view.firstCharacter = number(value);
    request_redraw(s.view);
    return 0;
}

int cmd_TI(Session& s, std::string_view) {
    std::string text = "'";
    for (const auto& line : s.matrix.titleLines) text += line;
    text += "'\n";
    showQuotedText(s, text);
    return 0;
}

int cmd_COM(Session& s, std::string_view) {
    std::string text = "COMMENTS / " + std::to_string(s.matrix.commentBlocks.size()) + "\n";
    for (const auto& block : s.matrix.commentBlocks) text += block;
    showQuotedText(s, text);
    return 0;
}

// Tried before the macros and settings, so TI takes TISCRN and TINDENT.
constexpr Command earlyCommands[] = {
  //  key    match  handler
    {"CMP", 2, cmd_CMP},
    {"GO",  2, cmd_GO },
    {"TI",  2, cmd_TI },
    {"COM", 3, cmd_COM},
};

int cmd_COL(Session& s, std::string_view value) {
    set_colour(s, value);
    return 0;
}
int cmd_HENPATH(Session& s, std::string_view value) {
    s.settings.henpath = std::string(value);
    return 0;
}
int cmd_PATHC(Session& s, std::string_view value) {
    s.treeProgramPath = std::string(value);
    return 0;
}
int cmd_HENARGS(Session& s, std::string_view value) {
    s.henargs = std::string(value);
    return 0;
}
// Section bodies typed on a running editor are undone as one step; while
// starting, what they do is part of the matrix as read. Character codes and
// the outgroup are flags and counts only (`whole` false); names and taxon
// groups reach further, and their step keeps the matrix whole.
template <typename Read>
int readSection(Session& s, bool whole, Read read) {
    if (!s.interactive || !s.matrixPresent) return endOnStartError(s, read());
    PendingStep pending = whole ? begin_whole_change(s) : begin_change(s);
    const int result = endOnStartError(s, read());
    commit_change(s, std::move(pending));
    return result;
}

int cmd_CNAMES(Session& s, std::string_view value) {
    return readSection(s, true, [&] { return core::readCnamesEntry(s.reader, s.matrix, value); });
}

// DIALECT and NONADD choose how the next data file is read.
int setReadChoice(Session& s, core::ReadChoice& choice, std::string_view value) {
    if (!core::parseReadChoice(value, choice)) post_status(s, "ON, OFF OR NAME", 1);
    return 0;
}
int cmd_DIALECT(Session& s, std::string_view value) {
    return setReadChoice(s, s.reader.dialectChoice, value);
}
int cmd_NONADD(Session& s, std::string_view value) {
    return setReadChoice(s, s.reader.nonadditiveChoice, value);
}

// Tried after the settings, only for a command with a value.
constexpr Command valueCommands[] = {
  //  key        match  handler
    {"COL",     3, cmd_COL    },
    {"HENPATH", 4, cmd_HENPATH},
    {"PATHC",   4, cmd_PATHC  },
    {"HENARGS", 4, cmd_HENARGS},
    {"CNAMES",  2, cmd_CNAMES },
    {"DIALECT", 4, cmd_DIALECT},
    {"NONADD",  4, cmd_NONADD },
};

int cmd_PINIT(Session& s, std::string_view value) {
    s.settings.pinit = std::string(value);
    return 0;
}
int cmd_PFILE(Session& s, std::string_view value) {
    s.printFile = std::string(value);
    return 0;
}
int cmd_CAPTION(Session& s, std::string_view value) {
    s.caption = std::string(value);
    return 0;
}
int cmd_DIR(Session& s, std::string_view value) {
    run_shell(s, "ls -C " + std::string(value));
    wait_for_enter(s);
    request_redraw(s.view);
    return 0;
}
int cmd_DOS(Session& s, std::string_view value) {
    run_shell(s, std::string(value));
    wait_for_enter(s);
    request_redraw(s.view);
    return 0;
}
// The commands on taxa and characters say so when there is no matrix to
// work on, as in a settings file read before the data file.
bool noMatrix(Session& s, std::string_view command) {
    if (s.matrix.matrixRead && s.matrix.ntax > 0) return false;
    const std::string message = "COMMAND: " + std::string(command) + " NEEDS A MATRIX";
    if (s.interactive)
        post_status(s, message, 1);
    else
        console_write(s, message + "\n");
    return true;
}

int cmd_FILL(Session& s, std::string_view value) {
    if (!noMatrix(s, "FILL")) fill_blanks(s, value);
    return 0;
}
int cmd_XQ(Session& s, std::string_view value) {
    if (!noMatrix(s, "XQ")) weights_by_coding(s, number(value));
    return 0;
}
int cmd_SUBST(Session& s, std::string_view value) {
    if (!noMatrix(s, "SUBST")) substitute(s, value);
    return 0;
}
int cmd_CDEL(Session& s, std::string_view) {
    if (!noMatrix(s, "CDEL")) delete_characters(s);
    return 0;
}
int cmd_TDEL(Session& s, std::string_view) {
    if (!noMatrix(s, "TDEL")) delete_taxa(s);
    return 0;
}
int cmd_UNT(Session& s, std::string_view) {
    if (!noMatrix(s, "UNT")) undelete_taxa(s);
    return 0;
}
int cmd_UNC(Session& s, std::string_view) {
    if (!noMatrix(s, "UNC")) undelete_characters(s);
    return 0;
}
int cmd_ADDT(Session& s, std::string_view value) {
    if (!noMatrix(s, "ADDT")) (void)add_taxa(s, number(value));
    return 0;
}
int cmd_ADDC(Session& s, std::string_view value) {
    if (!noMatrix(s, "ADDC")) add_characters(s, number(value));
    return 0;
}
int cmd_MOP(Session& s, std::string_view) {
    if (!noMatrix(s, "MOP")) mark_uninformative(s);
    return 0;
}
int cmd_DESCRIBE(Session& s, std::string_view value) {
    if (!noMatrix(s, "DESCRIBE")) session_describe(s, value, false);
    return 0;
}
int cmd_LDESCRIBE(Session& s, std::string_view value) {
    if (!noMatrix(s, "LDESCRIBE")) session_describe(s, value, true);
    return 0;
}
int cmd_LOCK(Session& s, std::string_view) {
    s.view.locked = true;
    return 0;
}
int cmd_UNLOCK(Session& s, std::string_view) {
    s.view.locked = false;
    return 0;
}
int cmd_TOP(Session& s, std::string_view value) {
    s.view.gridTop = number(value);
    request_redraw(s.view);
    return 0;
}
int cmd_LAB(Session& s, std::string_view value) {
    s.view.rulerRow = number(value);
    request_redraw(s.view);
    return 0;
}
int cmd_CONDENSE(Session& s, std::string_view) {
    if (!noMatrix(s, "CONDENSE")) session_condense(s, false);
    return 0;
}
int cmd_CX(Session& s, std::string_view) {
    if (!noMatrix(s, "CX")) session_condense(s, true);
    return 0;
}
int cmd_TEMP(Session& s, std::string_view value) {
    s.temporaryDirectory = std::string(value);
    return 0;
}
int cmd_PREFIX(Session& s, std::string_view value) {
    s.prefixChar = number(value);
    return 0;
}
int cmd_SUFFIX(Session& s, std::string_view value) {
    s.suffixChar = number(value);
    return 0;
}
int cmd_SEED(Session& s, std::string_view value) {
    s.seed = number(value);
    return 0;
}
int cmd_TT(Session& s, std::string_view value) {
    request_redraw(s.view);
    return readSection(s, true,
                       [&] { return core::readTaxonCodesText(s.reader, s.matrix, value); });
}
int cmd_CCODE(Session& s, std::string_view value) {
    request_redraw(s.view);
    return readSection(s, false, [&] { return core::readCcodeText(s.reader, s.matrix, value); });
}
int cmd_OUTGROUP(Session& s, std::string_view value) {
    if (!value.empty()) {
        return readSection(s, false,
                           [&] { return core::readOutgroupText(s.reader, s.matrix, value); });
    }
    std::string text = "\n\nOUTGROUPS SET:\n\n";
    for (int t = 0; t < s.matrix.ntax; ++t) {
        if (!s.matrix.outgroup[t]) continue;
        text += std::to_string(t) + "." + s.matrix.taxonNames[t];
        text += t == s.matrix.primeOutgroup ? " PRIME\n" : "\n";
    }
    console_write(s, text);
    wait_for_enter(s);
    request_redraw(s.view);
    return 0;
}
int cmd_DOWNLOAD(Session&, std::string_view) {
    // Soft fonts are registered here but never sent to a printer, so the
    // command does nothing (from a data file it is still refused).
    return 0;
}
int cmd_SAVE(Session& s, std::string_view value) {
    (void)save_matrix(s, std::string(value), formSave);
    return 0;
}
// NEXUS [file]: the matrix as a NEXUS file, to the name given or beside the
// data file under its name ending in ".nex".
int cmd_NEXUS(Session& s, std::string_view value) {
    std::string path(value);
    while (!path.empty() && (path.back() == ' ' || path.back() == ';')) path.pop_back();
    while (!path.empty() && path.front() == ' ') path.erase(0, 1);
    if (path.empty()) {
        path = s.dataFileName;
        const std::size_t slash = path.rfind('/');
        const std::size_t dot = path.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
        if (path.empty()) {
            post_status(s, "NEXUS: NO FILE NAME", 1);
            return 0;
        }
        path += ".nex";
    }
    (void)save_matrix(s, path, formSave, true);
    return 0;
}
int cmd_CLSAVE(Session& s, std::string_view value) {
    core::SettingsWriteHooks hooks;
    hooks.askOverwrite = [&s](std::string_view question) {
        const int key = ask_key(s, 10, 10, std::string(question) + ":");
        return key == 'y' || key == 'Y';
    };
    hooks.showMessage = [&s](std::string_view message) { post_status(s, message); };
    hooks.beep = [&s] { sound_beep(s, 1); };
    (void)core::writeSettings(s.settings, core::Flavour::editor, value, s.dataFileName, hooks);
    return 0;
}
int cmd_UNKNOWN(Session& s, std::string_view value) {
    if (!value.empty()) s.unknownSymbol = value.front();
    return 0;
}
int cmd_NONHOM(Session& s, std::string_view value) {
    if (!value.empty()) s.uncertainSymbol = value.front();
    return 0;
}
int cmd_POLY(Session& s, std::string_view value) {
    if (!value.empty()) s.polymorphicSymbol = value.front();
    return 0;
}
int cmd_INTER(Session& s, std::string_view value) {
    s.inter = number(value);
    return 0;
}
int cmd_GAP(Session& s, std::string_view value) {
    s.gap = number(value);
    return 0;
}
int cmd_READ(Session& s, std::string_view value) {
    // With a matrix held, READ takes only codes, outgroup and names into it:
    // an edit to undo. Without one it reads a new matrix.
    const bool held = s.interactive && s.matrixPresent;
    PendingStep pending = held ? begin_whole_change(s) : PendingStep{};
    const core::ReadOutcome outcome = core::readDataFile(s.reader, s.matrix, std::string(value));
    // A file cut short or rewritten while it was read takes nothing away.
    if (held && outcome.error == core::Error::fileChangedWhileRead && pending.step.wholeBefore) {
        s.matrix = std::move(*pending.step.wholeBefore);
        request_redraw(s.view);
        return 0;
    }
    if (held && !s.ending) commit_change(s, std::move(pending));
    if (!held && s.matrix.matrixRead) forget_edits(s);
    if (outcome.nonData) {
        console_write(s, outcome.nonDataMessage);
        s.leavingMessage = outcome.nonDataMessage;
        leave_program(s, 3);
        s.farewell = false;
        return 3;
    }
    if (s.matrix.matrixRead) s.matrixPresent = true;
    request_redraw(s.view);
    return 0;
}
int cmd_SS(Session& s, std::string_view value) {
    session_run_hennig(s, value);
    return 0;
}
int cmd_ARBRIX(Session& s, std::string_view value) {
    set_cursor(s.screen, 1, 1);
    session_run_tree_program(s, value);
    return 0;
}
int cmd_QUIT(Session& s, std::string_view) {
    s.lastMessage = "USER EXIT";
    leave_program(s, 0);
    return -1;
}
int cmd_TORVEK(Session& s, std::string_view) {
    s.lastMessage = "TORVEK SAYS: I'LL BE BACK";
    leave_program(s, 0);
    return -1;
}

// Tried in this order; the first row whose first matchLength characters
// equal the key's wins, so never sort it. Rows of commands still to come
// take their places between these.
constexpr Command commandTable[] = {
  //  key         match  handler
    {"PINIT",      8,  cmd_PINIT    }, // compared in full
    {"PRINT-INIT", 11, cmd_PINIT    }, // as the settings writer spells it
    {"PFILE",      6,  cmd_PFILE    },
    {"CAPTION",    3,  cmd_CAPTION  },
    {"DIR",        3,  cmd_DIR      },
    {"DOS",        3,  cmd_DOS      },
    {"MAC",        3,  cmd_MAC      },
    {"KEY",        3,  cmd_KEY      },
    {"DESCRIBE",   4,  cmd_DESCRIBE },
    {"LDESCRIBE",  4,  cmd_LDESCRIBE},
    {"FILL",       4,  cmd_FILL     },
    {"SPIN",       4,  cmd_SPIN     },
    {"LOCK",       4,  cmd_LOCK     },
    {"UNLOCK",     4,  cmd_UNLOCK   },
    {"TOP",        3,  cmd_TOP      },
    {"XQ",         2,  cmd_XQ       },
    {"LAB",        3,  cmd_LAB      },
    {"SPARSE",     4,  cmd_SPARSE   },
    {"SUBST",      4,  cmd_SUBST    },
    {"JOCK",       4,  cmd_JOCK     },
    {"CDEL",       4,  cmd_CDEL     },
    {"TDEL",       4,  cmd_TDEL     },
    {"UNT",        4,  cmd_UNT      },
    {"UNC",        4,  cmd_UNC      },
    {"ADDT",       4,  cmd_ADDT     },
    {"ADDC",       4,  cmd_ADDC     },
    {"MOP",        3,  cmd_MOP      },
    {"CONDENSE",   4,  cmd_CONDENSE },
    {"CX",         2,  cmd_CX       },
    {"VIEW",       4,  cmd_VIEW     },
    {"TEMP",       4,  cmd_TEMP     },
    {"COLOR",      3,  cmd_COLOR    },
    {"PREFIX",     4,  cmd_PREFIX   },
    {"SUFFIX",     4,  cmd_SUFFIX   },
    {"SEED",       4,  cmd_SEED     },
    {"TT",         2,  cmd_TT       },
    {"CCODE",      2,  cmd_CCODE    },
    {"OUTGROUP",   2,  cmd_OUTGROUP },
    {"DOWNLOAD",   5,  cmd_DOWNLOAD },
    {"SAVE",       4,  cmd_SAVE     },
    {"NEXUS",      5,  cmd_NEXUS    },
    {"CLSAVE",     4,  cmd_CLSAVE   },
    {"REGFONT",    4,  cmd_REGFONT  },
    {"UNKNOWN",    3,  cmd_UNKNOWN  },
    {"NONHOM",     4,  cmd_NONHOM   },
    {"POLY",       4,  cmd_POLY     },
    {"INTER",      3,  cmd_INTER    },
    {"GAP",        3,  cmd_GAP      },
    {"READ",       4,  cmd_READ     },
    {"SS",         2,  cmd_SS       },
    {"ARBRIX",     2,  cmd_ARBRIX   },
    {"QUIT",       4,  cmd_QUIT     },
    {"TORVEK",     4,  cmd_TORVEK   },
};

// Every row of the three tables is placed on one side for data files, and
// nothing else is.
static_assert(core::placesEveryRow(dataFileTrust, earlyCommands) &&
                  core::placesEveryRow(dataFileTrust, valueCommands) &&
                  core::placesEveryRow(dataFileTrust, commandTable) &&
                  std::size(dataFileTrust) ==
                      std::size(earlyCommands) + std::size(valueCommands) + std::size(commandTable),
              "a command of the tables has no entry in dataFileTrust");

// A row found for the key runs unless a data file sent a command it may not run.
int runRow(Session& s, const Command& row, std::string_view value) {
    if (core::trustOf(dataFileTrust, row.key) == core::FromDataFile::refused &&
        refusedFromDataFile(s, row.key))
        return 0;
    return row.run(s, value);
}

template <std::size_t N>
const Command* findCommand(const Command (&table)[N], std::string_view key) {
    for (const auto& row : table)
        if (core::keyMatches(key, row.key, row.matchLength)) return &row;
    return nullptr;
}

int runMacro(Session& s, const std::string& key, bool& ran) {
    ran = false;
    for (auto it = s.macros.rbegin(); it != s.macros.rend(); ++it) {
        if (it->name != key || it->running) continue;
        if (!std::ifstream(it->file)) continue;
        ran = true;
        const std::string file = it->file;
        const std::size_t index = static_cast<std::size_t>(s.macros.rend() - it - 1);
        s.macros[index].running = true;
        core::SettingsParse parse;
        {
            // A macro a data file defined could take the name of a command
            // the user types and start the shell on the data file's behalf.
            const core::DataFileScope scope(s.trust, s.macros[index].definedByDataFile);
            parse = core::parseSettingsFile(file, command_hooks(s));
        }
        s.macros[index].running = false;
        return s.ending ? parse.result : 0;
    }
    return 0;
}

// The colour role CCOM shares its first three letters with CCODE, and CDEF
// with CDEL, so the setting step would take every CCODE with a value and
// every CDEL of a settings file (where a bare key reads with the value "0");
// a key that reads "CCOD" or "CDEL" is the command and goes past the settings.
bool shadowedBySetting(std::string_view key) {
    return key.starts_with("CCOD") || key.starts_with("CDEL");
}

int notUnderstood(Session& s, std::string_view key) {
    const std::string message = "COMMAND: " + std::string(key) + " NOT UNDERSTOOD";
    if (!s.interactive) {
        s.lastMessage = message;
        leave_program(s, 10);
        return 10;
    }
    post_status(s, message, 1);
    return 0;
}

}  // namespace

void show_refusal(Session& s, const std::string& message) {
    if (s.interactive)
        post_status(s, message, 1);
    else
        console_write(s, message + "\n");
}

bool refusedFromDataFile(Session& s, std::string_view command) {
    if (!core::fromDataFile(s.trust)) return false;
    show_refusal(s, core::refusalMessage(command));
    return true;
}

int interpret(Session& s, std::string_view rawKey, std::string_view rawValue) {
    if (s.ending) return s.exitCode == 0 ? -1 : s.exitCode;
    core::PreparedCommand prepared;
    if (!core::prepareCommand(rawKey, rawValue, prepared)) return core::emptyKeyResult;
    const std::string& key = prepared.key;
    const std::string_view value = prepared.value;

    if (const Command* row = findCommand(earlyCommands, key)) return runRow(s, *row, value);
    bool ran = false;
    const int macroResult = runMacro(s, key, ran);
    if (ran) return macroResult;
    if (!value.empty() && !shadowedBySetting(key)) {
        if (core::applySetting(s.settings, core::Flavour::editor, key, value)) {
            sync_colours(s);
            request_redraw(s.view);
            return 0;
        }
        if (const Command* row = findCommand(valueCommands, key)) return runRow(s, *row, value);
    }
    if (const Command* row = findCommand(commandTable, key)) return runRow(s, *row, value);
    return notUnderstood(s, key);
}

core::CommandHooks command_hooks(Session& s) {
    core::CommandHooks hooks;
    hooks.dispatch = [&s](std::string_view key, std::string_view value) {
        const int result = interpret(s, key, value);
        return s.ending ? (result == 0 ? -1 : result)
                        : (result == core::emptyKeyResult ? 0 : result);
    };
    hooks.cnamesEntry = [&s](std::string_view entry) {
        (void)endOnStartError(s, core::readCnamesEntry(s.reader, s.matrix, entry));
    };
    hooks.showAndWaitEnter = [&s](std::string_view text) {
        post_status(s, text);
        wait_for_enter(s);
        s.statusMessage.clear();  // seen and answered
    };
    hooks.console = [&s](std::string_view text) { console_write(s, text); };
    return hooks;
}

bool command_takes_key(std::string_view key) {
    return findCommand(earlyCommands, key) != nullptr ||
           findCommand(valueCommands, key) != nullptr ||
           findCommand(commandTable, key) != nullptr ||
           core::settingTakesKey(core::Flavour::editor, key);
}

std::vector<std::string_view> command_names() {
    std::vector<std::string_view> names;
    for (const auto& row : earlyCommands) names.push_back(row.key);
    for (const auto& row : valueCommands) names.push_back(row.key);
    for (const auto& row : commandTable) names.push_back(row.key);
    return names;
}

bool run_settings_file(Session& s, const std::string& path) {
    return core::parseSettingsFile(path, command_hooks(s)).opened;
}

std::string_view typed_command_value(std::string_view line) {
    const std::size_t at = line.find_first_of(" =[]+/");
    return at == std::string_view::npos ? std::string_view{} : line.substr(at);
}

}  // namespace nuxa
