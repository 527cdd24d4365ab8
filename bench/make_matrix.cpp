// make_matrix NTAX NCHAR [additive|nonadditive] [STATES] [SEED]
// Writes a generated data file (see matrix_generator.h) on standard output.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/matrix_generator.h"

// Arguments left out keep the defaults of MatrixShape. The exit status is 2 for bad arguments, 1
// when the output comes out short and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: make_matrix NTAX NCHAR [additive|nonadditive] [STATES] [SEED]\n",
                   stderr);
        return 2;
    }
    bench::MatrixShape shape;
    shape.ntax = std::atoi(argv[1]);
    shape.nchar = std::atoi(argv[2]);
    if (argc > 3) shape.nonadditive = std::strcmp(argv[3], "additive") != 0;
    if (argc > 4) shape.maxStates = std::atoi(argv[4]);
    if (argc > 5) shape.seed = static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10));
    // atoi gives 0 for text that is not a number, so such counts stop here too. With 32 states the
    // highest is 31, written as V.
    if (shape.ntax < 1 || shape.nchar < 1 || shape.maxStates < 2 || shape.maxStates > 32) {
        std::fputs("make_matrix: counts must be positive and STATES 2 to 32\n", stderr);
        return 2;
    }
    const std::string text = bench::makeDataFileText(shape);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
