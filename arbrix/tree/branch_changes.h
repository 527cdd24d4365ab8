#pragma once
// What a character change on a branch is.

#include "arbrix/tree/optimise.h"
#include "core/data_matrix.h"

namespace arbrix {

enum class ChangeKind { forward, forwardHomoplastic, reversal, reversalHomoplastic };

// True when character c changes on the branch from parent to node: the sets
// differ and the node's set is not missing.
inline bool changesOnBranch(const core::NodeStates& ns, int node, int parent, int c) {
    const core::StateSet here = ns.at(node, c);
    return here != ns.at(parent, c) && !core::isMissing(here);
}

// The hashmark's kind: forward unless an additive character's set shrinks
// (as an unsigned mask); homoplastic by the HOM rule.
ChangeKind hashmarkKind(const core::DataMatrix& m, const CharacterFit& f, int hom, int node,
                        int parent, int c);

// The node-change listing judges by state numbers alone and ignores HOM and
// nonadditivity: a reversal when the node's state is below its parent's,
// homoplastic when the character has more steps than it needs.
ChangeKind listedChangeKind(const core::DataMatrix& m, const CharacterFit& f, int node, int parent,
                            int c);

inline bool isHomoplasticKind(ChangeKind k) {
    return k == ChangeKind::forwardHomoplastic || k == ChangeKind::reversalHomoplastic;
}

}  // namespace arbrix
