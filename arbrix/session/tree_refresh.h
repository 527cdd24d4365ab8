#pragma once
// What follows a change of the tree: the layout, the optimisation and the
// rows placed afresh.

#include "arbrix/session/session.h"

namespace arbrix {

// After a change of the tree's shape: laid out, optimised and placed afresh,
// the highlight back on the root.
void takeNewShape(Session& s);
// Rows placed again after a change of the child order or of the states.
void placeRowsAgain(Session& s);

}  // namespace arbrix
