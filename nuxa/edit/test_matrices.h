#pragma once
// Small matrices for the editing tests, written as "name cells" rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data_matrix.h"

namespace nuxa::test {

// Taxa from rows such as "A 0011"; every row has the same number of cells.
inline core::DataMatrix matrixOf(const std::vector<std::string>& rows) {
    core::DataMatrix m;
    const std::size_t blank = rows.front().find(' ');
    const int nchar = static_cast<int>(rows.front().size() - blank - 1);
    EXPECT_EQ(core::allocateMatrix(m, core::CellForm::codes, static_cast<int>(rows.size()), nchar),
              core::Error::none);
    for (std::size_t t = 0; t < rows.size(); ++t) {
        const std::size_t at = rows[t].find(' ');
        core::setTaxonName(m, static_cast<int>(t), rows[t].substr(0, at));
        m.codes[t].replace(0, static_cast<std::size_t>(nchar), rows[t].substr(at + 1));
    }
    m.matrixRead = true;
    return m;
}

// Taxa named by `names`, cells from `rows`; each column's highest state is
// its highest digit, as the reader records it.
inline core::DataMatrix makeMatrix(const std::vector<std::string>& names,
                                   const std::vector<std::string>& rows) {
    core::DataMatrix m;
    const int nchar = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    EXPECT_EQ(core::allocateMatrix(m, core::CellForm::codes, static_cast<int>(rows.size()), nchar),
              core::Error::none);
    for (std::size_t t = 0; t < rows.size(); ++t) {
        core::setTaxonName(m, static_cast<int>(t), names[t]);
        m.codes[t].replace(0, rows[t].size(), rows[t]);
    }
    for (int c = 0; c < nchar; ++c) {
        for (const auto& row : rows)
            if (row[c] >= '0' && row[c] <= '9')
                m.characters[c].highestState = std::max(m.characters[c].highestState, row[c] - '0');
    }
    m.matrixRead = true;
    return m;
}

// The counted taxa's names, joined by blanks.
inline std::string taxonOrder(const core::DataMatrix& m) {
    std::string s;
    for (int t = 0; t < m.ntax; ++t) s += (t ? " " : "") + m.taxonNames[t];
    return s;
}

// The counted characters by their names, joined by blanks.
inline std::string characterOrder(const core::DataMatrix& m) {
    std::string s;
    for (int c = 0; c < m.nchar; ++c) s += (c ? " " : "") + m.characters[c].name;
    return s;
}

// A taxon's counted cells.
inline std::string cells(const core::DataMatrix& m, int taxon) {
    return m.codes[taxon].substr(0, static_cast<std::size_t>(m.nchar));
}

inline void nameCharacters(core::DataMatrix& m) {
    for (int c = 0; c < m.nchar; ++c) m.characters[c].name = std::to_string(c);
}

inline void selectTaxa(core::DataMatrix& m, const std::vector<int>& taxa) {
    for (int t : taxa) m.taxonSelected[t] = 1;
}

inline void selectCharacters(core::DataMatrix& m, const std::vector<int>& characters) {
    for (int c : characters) m.characters[c].selected = 1;
}

}  // namespace nuxa::test
