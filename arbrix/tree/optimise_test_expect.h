#pragma once
// The check the optimisation tests share: what optimiseAll left in the node
// table and the fit is what the method as stated gives.

#include <gtest/gtest.h>

#include <cstddef>

#include "arbrix/tree/optimise_test_support.h"
#include "arbrix/tree/tree_model.h"

namespace arbrix::testing {

// Call through ASSERT_NO_FATAL_FAILURE: the first difference ends the test.
inline void expectAsReference(const TreeModel& model, const core::DataMatrix& m,
                              const Reference& r) {
    // Rows above the sentinel are not the method's business.
    const std::size_t used = static_cast<std::size_t>(model.tree.root + 2) * m.nodeStates.columns;
    for (std::size_t i = 0; i < used; ++i) {
        if (static_cast<int>(i % m.nodeStates.columns) == m.nchar) continue;
        ASSERT_EQ(m.nodeStates.sets[i], r.sets[i]) << "entry " << i;
    }
    // Ambiguity counts exist for the internal rows alone.
    const std::size_t tied =
        static_cast<std::size_t>(model.tree.root + 2 - m.ntax) * m.nodeStates.columns;
    for (std::size_t i = 0; i < tied; ++i) {
        if (static_cast<int>(i % m.nodeStates.columns) == m.nchar) continue;
        ASSERT_EQ(m.nodeStates.ambiguity[i], r.ambiguity[i]) << "entry " << i;
    }
    for (int c = 0; c < m.nchar; ++c) {
        ASSERT_EQ(model.fit.steps[c], r.steps[c]) << "character " << c;
        for (int s = 0; s < core::maxStates; ++s)
            ASSERT_EQ(originCount(model.fit, c, s), r.origins[c][s]) << c << " " << s;
    }
    EXPECT_EQ(model.score.length, r.length);
    EXPECT_EQ(model.score.weightedLength, r.weightedLength);
}

}  // namespace arbrix::testing
