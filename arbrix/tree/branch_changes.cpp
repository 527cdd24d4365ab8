/*
 * Sorts a change on a branch as forward or reversal, plain or homoplastic, by two separate rules:
 * one asks shared predicates that see the HOM setting, the other compares states and step counts
 * directly.
 */
#include "arbrix/tree/branch_changes.h"

namespace arbrix {

ChangeKind hashmarkKind(const core::DataMatrix& m, const CharacterFit& f, int hom, int node,
                        int parent, int c) {
    const bool reversal = isReversal(m.nodeStates, m.characters[c], node, parent, c);
    const bool homoplastic = isHomoplastic(m.nodeStates, f, hom, node, c);
    if (reversal) return homoplastic ? ChangeKind::reversalHomoplastic : ChangeKind::reversal;
    return homoplastic ? ChangeKind::forwardHomoplastic : ChangeKind::forward;
}

ChangeKind listedChangeKind(const core::DataMatrix& m, const CharacterFit& f, int node, int parent,
                            int c) {
    // Sets are judged by their lowest states alone: from a parent {0,2} to a node {1}, 1 is not
    // below 0, so the change is forward.
    const bool reversal =
        core::lowestState(m.nodeStates.at(node, c)) < core::lowestState(m.nodeStates.at(parent, c));
    const bool homoplastic = f.steps[c] > f.minimumSteps[c];
    if (reversal) return homoplastic ? ChangeKind::reversalHomoplastic : ChangeKind::reversal;
    return homoplastic ? ChangeKind::forwardHomoplastic : ChangeKind::forward;
}

}  // namespace arbrix
