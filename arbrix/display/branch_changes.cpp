/*
 * Sorts a character change on a branch into one of four kinds and turns that kind into a colour
 * number from the settings. Both classifiers ask whether the change is a reversal and whether it
 * is homoplastic, but they test this differently, so they can disagree about the same change.
 */
#include "arbrix/display/branch_changes.h"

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
    // Only the lowest state of each set counts: a node with states 1 and 2 below a parent with
    // state 1 is no reversal, since 1 is not below 1.
    const bool reversal =
        core::lowestState(m.nodeStates.at(node, c)) < core::lowestState(m.nodeStates.at(parent, c));
    const bool homoplastic = f.steps[c] > f.minimumSteps[c];
    if (reversal) return homoplastic ? ChangeKind::reversalHomoplastic : ChangeKind::reversal;
    return homoplastic ? ChangeKind::forwardHomoplastic : ChangeKind::forward;
}

int changeColour(ChangeKind k, const core::Settings& s) {
    switch (k) {
        case ChangeKind::forward:
            return s.cfor;
        case ChangeKind::forwardHomoplastic:
            return s.cfh;
        case ChangeKind::reversal:
            return s.crev;
        case ChangeKind::reversalHomoplastic:
            return s.crh;
    }
    return s.cfor;
}

}  // namespace arbrix
