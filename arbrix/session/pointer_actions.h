#pragma once
// The pointer modes, the mode line, the typed command line and what a
// button does on a node (pointer_actions.cpp).

#include "arbrix/session/session.h"

namespace arbrix {

// The pointer modes and the mode line.
void toggleMode(Session& s, PointerMode mode);
void drawModeLine(Session& s);
// Reads one typed line and runs it; -1 when the program is to end.
int runCommandLine(Session& s);

// The node under the pointer by the magnet's rule, the box snapping to it;
// -1 when none is in reach.
int pickNodeUnderPointer(Session& s);
// What a button (kind 1 or 2, or the driver's button word) or the "+" key
// (kind 4) does at a screen position: on a node within SLOP, by the pointer
// mode; below the drawing, on the mode word there.
void pointerAction(Session& s, int x, int y, int kind);
// The pointer's centre as a screen position, where Ins, Del and "+" act.
void pointerActionAtPointer(Session& s, int kind);

}  // namespace arbrix
