/*
 * Turns the figures of the fit, the exact counts, the kept trees and the tried places into tables
 * for files and text for the screen. The table builders only fill a Table from what they are
 * handed, and writing it is a separate step, so a caller builds first and then passes the result
 * to writeTable. The two show functions print as they go through the ReportIo, while
 * placementLines returns its text for the caller to print. The change table rests on a few helpers
 * that treat a node's states as a bit set, where two sets sharing a state mean no step between
 * them. No state is kept from one call to the next.
 */
#include "arbrix/reports/analysis_reports.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "arbrix/reports/partition_fit.h"
#include "arbrix/reports/report_file.h"
#include "arbrix/reports/report_text.h"
#include "arbrix/tree/wide_sets.h"

namespace arbrix {

namespace {

// A figure that could not be computed becomes an empty cell, not 0, so a reader of the table can
// tell "undefined" from a true zero.
TableCell optionalNumber(std::optional<int> v) {
    return v ? numberCell(*v) : emptyCell();
}
TableCell optionalReal(std::optional<double> v) {
    return v ? realCell(*v) : emptyCell();
}

}  // namespace

Table characterTable(const ReportContext& rc, const ExactFit& exact) {
    Table t;
    // The cells of each row below stand in exactly this order; a column added or moved here needs
    // the same change in the row.
    t.columns = {"character", "name", "code", "active",  "weight",  "steps",    "exact_steps", "m",
                 "g",         "ci",   "ri",   "exact_m", "exact_g", "exact_ci", "exact_ri"};
    const CharacterFit& f = rc.model.fit;
    for (int c = 0; c < rc.matrix.nchar; ++c) {
        const core::CharacterInfo& info = rc.matrix.characters[c];
        // The consistency index divides by the steps and the retention index by g - m, so each is
        // left empty where its divisor is zero: a character with no steps has no ci, and one with
        // g = m = 1 has no ri. The exact indices make the same distinction through their optional
        // results.
        t.rows.push_back({
            numberCell(c),
            textCell(info.name),
            textCell(info.nonadditive ? "nonadditive" : "additive"),
            numberCell(info.deactivated ? 0 : 1),
            numberCell(info.weight),
            numberCell(f.steps[c]),
            numberCell(exact.steps[c]),
            numberCell(f.minimumSteps[c]),
            numberCell(f.bushSteps[c]),
            f.steps[c] == 0 ? emptyCell() : numberCell(characterCI(f, c)),
            f.bushSteps[c] == f.minimumSteps[c] ? emptyCell() : numberCell(characterRI(f, c)),
            numberCell(exact.minimumSteps[c]),
            numberCell(exact.bushSteps[c]),
            optionalReal(exactCharacterCI(exact, c)),
            optionalReal(exactCharacterRI(exact, c)),
        });
    }
    return t;
}

namespace {

// The steps of a branch as the optimisation counts them: none when the sets
// share a state, else one for a nonadditive character and the distance
// between the lowest states for an additive one.
int wideBranchSteps(core::WideStateSet here, core::WideStateSet above, bool nonadditive) {
    // A shared state costs nothing even when the sets differ: {1,2} under {2,3} gives 0. With
    // nothing shared, {3} under {0} is 1 step for a nonadditive character and 3 for an additive
    // one, and {2,5} under {0} is 2 for an additive one, as only the lowest states are compared.
    if ((here & above) != 0) return 0;
    if (nonadditive) return 1;
    return std::abs(lowestWideState(here) - lowestWideState(above));
}

// The branches the table reports: every used node below the root, by its
// parent.
bool reportedBranch(const Tree& tree, int node) {
    // Numbers below ntax are terminals, which have no children by nature, so the child count is
    // tested for inner nodes alone; there a zero marks a number not in use.
    if (node >= tree.ntax && tree.childCount[node] == 0) return false;
    // A parent numbered above the root marks a node that does not hang on the tree, which is how
    // an unplaced terminal is passed over.
    return tree.parent[node] <= tree.root;
}

// How often each state of character c arises on the tree (the root's state
// once, and a node's lowest state where it shares none with its parent's):
// the optimisation keeps these counts for the low states only.
std::array<int, core::wideMaxStates> originsOfAllStates(const core::DataMatrix& m, const Tree& tree,
                                                        int c) {
    // The braces matter: they set every count to zero before the increments below.
    std::array<int, core::wideMaxStates> origins{};
    const core::WideStateSet root = wideSetAt(m, tree.root, c);
    // The root's state counts as one origin, so a later return to it makes two. With the root at 0
    // and two separate branches changing from 0 to 9, the counts are 1 for state 0 and 2 for state
    // 9.
    if (root != core::wideMissingSet && root != 0) ++origins[lowestWideState(root)];
    for (int node = 0; node < tree.root; ++node) {
        if (!reportedBranch(tree, node)) continue;
        const core::WideStateSet here = wideSetAt(m, node, c);
        if (here == 0 || here == core::wideMissingSet) continue;
        if ((here & wideSetAt(m, tree.parent[node], c)) == 0) ++origins[lowestWideState(here)];
    }
    return origins;
}

// A set of several states is shown by its lowest, so {2,5} appears as 2; missing and empty sets
// have no state to show.
TableCell stateCell(core::WideStateSet s) {
    return s == core::wideMissingSet || s == 0 ? emptyCell() : numberCell(lowestWideState(s));
}

}  // namespace

Table changeTable(const ReportContext& rc) {
    Table t;
    t.columns = {"node", "parent", "character", "from", "to", "steps", "change", "homoplastic"};
    const Tree& tree = rc.model.tree;
    const core::DataMatrix& m = rc.matrix;
    const CharacterFit& fit = rc.model.fit;
    // Counted on first need, for a change to a state the fit keeps no count of.
    std::vector<std::optional<std::array<int, core::wideMaxStates>>> origins(
        static_cast<std::size_t>(m.nchar));
    // Rows run from the highest node below the root down to node 0, and within a node by
    // character. The root itself has no branch and gets no row.
    for (int node = tree.root - 1; node >= 0; --node) {
        if (!reportedBranch(tree, node)) continue;
        const int parent = tree.parent[node];
        for (int c = 0; c < m.nchar; ++c) {
            const core::WideStateSet here = wideSetAt(m, node, c);
            const core::WideStateSet above = wideSetAt(m, parent, c);
            // Any difference between the sets makes a row, even when they overlap: {1} under {1,2}
            // is listed from 1 to 1 with 0 steps. Readers who want real changes must look at the
            // steps column.
            if (here == above || here == core::wideMissingSet) continue;
            const core::CharacterInfo& info = m.characters[c];
            // The whole sets are compared as numbers, not their lowest states. States of a
            // nonadditive character have no order, so its changes are all called forward.
            const bool reversal = !info.nonadditive && here < above;
            const int to = lowestWideState(here);
            bool homoplastic = false;
            // With hom at 1 the character decides: 3 steps against a minimum of 1 flags every
            // change in it, including one to a state that arises once. Otherwise the state
            // decides, and a change is flagged when the state it leads to arises more than once.
            if (rc.settings.hom == 1) {
                homoplastic = fit.steps[c] > fit.minimumSteps[c];
            } else if (to < core::maxStates) {
                homoplastic = originCount(fit, c, to) > 1;
            } else {
                // Counting walks the whole tree, so the result is kept and done at most once per
                // character, however many of its changes reach such a state.
                auto& counts = origins[static_cast<std::size_t>(c)];
                if (!counts) counts = originsOfAllStates(m, tree, c);
                homoplastic = (*counts)[static_cast<std::size_t>(to)] > 1;
            }
            t.rows.push_back({
                numberCell(node),
                numberCell(parent),
                numberCell(c),
                stateCell(above),
                stateCell(here),
                numberCell(wideBranchSteps(here, above, info.nonadditive != 0)),
                textCell(reversal ? "reversal" : "forward"),
                numberCell(homoplastic ? 1 : 0),
            });
        }
    }
    return t;
}

Table keptTreeTable(const KeptTreesSummary& summary) {
    Table t;
    t.columns = {"tree", "name",     "length",       "weighted_length",      "ci",
                 "ri",   "shortest", "exact_length", "exact_weighted_length"};
    for (const KeptTreeFigures& f : summary.trees) {
        // Several trees can tie for shortest, so membership in the list is looked up by the tree's
        // index.
        const bool shortest = std::find(summary.shortest.begin(), summary.shortest.end(),
                                        f.index) != summary.shortest.end();
        t.rows.push_back({numberCell(f.index), textCell(f.name), numberCell(f.length),
                          numberCell(f.weightedLength), optionalNumber(f.ci), optionalNumber(f.ri),
                          numberCell(shortest ? 1 : 0), numberCell(f.exactLength),
                          numberCell(f.exactWeightedLength)});
    }
    return t;
}

Table placementTable(const std::vector<Placement>& places) {
    Table t;
    t.columns = {"rank", "destination", "length", "weighted_length", "exact_weighted_length"};
    // The rank is simply the position in the list: the places must arrive already sorted, and
    // equal lengths still get different ranks.
    int rank = 1;
    for (const Placement& p : places)
        t.rows.push_back({numberCell(rank++), numberCell(p.destination), numberCell(p.length),
                          numberCell(p.weightedLength), numberCell(p.exactWeightedLength)});
    return t;
}

bool writeTable(const ReportIo& io, const std::string& path, const Table& table,
                const std::string& name) {
    core::SafeFile file;
    if (!openReportFile(path, io, file)) {
        showNot(io, file, path);
        return false;
    }
    // The path also chooses the format of the text.
    file.write(tableText(table, tableFormatOf(path), name));
    // The outcome of finishing is passed on, so a true result covers more than a successful
    // opening.
    return finishReportFile(file, io);
}

void showExactLengths(const ReportContext& rc, const ReportIo& io, const ExactFit& exact,
                      bool paged) {
    clearText(io);
    textColour(io, rc.settings.ctext);
    const TreeScore& score = rc.model.score;
    std::string text;
    appendf(text, "\nEXACT LENGTHS: FITCH FOR NONADDITIVE, WAGNER FOR ADDITIVE CHARACTERS\n\n");
    text += "PROGRAM'S COUNT:  L=" + std::to_string(score.length) +
            "  Lw=" + std::to_string(score.weightedLength);
    // The program's indices are whole numbers and are left out when undefined, while the exact
    // ones below print three decimals or a dash.
    if (auto ci = treeCI(score)) text += "  CI=" + std::to_string(*ci);
    if (auto ri = treeRI(score)) text += "  RI=" + std::to_string(*ri);
    text += "\nEXACT COUNT:      L=" + std::to_string(exact.length) +
            "  Lw=" + std::to_string(exact.weightedLength) +
            "  CI=" + decimalsOrDash(exactCI(exact), 3) +
            "  RI=" + decimalsOrDash(exactRI(exact), 3) +
            "  RC=" + decimalsOrDash(exactRC(exact), 3) + "\n";
    appendf(text, "  (M=%.0f  G=%.0f, POLYMORPHIC CELLS AS UNCERTAIN, POLYTOMIES AS HARD)\n\n",
            exact.minimumTotal, exact.bushTotal);
    std::vector<int> differ;
    // Collected before anything is printed, because the heading needs the number of differing
    // characters. Inactive characters are compared too and marked in the list.
    for (int c = 0; c < rc.matrix.nchar; ++c)
        if (rc.model.fit.steps[c] != exact.steps[c]) differ.push_back(c);
    // The figures of each named set of characters, where the file gave any.
    const std::vector<PartFit> parts = partitionFits(rc.matrix, exact);
    int lines = 6;
    // Dropping the first character needs a text that is not empty, so this is done only when there
    // are parts. Their lines are added to the count that the page breaks start from.
    if (!parts.empty()) {
        text += partitionLines(parts).substr(1) + "\n";
        lines += static_cast<int>(parts.size()) + 2;
    }
    if (differ.empty()) {
        text += "THE TWO COUNTS AGREE ON EVERY CHARACTER\n";
    } else {
        appendf(text, "%d CHARACTER%s WHERE THE COUNTS DIFFER:\n", static_cast<int>(differ.size()),
                differ.size() == 1 ? "" : "S");
    }
    print(io, text);
    for (const int c : differ) {
        pageBreak(io, lines, paged);
        std::string line;
        const core::CharacterInfo& info = rc.matrix.characters[c];
        // Screen numbers are shifted by vplus but the tables' are not: with vplus at 1, character
        // 4 of the table reads CHAR 5 here.
        appendf(line, "  CHAR %d%s%s: %d STEPS, EXACT %d%s\n", c + rc.settings.vplus,
                info.name.empty() ? "" : " ", shownName(info.name).c_str(), rc.model.fit.steps[c],
                exact.steps[c], info.deactivated ? " (INACTIVE)" : "");
        print(io, line);
    }
    if (paged) {
        print(io, "\nHIT ENTER TO CONTINUE ");
        (void)readLine(io);
    }
}

void showKeptTreesSummary(const ReportContext& rc, const ReportIo& io,
                          const KeptTreesSummary& summary, bool paged) {
    clearText(io);
    textColour(io, rc.settings.ctext);
    std::string text = "\nKEPT TREES TOGETHER (FIGURES COMPUTED NOW)\n\n";
    print(io, text);
    // The heading just printed takes three rows: a blank one, the title and another blank one.
    int lines = 3;
    for (const KeptTreeFigures& f : summary.trees) {
        pageBreak(io, lines, paged);
        std::string line;
        appendf(line, "%3d. L=%d  Lw=%d", f.index, f.length, f.weightedLength);
        if (f.ci) appendf(line, "  CI=%d", *f.ci);
        if (f.ri) appendf(line, "  RI=%d", *f.ri);
        if (!f.name.empty()) appendf(line, "  \"%s\"", f.name.c_str());
        if (std::find(summary.shortest.begin(), summary.shortest.end(), f.index) !=
            summary.shortest.end())
            line += "  *";
        // The casts give the format the exact type that %lld requires.
        appendf(line, "  (EXACT L=%lld Lw=%lld)", static_cast<long long>(f.exactLength),
                static_cast<long long>(f.exactWeightedLength));
        print(io, line + "\n");
    }
    std::string shortest;
    appendf(shortest, "\nSHORTEST (*): %d OF %d TREES\n", static_cast<int>(summary.shortest.size()),
            static_cast<int>(summary.trees.size()));
    print(io, shortest);
    lines += 2;
    int varying = 0;
    // Counted in a pass of its own, since the number is printed ahead of the list. Both step lists
    // must hold an entry for every character of the matrix.
    for (int c = 0; c < rc.matrix.nchar; ++c)
        if (summary.fewestSteps[c] != summary.mostSteps[c]) ++varying;
    std::string head;
    appendf(head, "STEPS VARY OVER THE TREES IN %d CHARACTER%s%s\n", varying,
            varying == 1 ? "" : "S", varying > 0 ? " (CHAR: FEWEST-MOST)" : "");
    print(io, head);
    for (int c = 0; c < rc.matrix.nchar; ++c) {
        if (summary.fewestSteps[c] == summary.mostSteps[c]) continue;
        pageBreak(io, lines, paged);
        std::string line;
        // A character taking 2 steps on one kept tree and 5 on another is shown as 2-5.
        appendf(line, "  %d: %d-%d\n", c + rc.settings.vplus, summary.fewestSteps[c],
                summary.mostSteps[c]);
        print(io, line);
    }
    std::string consensus;
    appendf(consensus, "\nSTRICT CONSENSUS: %d GROUP%s BELOW THE ROOT\n", summary.consensusGroups,
            summary.consensusGroups == 1 ? "" : "S");
    print(io, consensus);
    if (paged) {
        print(io, "\nHIT ENTER TO CONTINUE ");
        (void)readLine(io);
    }
}

std::string placementLines(const ReportContext&, const std::vector<Placement>& places, int first,
                           int count) {
    std::string text;
    // first counts from 0 and must not be negative; the end of the list cuts the range short. With
    // 13 places, first 10 and count 10 give the lines numbered 11 to 13, and a first past the end
    // gives an empty text. The printed number equals the rank in placementTable for the same list.
    for (int i = first; i < first + count && i < static_cast<int>(places.size()); ++i) {
        const Placement& p = places[static_cast<std::size_t>(i)];
        appendf(text, "%3d. BRANCH OF NODE %d  L=%d  Lw=%d  (EXACT Lw=%lld)\n", i + 1,
                p.destination, p.length, p.weightedLength,
                static_cast<long long>(p.exactWeightedLength));
    }
    return text;
}

}  // namespace arbrix
