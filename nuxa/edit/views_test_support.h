/*
 * Builds a matrix from names and rows of cells, and a text screen whose keys come from a script,
 * so that a view can run without a keyboard. A test passes the screen to the view and then reads
 * text and attributes back from the page.
 */
#pragma once
// A small editor matrix and a screen driven by a key script, for the tests
// of the describe, compare, condense and statistics views.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/data_matrix.h"
#include "nuxa/screen/text_screen.h"
#include "platform/input/key_script.h"
#include "platform/input/script_source.h"

namespace nuxa::views_test {

// Taxa named by `names`, cells from `rows`.
inline core::DataMatrix makeMatrix(const std::vector<std::string>& names,
                                   const std::vector<std::string>& rows) {
    core::DataMatrix m;
    const int nchar = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    EXPECT_EQ(core::allocateMatrix(m, core::CellForm::codes, static_cast<int>(rows.size()), nchar),
              core::Error::none);
    for (std::size_t t = 0; t < rows.size(); ++t) {
        core::setTaxonName(m, static_cast<int>(t), names[t]);
        // Overwrites only the leading cells, so whatever else the allocated row holds stays.
        m.codes[t].replace(0, rows[t].size(), rows[t]);
    }
    // Only digits raise the highest state: a column of 1, 3 and ? is raised to 3 at least.
    for (int c = 0; c < nchar; ++c) {
        for (const auto& row : rows)
            if (row[c] >= '0' && row[c] <= '9')
                m.characters[c].highestState = std::max(m.characters[c].highestState, row[c] - '0');
    }
    m.matrixRead = true;
    return m;
}

struct Screen {
    platform::TextPage page;
    platform::Input input;
    bool commandLineMode = false;
    // Built from the three members above, so it must stay declared after them.
    TextScreen screen{page, input, commandLineMode};
    std::unique_ptr<platform::ScriptSource> source;

    explicit Screen(const std::string& keys = "") {
        platform::KeyScript script;
        std::string error;
        EXPECT_TRUE(platform::parseKeyScript(keys, script, error)) << error;
        source = std::make_unique<platform::ScriptSource>(std::move(script),
                                                          [](const std::string&) { return true; });
        // The input gets a plain pointer; this struct owns the source.
        input.source = source.get();
    }
    // Stops at column 80, so row(3, 70) gives ten characters despite the default count.
    std::string row(int r, int from = 0, int count = 80) const {
        std::string s;
        for (int c = from; c < from + count && c < 80; ++c)
            s += static_cast<char>(platform::charAt(page, r, c));
        return s;
    }
    int attr(int r, int c) const { return platform::attributeAt(page, r, c); }
};

}  // namespace nuxa::views_test
