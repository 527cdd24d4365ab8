#pragma once
// Matrices written for the peers the benchmarks run beside ours: PHYLIP's
// infile format (ten-character names, one row a taxon, "?" for any cell
// that is not a single state).

#include <bit>
#include <fstream>
#include <string>

#include "core/data_matrix.h"

namespace bench {

inline void writePhylip(const core::DataMatrix& m, const std::string& path) {
    std::ofstream out(path);
    out << m.ntax << " " << m.nchar << "\n";
    for (int k = 0; k < m.ntax; ++k) {
        std::string name = "t" + std::to_string(k);
        name.resize(10, ' ');
        out << name;
        for (int c = 0; c < m.nchar; ++c) {
            const core::StateSet s = core::stateCell(m, k, c);
            out << (std::popcount(static_cast<unsigned>(s)) == 1
                        ? static_cast<char>('0' + std::countr_zero(s))
                        : '?');
        }
        out << "\n";
    }
}

}  // namespace bench
