/*
 * Writes sets of data files that hold one matrix with its taxa shuffled, and separately turns the
 * character weights into counts of random draws. make_spinouts first builds the lines that are the
 * same in every file, then for each file takes an order from spinout_order and writes the rows in
 * it. A single random source, seeded once, runs through all the files, so one seed fixes the whole
 * set. Both entry points change the matrix they are given: one its taxon names, the other its
 * weights and selection.
 */
#include "nuxa/utils/spinouts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "nuxa/edit/hennig86_cells.h"
#include "nuxa/edit/matrix_writer.h"

namespace nuxa {

namespace {

constexpr int maxSpinouts = 100;
constexpr int maxDrawsPerPlace = 10000;

// The weight lines: one "cc" and, for each weight other than 1 in the order
// the weights first occur, " /w" with its characters.
std::string weight_lines(const core::DataMatrix& m) {
    // Weight 0 counts as other than 1 and is listed too. Weights 2 2 1 0 2 3 give "cc /2 0.1 4 /0
    // 3 /3 5;".
    std::vector<int> weights;
    for (int c = 0; c < m.nchar; ++c) {
        const int w = m.characters[c].weight;
        if (w != 1 && std::find(weights.begin(), weights.end(), w) == weights.end())
            weights.push_back(w);
    }
    if (weights.empty()) return {};
    std::string out = "cc";
    for (const int w : weights) {
        std::vector<int> having;
        for (int c = 0; c < m.nchar; ++c)
            if (m.characters[c].weight == w) having.push_back(c);
        out += " /" + std::to_string(w) + character_list(having);
    }
    return out + ";\n";
}

// The member pointer picks which flag is tested, so one function serves the "-" and "]" lines.
// Characters 2 and 3 flagged with code "-" give "cc - 2.3;"; no flagged character gives no line.
std::string flag_line(const core::DataMatrix& m, std::string_view code,
                      std::uint8_t core::CharacterInfo::*flag) {
    std::vector<int> having;
    for (int c = 0; c < m.nchar; ++c)
        if (m.characters[c].*flag) having.push_back(c);
    if (having.empty()) return {};
    return "cc " + std::string(code) + character_list(having) + ";\n";
}

// A taxon's cells as stored, but those the file's rules would misread: a
// blank (a new cell), which would take no cell, as "-"; bracketed cells and
// letters in Hennig86's forms, or as read in the dialect's.
std::string spun_cells(const core::DataMatrix& m, int taxon, bool dialect) {
    std::string cells = m.codes[taxon].substr(0, static_cast<std::size_t>(m.nchar));
    if (!dialect) {
        // One character replaces one character here, so the row stays nchar cells wide.
        for (char& cell : cells) cell = cell == ' ' ? '-' : hennig86_code(m, cell);
        return cells;
    }
    // A bracketed cell expands to several characters, so this row can grow longer than nchar and
    // is built apart.
    std::string out;
    out.reserve(cells.size());
    for (const char cell : cells) {
        if (core::isBracketCode(cell))
            out += core::bracketText(m, cell);
        else
            out += cell == ' ' ? '-' : cell;
    }
    return out;
}

}  // namespace

std::string character_list(const std::vector<int>& characters) {
    std::string out;
    // i stands on the first of a run and j moves to its last; a run goes on only while the next
    // number is exactly one higher, so the list should be ascending. 0 1 2 5 7 8 becomes " 0.2 5
    // 7.8".
    for (std::size_t i = 0; i < characters.size();) {
        std::size_t j = i;
        while (j + 1 < characters.size() && characters[j + 1] == characters[j] + 1) ++j;
        out += " " + std::to_string(characters[i]);
        if (j > i) out += "." + std::to_string(characters[j]);
        i = j + 1;
    }
    return out;
}

bool spinout_order(RandomSource& r, int ntax, std::vector<int>& order) {
    order.clear();
    if (ntax <= 0) return true;
    // Four taxa give step 32767 / 4 = 8191. The lower bound of 1 keeps the division below from
    // dividing by 0 when there are more taxa than randomMaximum.
    const int step = std::max(1, randomMaximum / ntax);
    std::vector<std::uint8_t> used(static_cast<std::size_t>(ntax), 0);
    for (int place = 0; place < ntax; ++place) {
        // The count starts again at each place, so the limit is on one place and not on the whole
        // order.
        int draws = 0;
        int index = 0;
        for (;;) {
            if (++draws > maxDrawsPerPlace) return false;
            index = draw_random(r) / step;
            // The division can land one past the last taxon: with step 8191 a draw of 32764 or
            // more gives 4, which is folded to 0.
            if (index >= ntax) index = 0;
            // A taken taxon means another draw. With four taxa the draws 19564, 9806, 10868,
            // 22674, 32531, 3365 give 2, 1, 1 (taken), 2 (taken), 3, 0, so the order is 2 1 3 0.
            if (!used[static_cast<std::size_t>(index)]) break;
        }
        used[static_cast<std::size_t>(index)] = 1;
        order.push_back(index);
    }
    return true;
}

SpinoutOutcome make_spinouts(core::DataMatrix& m, const SpinoutRequest& q) {
    SpinoutOutcome outcome;
    // A blank ends the name in a written row, so this must come before any name is written or
    // copied to firstTaxon.
    for (int t = 0; t < m.ntax; ++t)
        std::replace(m.taxonNames[t].begin(), m.taxonNames[t].end(), ' ', '_');
    const int n = std::clamp(q.count, 1, maxSpinouts);
    RandomSource r;
    outcome.seed = seed_source(r, q.seedSetting, q.clock);
    const auto say = [&q](std::string_view text) {
        if (q.console) q.console(text);
    };
    char line[128];
    std::snprintf(line, sizeof line, "\nCreate %d spinouts: seed %u", n, outcome.seed);
    say(line);
    int longest = 0;
    for (int t = 0; t < m.ntax; ++t)
        longest = std::max(longest, static_cast<int>(m.taxonNames[t].size()));
    // Only the taxa move; characters keep their numbers, so these lines are made once and fit
    // every file.
    const std::string weights = weight_lines(m);
    const std::string nonadditive = flag_line(m, "-", &core::CharacterInfo::nonadditive);
    // A .tnt name reads characters without codes as nonadditive.
    std::string additive;
    if (q.dialect) {
        std::vector<int> having;
        for (int c = 0; c < m.nchar; ++c)
            if (!m.characters[c].nonadditive) having.push_back(c);
        if (!having.empty()) additive = "cc +" + character_list(having) + ";\n";
    }
    const int states = declared_state_count(m);
    const std::string stateCount =
        q.dialect && states > 0 ? "nstates num " + std::to_string(states) + ";\n" : std::string();
    const std::string deactivated = flag_line(m, "]", &core::CharacterInfo::deactivated);
    // The outgroup is given by name because the first taxon's row number differs from file to
    // file.
    const std::string firstTaxon = m.ntax > 0 ? m.taxonNames[0] : std::string();

    for (int k = 0; k < n; ++k) {
        const std::string name = (q.directory.empty() ? std::string() : q.directory + "/") +
                                 "spin" + std::to_string(k) + (q.dialect ? ".tnt" : ".ss");
        core::SafeFile out;
        // A failure ends the whole run; files committed before it stay and are counted in
        // filesWritten.
        if (!out.open(name, q.fileOptions)) {
            outcome.result = SpinoutResult::fileFailed;
            return outcome;
        }
        out.write(stateCount);
        out.write("xread \n");
        out.print("'* THIS FILE SPUN FROM NUXA SESSION USING FILE %s: SEED = %u\n'",
                  q.dataFileName.c_str(), outcome.seed);
        out.print("%d %d\n", m.nchar, m.ntax);
        std::vector<int> order;
        const bool complete = spinout_order(r, m.ntax, order);
        // Runs over the order and not over ntax, as an exhausted order is shorter.
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::string& taxonName = m.taxonNames[order[i]];
            out.write(taxonName + " ");
            // Never negative, since longest was measured over these same names.
            out.write(std::string(static_cast<std::size_t>(longest) - taxonName.size(), ' '));
            out.write(spun_cells(m, order[i], q.dialect));
            out.write("\n");
            say(std::to_string(m.ntax - static_cast<int>(i) - 1) + ".");
        }
        // This file ends after its rows, without the closing ";" and the lines that follow it.
        if (!complete) {
            // The file so far is kept, as the user would find it.
            (void)out.commit();
            ++outcome.filesWritten;
            outcome.result = SpinoutResult::drawsExhausted;
            return outcome;
        }
        out.write(";\n");
        out.write(weights);
        say(">'no man is an island'\n");
        out.write(additive);
        out.write(nonadditive);
        out.write(deactivated);
        out.write("outgr = " + firstTaxon + ";\n");
        out.write("proc /;\n");
        if (!out.commit()) {
            outcome.result = SpinoutResult::fileFailed;
            return outcome;
        }
        ++outcome.filesWritten;
    }
    return outcome;
}

std::uint32_t resample_weights(core::DataMatrix& m, int seedSetting,
                               const platform::ClockReading& clock) {
    RandomSource r;
    const std::uint32_t seed = seed_source(r, seedSetting, clock);
    // The seed is still worked out and returned for a matrix without characters.
    if (m.nchar <= 0) return seed;
    for (int c = 0; c < m.nchar; ++c) m.characters[c].weight = 0;
    // One character takes every draw; a draw past the last character (32767
    // is seldom a multiple of the step) is drawn again, so that the weights
    // always add up to the number of characters.
    const int step = m.nchar > 1 ? randomMaximum / (m.nchar - 1) : randomMaximum + 1;
    for (int i = 0; i < m.nchar; ++i) {
        int c = 0;
        do {
            c = draw_random(r) / step;
        } while (c >= m.nchar);
        std::uint8_t& w = m.characters[c].weight;
        // The weight is 8 bits wide; wrapping round to 0 would make a much drawn character look
        // undrawn, and the last loop would select it.
        if (w < 255) ++w;
    }
    for (int c = 0; c < m.nchar; ++c) m.characters[c].selected = m.characters[c].weight == 0;
    return seed;
}

}  // namespace nuxa
