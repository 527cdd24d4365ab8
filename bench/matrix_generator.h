#pragma once
// Generated matrices shaped like published ones, shared by the benchmarks
// and by the make_matrix tool that writes them as data files: per character
// 2 states 35%, 3 states 30%, 4 states 20%, 5 to 10 states 15%, a tenth of
// the cells missing, and a random dichotomous tree over the taxa.

#include <cstdint>
#include <string>

namespace bench {

struct MatrixShape {
    int ntax = 200;
    int nchar = 1000;
    bool nonadditive = true;  // "ccode - .;" after the matrix, else the additive default
    int maxStates = 10;       // above 10: letters A-V after "nstates", states up to 31
    double missing = 0.1;
    std::uint32_t seed = 12345;
    bool tree = true;  // a tread section with one random tree
};

// The whole data file as text. Names are taxon_0, taxon_1, ...
std::string makeDataFileText(const MatrixShape& shape);

}  // namespace bench
