#pragma once
// A node's state set of one character in 32 bits. A file with states above
// 15 holds its terminal cells and its optimised internal rows so, and the
// 16-bit table keeps what fits (a set with nothing below 16 is missing
// there); any other file's 16-bit sets widen as they are. Whatever changes
// a node's set goes through setWideSetAt, so that the two tables agree.

#include <cstddef>

#include "core/data_matrix.h"

namespace arbrix {

// The 16-bit copy of a wide set: the states below 16, missing when none is.
inline core::StateSet narrowedSet(core::WideStateSet w) {
    const auto low = static_cast<core::StateSet>(w & 0xFFFFu);
    return w == core::wideMissingSet || low == 0 ? core::missingSet : low;
}

inline bool isWideMissing(core::WideStateSet w) {
    return w == core::wideMissingSet || w == 0;
}

inline int lowestWideState(core::WideStateSet w) {
    return w == 0 ? 0 : __builtin_ctz(w);
}

// The index of an internal node's wide set in the wide rows; none (-1)
// before the first optimisation has made them, or for a file without wide
// states.
inline std::ptrdiff_t wideInternalIndex(const core::DataMatrix& m, int node, int c) {
    const core::NodeStates& ns = m.nodeStates;
    if (!m.wideStates || node < m.ntax) return -1;
    const std::size_t at =
        static_cast<std::size_t>(node - m.ntax) * static_cast<std::size_t>(ns.columns) +
        static_cast<std::size_t>(c);
    return at < ns.wideInternal.size() ? static_cast<std::ptrdiff_t>(at) : -1;
}

inline core::WideStateSet wideSetAt(const core::DataMatrix& m, int node, int c) {
    if (m.wideStates && node < m.ntax) return core::wideCell(m, node, c);
    if (const std::ptrdiff_t at = wideInternalIndex(m, node, c); at >= 0)
        return m.nodeStates.wideInternal[static_cast<std::size_t>(at)];
    const core::StateSet narrow = m.nodeStates.at(node, c);
    return core::isMissing(narrow) ? core::wideMissingSet : narrow;
}

// An internal node's set, in the wide rows when the file has them and in
// the 16-bit table.
inline void setInternalWideSet(core::DataMatrix& m, int node, int c, core::WideStateSet w) {
    if (const std::ptrdiff_t at = wideInternalIndex(m, node, c); at >= 0)
        m.nodeStates.wideInternal[static_cast<std::size_t>(at)] = w;
    m.nodeStates.at(node, c) = narrowedSet(w);
}

}  // namespace arbrix
