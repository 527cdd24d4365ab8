#include "nuxa/session/commands.h"

#include <fstream>

#include "core/session/shared_commands.h"
#include "core/settings.h"
#include "core/settings_writer.h"
#include "nuxa/edit/matrix_writer.h"
#include "nuxa/session/colours.h"
#include "nuxa/session/data_file_trust.h"
#include "nuxa/session/editing.h"
#include "nuxa/session/reports_and_submission.h"
#include "nuxa/session/saving.h"
#include "nuxa/session/session_io.h"
#include "nuxa/session/utility_commands.h"

namespace nuxa {

namespace {

using CommandFn = int (*)(Session& s, std::string_view value);

// When a row is tried, against the macros and the settings.
enum class Tried {
    first,    // before the macros and the settings: TI takes TISCRN and TINDENT
    inOrder,  // after them, in the table's order
};

struct Command {
    std::string_view key;  // as users type it
    int matchLength;       // leading characters compared
    bool needsValue;       // tried only when the command has a value
    Tried tried;
    // A key spelled this far is the command, not the setting that shares its
    // first letters; 0 where none does.
    int pastSetting;
    CommandFn run;
};

void post_with_bell(Session& s, std::string_view message) {
    post_status(s, message, 1);
}

// The handlers both programs' tables share (core/session/shared_commands.h).
using Shared = core::SharedCommands<Session, leave_program, post_with_bell>;
constexpr CommandFn cmd_HENPATH = Shared::setSetting<&core::Settings::henpath>;
constexpr CommandFn cmd_PINIT = Shared::setSetting<&core::Settings::pinit>;
constexpr CommandFn cmd_PATHC = Shared::setText<&Session::treeProgramPath>;
constexpr CommandFn cmd_HENARGS = Shared::setText<&Session::henargs>;
constexpr CommandFn cmd_PFILE = Shared::setText<&Session::printFile>;
constexpr CommandFn cmd_CAPTION = Shared::setText<&Session::caption>;
constexpr CommandFn cmd_TEMP = Shared::setText<&Session::temporaryDirectory>;
constexpr CommandFn cmd_DIALECT = Shared::setReadChoice<&core::Reader::dialectChoice>;
constexpr CommandFn cmd_NONADD = Shared::setReadChoice<&core::Reader::nonadditiveChoice>;
constexpr CommandFn cmd_QUIT = Shared::cmd_QUIT;
constexpr CommandFn cmd_TORVEK = Shared::cmd_TORVEK;

int number(std::string_view value) {
    return core::leadingInteger(value);
}

// A reading error while starting ends the program with its number, the
// reader's message in the farewell; once running the reader has shown it.
int end_on_start_error(Session& s, core::Error e) {
    if (e == core::Error::none || s.interactive) return 0;
    s.lastMessage = s.reader.lastMessage;
    leave_program(s, core::code(e));
    return core::code(e);
}

// The title and comment commands print on the console from row 1, column 1.
void show_quoted_text(Session& s, std::string_view text) {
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
    show_quoted_text(s, text);
    return 0;
}

int cmd_COM(Session& s, std::string_view) {
    std::string text = "COMMENTS / " + std::to_string(s.matrix.commentBlocks.size()) + "\n";
    for (const auto& block : s.matrix.commentBlocks) text += block;
    show_quoted_text(s, text);
    return 0;
}

int cmd_COL(Session& s, std::string_view value) {
    set_colour(s, value);
    return 0;
}
// Section bodies typed on a running editor are undone as one step; while
// starting, what they do is part of the matrix as read. Character codes and
// the outgroup are flags and counts only (`whole` false); names and taxon
// groups reach further, and their step keeps the matrix whole.
template <typename Read>
int read_section(Session& s, bool whole, Read read) {
    if (!s.interactive || !s.matrixPresent) return end_on_start_error(s, read());
    PendingStep pending = whole ? begin_whole_change(s) : begin_change(s);
    const int result = end_on_start_error(s, read());
    commit_change(s, std::move(pending));
    return result;
}

int cmd_CNAMES(Session& s, std::string_view value) {
    return read_section(s, true, [&] { return core::readCnamesEntry(s.reader, s.matrix, value); });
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
bool no_matrix(Session& s, std::string_view command) {
    if (s.matrix.matrixRead && s.matrix.ntax > 0) return false;
    const std::string message = "COMMAND: " + std::string(command) + " NEEDS A MATRIX";
    if (s.interactive)
        post_status(s, message, 1);
    else
        console_write(s, message + "\n");
    return true;
}

int cmd_FILL(Session& s, std::string_view value) {
    if (!no_matrix(s, "FILL")) fill_blanks(s, value);
    return 0;
}
int cmd_XQ(Session& s, std::string_view value) {
    if (!no_matrix(s, "XQ")) weights_by_coding(s, number(value));
    return 0;
}
int cmd_SUBST(Session& s, std::string_view value) {
    if (!no_matrix(s, "SUBST")) substitute(s, value);
    return 0;
}
int cmd_CDEL(Session& s, std::string_view) {
    if (!no_matrix(s, "CDEL")) delete_characters(s);
    return 0;
}
int cmd_TDEL(Session& s, std::string_view) {
    if (!no_matrix(s, "TDEL")) delete_taxa(s);
    return 0;
}
int cmd_UNT(Session& s, std::string_view) {
    if (!no_matrix(s, "UNT")) undelete_taxa(s);
    return 0;
}
int cmd_UNC(Session& s, std::string_view) {
    if (!no_matrix(s, "UNC")) undelete_characters(s);
    return 0;
}
int cmd_ADDT(Session& s, std::string_view value) {
    if (!no_matrix(s, "ADDT")) (void)add_taxa(s, number(value));
    return 0;
}
int cmd_ADDC(Session& s, std::string_view value) {
    if (!no_matrix(s, "ADDC")) add_characters(s, number(value));
    return 0;
}
int cmd_MOP(Session& s, std::string_view) {
    if (!no_matrix(s, "MOP")) mark_uninformative(s);
    return 0;
}
int cmd_DESCRIBE(Session& s, std::string_view value) {
    if (!no_matrix(s, "DESCRIBE")) session_describe(s, value, false);
    return 0;
}
int cmd_LDESCRIBE(Session& s, std::string_view value) {
    if (!no_matrix(s, "LDESCRIBE")) session_describe(s, value, true);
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
    if (!no_matrix(s, "CONDENSE")) session_condense(s, false);
    return 0;
}
int cmd_CX(Session& s, std::string_view) {
    if (!no_matrix(s, "CX")) session_condense(s, true);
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
    return read_section(s, true,
                        [&] { return core::readTaxonCodesText(s.reader, s.matrix, value); });
}
int cmd_CCODE(Session& s, std::string_view value) {
    request_redraw(s.view);
    return read_section(s, false, [&] { return core::readCcodeText(s.reader, s.matrix, value); });
}
int cmd_OUTGROUP(Session& s, std::string_view value) {
    if (!value.empty()) {
        return read_section(s, false,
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
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            path.erase(dot);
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
    // The reader says nothing of a file it cannot open: the line typed must.
    if (outcome.error == core::Error::fileNotFound && s.interactive)
        post_status(s,
                    s.reader.lastLocation.empty() ? "FILE " + std::string(value) + " NOT FOUND"
                                                  : s.reader.lastLocation,
                    1);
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

// Tried in this order; the first row whose first matchLength characters
// equal the key's wins, so never sort it. The rows tried first are tried
// again in their places, where they find what they found before: nothing.
// The settings CCOM and CDEF share their first three letters with CCODE and
// CDEL, so they would take every CCODE with a value and every CDEL of a
// settings file (where a bare key reads with the value "0"); a key spelled
// as far as pastSetting goes by the settings to its row. Rows of commands
// still to come take their places between these.
constexpr Command commandTable[] = {
  //  key         match value  tried         past handler
    {"CMP",        2,  false, Tried::first,   0, cmd_CMP      },
    {"GO",         2,  false, Tried::first,   0, cmd_GO       },
    {"TI",         2,  false, Tried::first,   0, cmd_TI       },
    {"COM",        3,  false, Tried::first,   0, cmd_COM      },
    {"COL",        3,  true,  Tried::inOrder, 0, cmd_COL      },
    {"HENPATH",    4,  true,  Tried::inOrder, 0, cmd_HENPATH  },
    {"PATHC",      4,  true,  Tried::inOrder, 0, cmd_PATHC    },
    {"HENARGS",    4,  true,  Tried::inOrder, 0, cmd_HENARGS  },
    {"CNAMES",     2,  true,  Tried::inOrder, 0, cmd_CNAMES   },
    {"DIALECT",    4,  true,  Tried::inOrder, 0, cmd_DIALECT  },
    {"NONADD",     4,  true,  Tried::inOrder, 0, cmd_NONADD   },
    {"PINIT",      8,  false, Tried::inOrder, 0, cmd_PINIT    }, // compared in full
    {"PRINT-INIT", 11, false, Tried::inOrder, 0, cmd_PINIT    }, // as the settings writer spells it
    {"PFILE",      6,  false, Tried::inOrder, 0, cmd_PFILE    },
    {"CAPTION",    3,  false, Tried::inOrder, 0, cmd_CAPTION  },
    {"DIR",        3,  false, Tried::inOrder, 0, cmd_DIR      },
    {"DOS",        3,  false, Tried::inOrder, 0, cmd_DOS      },
    {"MAC",        3,  false, Tried::inOrder, 0, cmd_MAC      },
    {"KEY",        3,  false, Tried::inOrder, 0, cmd_KEY      },
    {"DESCRIBE",   4,  false, Tried::inOrder, 0, cmd_DESCRIBE },
    {"LDESCRIBE",  4,  false, Tried::inOrder, 0, cmd_LDESCRIBE},
    {"FILL",       4,  false, Tried::inOrder, 0, cmd_FILL     },
    {"SPIN",       4,  false, Tried::inOrder, 0, cmd_SPIN     },
    {"LOCK",       4,  false, Tried::inOrder, 0, cmd_LOCK     },
    {"UNLOCK",     4,  false, Tried::inOrder, 0, cmd_UNLOCK   },
    {"TOP",        3,  false, Tried::inOrder, 0, cmd_TOP      },
    {"XQ",         2,  false, Tried::inOrder, 0, cmd_XQ       },
    {"LAB",        3,  false, Tried::inOrder, 0, cmd_LAB      },
    {"SPARSE",     4,  false, Tried::inOrder, 0, cmd_SPARSE   },
    {"SUBST",      4,  false, Tried::inOrder, 0, cmd_SUBST    },
    {"JOCK",       4,  false, Tried::inOrder, 0, cmd_JOCK     },
    {"CDEL",       4,  false, Tried::inOrder, 4, cmd_CDEL     },
    {"TDEL",       4,  false, Tried::inOrder, 0, cmd_TDEL     },
    {"UNT",        4,  false, Tried::inOrder, 0, cmd_UNT      },
    {"UNC",        4,  false, Tried::inOrder, 0, cmd_UNC      },
    {"ADDT",       4,  false, Tried::inOrder, 0, cmd_ADDT     },
    {"ADDC",       4,  false, Tried::inOrder, 0, cmd_ADDC     },
    {"MOP",        3,  false, Tried::inOrder, 0, cmd_MOP      },
    {"CONDENSE",   4,  false, Tried::inOrder, 0, cmd_CONDENSE },
    {"CX",         2,  false, Tried::inOrder, 0, cmd_CX       },
    {"VIEW",       4,  false, Tried::inOrder, 0, cmd_VIEW     },
    {"TEMP",       4,  false, Tried::inOrder, 0, cmd_TEMP     },
    {"COLOR",      3,  false, Tried::inOrder, 0, cmd_COLOR    },
    {"PREFIX",     4,  false, Tried::inOrder, 0, cmd_PREFIX   },
    {"SUFFIX",     4,  false, Tried::inOrder, 0, cmd_SUFFIX   },
    {"SEED",       4,  false, Tried::inOrder, 0, cmd_SEED     },
    {"TT",         2,  false, Tried::inOrder, 0, cmd_TT       },
    {"CCODE",      2,  false, Tried::inOrder, 4, cmd_CCODE    },
    {"OUTGROUP",   2,  false, Tried::inOrder, 0, cmd_OUTGROUP },
    {"DOWNLOAD",   5,  false, Tried::inOrder, 0, cmd_DOWNLOAD },
    {"SAVE",       4,  false, Tried::inOrder, 0, cmd_SAVE     },
    {"NEXUS",      5,  false, Tried::inOrder, 0, cmd_NEXUS    },
    {"CLSAVE",     4,  false, Tried::inOrder, 0, cmd_CLSAVE   },
    {"REGFONT",    4,  false, Tried::inOrder, 0, cmd_REGFONT  },
    {"UNKNOWN",    3,  false, Tried::inOrder, 0, cmd_UNKNOWN  },
    {"NONHOM",     4,  false, Tried::inOrder, 0, cmd_NONHOM   },
    {"POLY",       4,  false, Tried::inOrder, 0, cmd_POLY     },
    {"INTER",      3,  false, Tried::inOrder, 0, cmd_INTER    },
    {"GAP",        3,  false, Tried::inOrder, 0, cmd_GAP      },
    {"READ",       4,  false, Tried::inOrder, 0, cmd_READ     },
    {"SS",         2,  false, Tried::inOrder, 0, cmd_SS       },
    {"ARBRIX",     2,  false, Tried::inOrder, 0, cmd_ARBRIX   },
    {"QUIT",       4,  false, Tried::inOrder, 0, cmd_QUIT     },
    {"TORVEK",     4,  false, Tried::inOrder, 0, cmd_TORVEK   },
};

// Every row is placed on one side for data files, and nothing else is.
static_assert(core::placesEveryRow(dataFileTrust, commandTable) &&
                  std::size(dataFileTrust) == std::size(commandTable),
              "a command of the table has no entry in dataFileTrust");

// A row found for the key runs unless a data file sent a command it may not run.
int run_row(Session& s, const Command& row, std::string_view value) {
    if (core::trustOf(dataFileTrust, row.key) == core::FromDataFile::refused &&
        refused_from_data_file(s, row.key))
        return 0;
    return row.run(s, value);
}

// The row that runs the key: the first in the table's order that matches
// it, passing over the rows that need a value when there is none; with
// `firstOnly`, only among the rows tried first.
const Command* find_command(std::string_view key, bool hasValue, bool firstOnly) {
    for (const Command& row : commandTable) {
        if (firstOnly && row.tried != Tried::first) continue;
        if (row.needsValue && !hasValue) continue;
        if (core::keyMatches(key, row.key, row.matchLength)) return &row;
    }
    return nullptr;
}

int run_macro(Session& s, const std::string& key, bool& ran) {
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

// True when a row's pastSetting takes the key by the settings.
bool spelled_past_setting(std::string_view key) {
    for (const Command& row : commandTable)
        if (row.pastSetting > 0 && core::keyMatches(key, row.key, row.pastSetting)) return true;
    return false;
}

int not_understood(Session& s, std::string_view key) {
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

bool refused_from_data_file(Session& s, std::string_view command) {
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

    const bool hasValue = !value.empty();
    if (const Command* row = find_command(key, hasValue, true)) return run_row(s, *row, value);
    bool ran = false;
    const int macroResult = run_macro(s, key, ran);
    if (ran) return macroResult;
    if (hasValue && !spelled_past_setting(key) &&
        core::applySetting(s.settings, core::Flavour::editor, key, value)) {
        sync_colours(s);
        request_redraw(s.view);
        return 0;
    }
    if (const Command* row = find_command(key, hasValue, false)) return run_row(s, *row, value);
    return not_understood(s, key);
}

core::CommandHooks command_hooks(Session& s) {
    core::CommandHooks hooks;
    hooks.dispatch = [&s](std::string_view key, std::string_view value) {
        const int result = interpret(s, key, value);
        return s.ending ? (result == 0 ? -1 : result)
                        : (result == core::emptyKeyResult ? 0 : result);
    };
    hooks.cnamesEntry = [&s](std::string_view entry) {
        (void)end_on_start_error(s, core::readCnamesEntry(s.reader, s.matrix, entry));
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
    return find_command(key, true, false) != nullptr ||
           core::settingTakesKey(core::Flavour::editor, key);
}

std::vector<std::string_view> command_names() {
    std::vector<std::string_view> names;
    for (const Command& row : commandTable) names.push_back(row.key);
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
