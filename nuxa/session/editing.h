#pragma once
// The editor's operations on whole taxa and characters as the menus, keys
// and commands reach them: each asks what it needs, records its change for
// undo, and has the grid redrawn.

#include <string_view>

#include "nuxa/edit/undo.h"
#include "nuxa/session/session.h"

namespace nuxa {

// A change to the matrix made by code of its own: begin before touching
// the matrix, commit after; the step is undone as one. The whole form keeps
// the whole matrix, for changes that reach beyond flags, cells, names and
// characters. Commit also has the grid redrawn.
PendingStep begin_change(const Session& s);
PendingStep begin_whole_change(const Session& s);
void commit_change(Session& s, PendingStep&& pending);

// A new matrix was read or made: no undo steps, no remembered deletions.
void forget_edits(Session& s);
// The matrix differs from the data file as last saved or read.
bool has_unsaved_edits(const Session& s);

// Keys of the grid and the Alt keys.
void store_cell(Session& s, char cell);                        // typing over the current cell
void set_weight(Session& s, int character, int weight);        // "/"
void select_all(Session& s, bool selected);                    // Ctrl+A, Ctrl+K
void toggle_selection(Session& s, bool character, int index);  // "s", the right button
void set_current_activation(Session& s, bool deactivated);     // Alt+[, Alt+]
void set_current_additivity(Session& s, bool nonadditive);     // Alt+-, Alt+=
void edit_key(Session& s);                                     // Alt+E
void undo_change(Session& s);                                  // Ctrl+Z
void redo_change(Session& s);                                  // Ctrl+Y

// Menus.
void taxon_menu(Session& s, int item);
void variable_menu(Session& s, int item);
void options_menu(Session& s, int option);

// The operations, also the commands' handlers. add_taxa prompts for each
// new taxon's name and returns how many were added: the new taxa are the
// last that many of the matrix, with blank cells, recorded as one undo step.
int add_taxa(Session& s, int n);
void add_characters(Session& s, int n);
void delete_taxa(Session& s);
void undelete_taxa(Session& s);
void delete_characters(Session& s);
void undelete_characters(Session& s);
void weights_by_coding(Session& s, int n);
void mark_uninformative(Session& s);
void substitute(Session& s, std::string_view text);
void fill_blanks(Session& s, std::string_view text);

// The undo keys as the help texts name them.
inline constexpr std::string_view undoKeysHelp =
    "Ctrl-Z undoes the last change to the matrix, Ctrl-Y redoes it";

}  // namespace nuxa
