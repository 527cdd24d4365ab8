#pragma once
// The handlers of the tree screen's key table and of the extended keys;
// each returns non-zero to end the program.

#include <string_view>

#include "arbrix/session/session.h"

namespace arbrix {

// keys_edit.cpp: the tree edits and the picks.
int key_swapChildren(Session& s);     // Ctrl-E
int key_adoptAtMissing(Session& s);   // Ctrl-F
int key_clearPicks(Session& s);       // Ctrl-K
int key_optimiseHigh(Session& s);     // Ctrl-O
int key_optimiseLow(Session& s);      // o
int key_rotate(Session& s);           // Ctrl-R
int key_collapse(Session& s);         // c
int key_move(Session& s);             // m
int key_unroot(Session& s);           // u
int key_pickSource(Session& s);       // s
int key_pickDestination(Session& s);  // d
int key_select(Session& s);           // (
int key_deselect(Session& s);         // )
int key_pointerCurrent(Session& s);   // +

// The move of sourceNode onto destinationNode's branch, prompting for
// whichever is unset; false, with the bell, when refused.
bool moveWithPrompts(Session& s);
// Shows node numbers for a prompt that asks for one.
void showNumbersForPrompt(Session& s);
// A typed node number: "c" is the current node, empty is none (-1).
int nodeAnswer(Session& s, std::string_view answer);

// keys_display.cpp: the display switches and the current character.
int key_annotation(Session& s);      // Ctrl-V
int key_settingsScreen(Session& s);  // Esc, ?, p
int key_weight(Session& s);          // /
int key_slanted(Session& s);         // <
int key_straight(Session& s);        // |
int key_activate(Session& s);        // [
int key_deactivate(Session& s);      // ]
int key_numbers(Session& s);         // a
int key_resetLayout(Session& s);     // r

// commands_analysis.cpp: the analyses beside the program's own figures.
int key_exactLengths(Session& s);  // e
int key_tryPlaces(Session& s);     // t
int key_legend(Session& s);        // l
int key_undo(Session& s);          // Ctrl-Z
int key_redo(Session& s);          // Ctrl-Y
// commands_search.cpp: the tree search.
int key_search(Session& s);  // f

// commands_support.cpp: the support labels at the nodes.
int key_support(Session& s);  // b

// keys_extended.cpp: the second byte of an extended key.
int handleExtendedKey(Session& s);

// The free-text editor of the annotation mode, run by the redraw.
void annotateScreen(Session& s);

}  // namespace arbrix
