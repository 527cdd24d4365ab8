#pragma once
// Test helpers of the search: random matrices of every kind the engine
// reads, and random trees, with and without polytomies.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "arbrix/search/rooted_tree.h"
#include "core/data_matrix.h"

namespace arbrix::search::testing {

struct MatrixShape {
    int ntax = 10;
    int nchar = 20;
    int states = 4;         // states 0 to states - 1 (above 16: wide cells)
    double additive = 0.5;  // share of additive characters
    double missing = 0.1;
    double polymorphic = 0.1;  // cells of two states, any two
    double intervals = 0.5;    // share of polymorphic cells that are runs
    bool weights = true;       // weights 0 to 5, a tenth inactive
};

inline core::DataMatrix randomMatrix(std::mt19937& rng, const MatrixShape& shape) {
    core::DataMatrix m;
    if (core::allocateMatrix(m, core::CellForm::stateSets, shape.ntax, shape.nchar) !=
        core::Error::none)
        std::abort();
    m.matrixRead = true;
    const bool wide = shape.states > 16;
    if (wide) {
        m.wideStates = true;
        m.wideSets.assign(static_cast<std::size_t>(shape.ntax) * shape.nchar, core::wideMissingSet);
    }
    std::uniform_real_distribution<double> unit(0, 1);
    for (int c = 0; c < shape.nchar; ++c) {
        core::CharacterInfo& info = m.characters[c];
        info.nonadditive = unit(rng) >= shape.additive;
        if (shape.weights) {
            info.weight = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 5)(rng));
            info.deactivated = unit(rng) < 0.1;
        }
        const int top = std::uniform_int_distribution<int>(1, shape.states - 1)(rng);
        std::uniform_int_distribution<int> state(0, top);
        for (int t = 0; t < shape.ntax; ++t) {
            const double u = unit(rng);
            std::uint32_t cell = 1u << state(rng);
            if (u < shape.missing) {
                cell = core::wideMissingSet;
            } else if (u < shape.missing + shape.polymorphic) {
                const int s = std::countr_zero(cell);
                if (unit(rng) < shape.intervals)
                    cell |= s < top ? cell << 1 : cell >> 1;
                else
                    cell |= 1u << state(rng);
            }
            if (wide) m.wideSets[static_cast<std::size_t>(t) * shape.nchar + c] = cell;
            const std::uint32_t narrow = cell & 0xFFFFu;
            core::setStateCell(m, t, c,
                               cell == core::wideMissingSet || narrow == 0
                                   ? core::missingSet
                                   : static_cast<core::StateSet>(narrow));
            if (cell != core::wideMissingSet)
                info.highestState = std::max(info.highestState, 31 - std::countl_zero(cell));
        }
    }
    return m;
}

// A random rooted tree in the program's numbering; `polytomies` is the
// chance of each further child joining a node.
inline RootedTree randomTree(std::mt19937& rng, int ntax, double polytomies = 0.0) {
    std::vector<int> parent(static_cast<std::size_t>(2 * ntax + 1), 2 * ntax);
    std::vector<int> free;
    for (int k = 0; k < ntax; ++k) free.push_back(k);
    int next = ntax;
    std::uniform_real_distribution<double> unit(0, 1);
    while (free.size() > 1) {
        std::shuffle(free.begin(), free.end(), rng);
        int take = 2;
        while (take < static_cast<int>(free.size()) && unit(rng) < polytomies) ++take;
        for (int i = 0; i < take; ++i) {
            parent[free.back()] = next;
            free.pop_back();
        }
        free.push_back(next++);
    }
    const int root = free.front();
    parent[root] = root + 1;
    return rootedFromParents(ntax, root, parent);
}

// The matrix of a NEXUS file of standard data, read the way the published
// shortest lengths were reached: every character nonadditive, "-" and "?"
// missing, a polymorphism in () or {} as the set of its states. A matrix
// of ntax x nchar, or an empty one when the file cannot be read.
inline core::DataMatrix nexusMatrix(const std::string& path) {
    core::DataMatrix m;
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::string lower = text;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
    const std::size_t dims = lower.find("dimensions");
    const int ntax = std::atoi(lower.c_str() + lower.find('=', lower.find("ntax", dims)) + 1);
    const int nchar = std::atoi(lower.c_str() + lower.find('=', lower.find("nchar", dims)) + 1);
    if (ntax <= 0 || nchar <= 0 ||
        core::allocateMatrix(m, core::CellForm::stateSets, ntax, nchar) != core::Error::none)
        return core::DataMatrix{};
    m.matrixRead = true;
    std::istringstream rows(text.substr(lower.find("matrix", dims) + 6));
    for (int t = 0; t < ntax; ++t) {
        std::string name;
        rows >> name;
        core::setTaxonName(m, t, name);
        int c = 0;
        while (c < nchar) {
            char ch = 0;
            rows >> ch;
            core::StateSet cell = core::missingSet;
            if (ch == '(' || ch == '{') {
                cell = 0;
                for (rows >> ch; ch != ')' && ch != '}'; rows >> ch)
                    if (ch >= '0' && ch <= '9')
                        cell |= static_cast<core::StateSet>(1u << (ch - '0'));
            } else if (ch >= '0' && ch <= '9') {
                cell = static_cast<core::StateSet>(1u << (ch - '0'));
            }
            core::setStateCell(m, t, c, cell);
            m.characters[c].nonadditive = 1;
            ++c;
        }
    }
    return m;
}

}  // namespace arbrix::search::testing
