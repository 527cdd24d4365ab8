#include "arbrix/session/tree_refresh.h"

#include <vector>

#include "arbrix/display/layout.h"

namespace arbrix {

void takeNewShape(Session& s) {
    // The optimisation counts the changes of every branch as it goes; the
    // rows are placed with those counts, right after.
    layoutTree(s.model, s.matrix, s.settings.balance != 0);
    const std::vector<int> counts = branchChangeCounts(s.model, s.matrix);
    resetLayout(s.display.layout, s.model.tree, s.matrix, s.display.geometry.rowHeight,
                s.display.view.rowOffset, &counts);
    s.display.currentNode = s.model.tree.root;
    s.display.fullRedraw = true;
}

void placeRowsAgain(Session& s) {
    Scene scene = sceneOf(s);
    placeRows(s.display, scene);
}

}  // namespace arbrix
