/*
 * Builds a random data file as one string: the state count of each character first, then the cells
 * row by row, then the closing sections. One generator seeded from the shape runs through all the
 * draws, so adding or moving a draw changes everything after it. The tree is drawn last, so
 * leaving it out does not alter the matrix.
 */
#include "bench/matrix_generator.h"

#include <random>
#include <vector>

namespace bench {

namespace {

// States of one character: the mix of published matrices, or, for the wide
// files, anything up to the highest allowed state.
int stateCount(std::mt19937& rng, int maxStates) {
    std::uniform_real_distribution<double> unit(0, 1);
    if (maxStates > 10) {
        std::uniform_int_distribution<int> any(2, maxStates);
        return any(rng);
    }
    // The bounds are running sums of 0.35, 0.30 and 0.20, with the last 0.15 left for 5 to 10
    // states; u = 0.7 passes 0.65 and gives 4.
    const double u = unit(rng);
    if (u < 0.35) return 2;
    if (u < 0.65) return 3;
    if (u < 0.85) return 4;
    std::uniform_int_distribution<int> many(5, 10);
    return many(rng);
}

char stateCode(int s) {
    return static_cast<char>(s < 10 ? '0' + s : 'A' + (s - 10));
}

// A random dichotomous tree: two free subtrees joined at a time, written in
// the tread form with taxon numbers.
std::string randomTreeText(std::mt19937& rng, int ntax) {
    std::vector<std::string> free;
    free.reserve(static_cast<std::size_t>(ntax));
    for (int k = 0; k < ntax; ++k) free.push_back(std::to_string(k));
    // Each pass takes two subtrees out and puts one back, so ntax taxa need ntax - 1 joins.
    while (free.size() > 1) {
        std::string joined = "(";
        for (int i = 0; i < 2; ++i) {
            std::uniform_int_distribution<std::size_t> pick(0, free.size() - 1);
            const std::size_t at = pick(rng);
            // The space keeps two taxon numbers apart: (3 12), not (312).
            if (i == 1) joined += ' ';
            joined += free[at];
            // The last entry fills the gap, which saves shifting the rest; the order of the list
            // does not matter, as picks are random.
            free[at] = std::move(free.back());
            free.pop_back();
        }
        joined += ')';
        free.push_back(std::move(joined));
    }
    return free.empty() ? std::string() : free.front();
}

}  // namespace

std::string makeDataFileText(const MatrixShape& shape) {
    std::mt19937 rng(shape.seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<int> states(static_cast<std::size_t>(shape.nchar));
    for (int& k : states) k = stateCount(rng, shape.maxStates);

    std::string text;
    text.reserve(static_cast<std::size_t>(shape.ntax) * (shape.nchar + 16) + 64);
    if (shape.maxStates > 10) text += "nstates num " + std::to_string(shape.maxStates) + ";\n";
    text += "xread\n'generated " + std::to_string(shape.ntax) + " x " +
            std::to_string(shape.nchar) + "'\n" + std::to_string(shape.nchar) + " " +
            std::to_string(shape.ntax) + "\n";
    for (int t = 0; t < shape.ntax; ++t) {
        std::string name = "taxon_" + std::to_string(t);
        // At least one space follows the name: taxon_7 is padded to 14, and a name of 14 letters
        // grows to 15.
        name.resize(std::max<std::size_t>(name.size() + 1, 14), ' ');
        text += name;
        for (int c = 0; c < shape.nchar; ++c) {
            if (unit(rng) < shape.missing) {
                text.push_back('?');
                continue;
            }
            std::uniform_int_distribution<int> state(0, states[static_cast<std::size_t>(c)] - 1);
            text.push_back(stateCode(state(rng)));
        }
        text.push_back('\n');
    }
    text += ";\n";
    if (shape.nonadditive) text += "ccode - .;\n";
    // A single taxon would give a bare number without parentheses, so it gets no tree section.
    if (shape.tree && shape.ntax > 1) text += "tread " + randomTreeText(rng, shape.ntax) + ";\n";
    text += "proc /;\n";
    return text;
}

}  // namespace bench
