/*
 * Turns tree, character and taxon data into TextRuns, pieces of text each with its colour, for the
 * status line, the character header, the list of changes at a node and the taxon labels. Nothing
 * is drawn here: the functions return the runs in reading order, and nodeChangeRuns also reports
 * how many rows they take. Numbers are put into text by the local format, and most runs are
 * appended by add.
 */
#include "arbrix/display/text_lines.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "arbrix/display/colours.h"
#include "arbrix/tree/branch_changes.h"
#include "core/screen_glyphs.h"

namespace arbrix {

namespace {

// The attribute makes the compiler check each call's arguments against its pattern; GCC accepts it
// here on a declaration, not after the head of a definition.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    // vsnprintf returns the length the whole text would need, even when it cut it, so the length
    // is capped below: 300 becomes the 255 characters really stored.
    const int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    if (n < 0) return {};
    return std::string(buffer,
                       std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// Row 0 and column 0 mean the run has no place of its own and follows the one before;
// nodeChangeRuns sets a place where a row starts.
void add(TextRuns& runs, int colour, std::string text) {
    runs.push_back(TextRun{colour, std::move(text), 0, 0});
}

}  // namespace

TextRuns statusLineRuns(const core::DataMatrix& m, const CharacterFit& f, const TreeScore& score,
                        const core::Settings& s, const StatusFigures& figures) {
    TextRuns runs;
    std::string length = format("  L=%d", score.length);
    // The weighted length appears only when it differs: 10 steps weighing 14 give "L=10u[14w]".
    if (score.weightedLength != score.length) length += format("u[%dw]", score.weightedLength);
    add(runs, s.clen, length);
    if (figures.characterMode && figures.currentCharacter >= 0 &&
        figures.currentCharacter < m.nchar) {
        const int c = figures.currentCharacter;
        const int weight = m.characters[c].weight;
        std::string steps = format(" STEPS=%d", f.steps[c]);
        if (weight != 1) steps += format("u[%dw]", weight * f.steps[c]);
        add(runs, s.clen, steps);
        add(runs, s.cci, format(" ci=%d", characterCI(f, c)));
        // Both special cases come before the retention index, which by its usual definition
        // divides by bush steps minus minimum steps and has no value when they are equal.
        if (f.minimumSteps[c] == 0)
            add(runs, s.cri, " CONST!");
        else if (f.bushSteps[c] == f.minimumSteps[c])
            add(runs, s.cri, " AUT");
        else
            add(runs, s.cri,
                format(" ri=%d [%d,%d]", characterRI(f, c), f.bushSteps[c], f.minimumSteps[c]));
    } else {
        if (const auto ci = treeCI(score)) add(runs, s.cci, format(" CI=%d", *ci));
        if (const auto ri = treeRI(score)) add(runs, s.cri, format(" RI=%d", *ri));
    }
    add(runs, s.cdef, format(" C,T=%d,%d", figures.characters, figures.taxa));
    // A matrix made in memory has no reading to show.
    const std::string reading =
        m.readingRules.empty() ? std::string() : " " + core::codesReading(m);
    // Counts the runs afresh at each call, so the second use below includes the tree's name.
    auto used = [&runs] {
        std::size_t n = 0;
        for (const TextRun& r : runs) n += r.text.size();
        return n;
    };
    const std::size_t columns = static_cast<std::size_t>(std::max(figures.columns, 0));
    // Room for the tree's name once the rest is counted: " TREE n of m ''".
    const std::string tree = format(" TREE %d of %d '", figures.treeNumber, figures.treesHeld);
    // The 1 is the closing quote. With 80 columns, 40 used, a 14-character tree text and a reading
    // of 10, fixed is 65 and 15 characters remain for the name.
    const std::size_t fixed = used() + tree.size() + 1 + reading.size();
    std::size_t nameRoom = columns > fixed ? columns - fixed : 0;
    nameRoom = std::min<std::size_t>({nameRoom, figures.treeName.size(), 200});
    add(runs, s.cline, tree + std::string(figures.treeName.substr(0, nameRoom)) + "'");
    if (reading.empty()) return runs;
    // Still too long: the figures that fit whole before the reading stay.
    if (used() + reading.size() > columns) {
        // Reached only when the name has already shrunk to nothing. With 40 columns and a reading
        // of 12, room is 28: runs of 10 and 8 stay, a next one of 15 does not fit, and it and all
        // after it go.
        std::size_t room = columns > reading.size() ? columns - reading.size() : 0;
        std::size_t kept = 0;
        while (kept < runs.size() && runs[kept].text.size() <= room)
            room -= runs[kept++].text.size();
        runs.resize(kept);
    }
    add(runs, s.cdef, reading);
    return runs;
}

TextRuns characterHeaderRuns(const core::DataMatrix& m, const core::Settings& s,
                             const StateColours& colours, int c) {
    TextRuns runs;
    if (c < 0 || c >= m.nchar) return runs;
    const core::CharacterInfo& info = m.characters[c];
    std::string head = format("Char(%d) /%d ", c + s.vplus, info.weight);
    head += info.nonadditive ? "-" : "+";
    head += info.deactivated ? "]" : "[";
    add(runs, s.ctext, head);
    add(runs, s.chi, format(" %.60s: ", info.name.c_str()));
    // The bound on maxStates keeps the index inside the state tables even if highestState is
    // larger.
    for (int state = info.lowestState; state <= info.highestState && state < core::maxStates;
         ++state) {
        add(runs, colours[state], format(" %.40s[%i]", info.stateNames[state].c_str(), state));
    }
    add(runs, s.csm, " ?");
    return runs;
}

TextRuns nodeChangeRuns(const core::DataMatrix& m, const CharacterFit& f, const core::Settings& s,
                        const Tree& t, int node, int& rowsUsed) {
    TextRuns runs;
    runs.push_back(TextRun{s.ctext, format("CH SUBT NODE %d: ", node + s.tplus), 1, 1});
    rowsUsed = 1;
    // From the root upwards there is no parent to compare with, so the heading stands alone on one
    // row.
    if (node < 0 || node >= t.root) return runs;
    const int parent = t.parent[node];
    const core::NodeStates& ns = m.nodeStates;
    int column = 18;
    for (int c = 0; c < m.nchar; ++c) {
        if (m.characters[c].deactivated) continue;
        const core::StateSet above = ns.at(parent, c);
        const core::StateSet here = ns.at(node, c);
        if (core::isMissing(above) || above == here) continue;
        int row = 0;
        // A change is reckoned at 7 columns, as in " 12 0>1". Starting at 18, the first row takes
        // eight (the last at 67); continuation rows start at 6 and take ten.
        if (column + 7 > 79) {
            ++rowsUsed;
            row = rowsUsed;
            column = 6;
        }
        runs.push_back(TextRun{s.ctext, format(" %d", c + s.vplus), row, row ? column : 0});
        const ChangeKind kind = listedChangeKind(m, f, node, parent, c);
        add(runs, changeColour(kind, s),
            format(" %d>%d", core::lowestState(above), core::lowestState(here)));
        column += 7;
    }
    return runs;
}

int nodeStateColour(const core::DataMatrix& m, const StateColours& colours, int node, int c) {
    // The node test comes first, so the ambiguity row is asked for internal nodes only.
    const bool tied = node >= m.ntax && m.nodeStates.ambiguityRow(node)[c] != 0;
    return colours[stateColourIndex(m.nodeStates.at(node, c), tied)];
}

TextRuns taxonLabelRuns(const core::DataMatrix& m, const core::Settings& s, const Tree& t,
                        const StateColours& colours, const LabelOptions& options, int taxon) {
    TextRuns runs;
    if (options.showNumbers) add(runs, s.cnn, format("%d.", taxon + s.tplus));
    // A name read in UTF-8 is drawn in the screen's code page glyphs.
    const std::string name = core::screenGlyphs(m.taxonNames[taxon]);
    const int c = options.currentCharacter;
    if (!options.characterMode || c < 0 || c >= m.nchar) {
        add(runs, s.ctax, name);
        return runs;
    }
    const core::StateSet set = m.nodeStates.at(taxon, c);
    const bool missing = core::isMissing(set);
    std::string text = name;
    if (options.showStateValues) {
        // A missing state shows the parent's lowest state instead, marked with a question mark: "=
        // 1 <?".
        if (missing)
            text += format("= %i <?   ", core::lowestState(m.nodeStates.at(t.parent[taxon], c)));
        else
            text += format("= %d     ", core::lowestState(set));
    }
    add(runs, missing ? s.csm : nodeStateColour(m, colours, taxon, c), text);
    return runs;
}

}  // namespace arbrix
