#pragma once
// The matrix of the describe tests, and its descriptions as written.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "nuxa/edit/describe.h"
#include "nuxa/edit/test_matrices.h"

namespace nuxa::describe_test {

// Characters: 0 "wing_colour" with states "pale_brown" and (unnamed) 1 and
// "black"; 1 unnamed; 2 "antenna" with no state names.
inline core::DataMatrix moths() {
    core::DataMatrix m = test::makeMatrix({"Alpha", "Beta", "alpha2"}, {"0?1", "2-*", "1.0"});
    m.characters[0].name = "wing_colour";
    m.characters[0].stateNames[0] = "pale_brown";
    m.characters[0].stateNames[2] = "black";
    m.characters[2].name = "antenna";
    m.taxonSelected[1] = 1;
    return m;
}

inline std::string described(const core::DataMatrix& m, std::string_view which, bool list,
                             NumberOffsets offsets) {
    std::string text;
    DescriptionSink sink;
    sink.write = [&text](std::string_view t) { text += t; };
    EXPECT_TRUE(write_descriptions(m, chosen_taxa(m, which), list, offsets, sink));
    return text;
}

}  // namespace nuxa::describe_test
