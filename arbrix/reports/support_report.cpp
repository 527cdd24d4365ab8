/*
 * Lists the groups of one tree with whatever support is known for them, as a table and as a screen
 * report. Both take their rows from treeGroups, which looks values up by the set of taxa below a
 * node, so support belongs to the group and not to the node number. A group without values still
 * gets its row. The table has fixed columns, while the screen report shows only those that at
 * least one group can fill.
 */
#include "arbrix/reports/support_report.h"

#include "arbrix/reports/report_text.h"

namespace arbrix {

// A taxon number past the end of the name list is written as the number itself rather than read
// out of bounds.
std::string groupNames(const core::DataMatrix& m, const TaxonSet& taxa, std::string_view between) {
    std::string out;
    for (const int k : taxaOf(taxa)) {
        if (!out.empty()) out += between;
        out += k < static_cast<int>(m.taxonNames.size()) ? shownName(m.taxonNames[k])
                                                         : std::to_string(k);
    }
    return out;
}

namespace {

struct TreeGroup {
    int node = 0;
    TaxonSet taxa;
    // Null when no support is held for this group, so it must be tested before use.
    const GroupValues* values = nullptr;
};

std::vector<TreeGroup> treeGroups(const SupportValues& v, const Tree& t) {
    std::vector<TreeGroup> out;
    const std::vector<TaxonSet> below = taxaBelowNodes(t);
    // Terminals are numbered below ntax and the root is left out: with 5 taxa and root 8, nodes 5
    // to 7 are looked at. Numbers without children are not groups of this tree and are skipped.
    for (int node = t.ntax; node < t.root; ++node) {
        if (t.childCount[node] == 0) continue;
        out.push_back({node, below[node], supportOf(v, below[node])});
    }
    return out;
}

}  // namespace

Table supportTable(const ReportContext& rc, const Tree& t) {
    Table table;
    table.columns = {"node", "taxa", "frequency", "gc", "bremer", "relative_bremer"};
    for (const TreeGroup& g : treeGroups(rc.model.support, t)) {
        std::vector<TableCell> row = {numberCell(g.node),
                                      textCell(groupNames(rc.matrix, g.taxa, ";"))};
        // An empty set of values stands in for a missing one, so the row still gets all six cells
        // and stays in line with the columns.
        const GroupValues none;
        const GroupValues& v = g.values != nullptr ? *g.values : none;
        row.push_back(v.frequency ? realCell(*v.frequency) : emptyCell());
        row.push_back(v.gc ? realCell(*v.gc) : emptyCell());
        row.push_back(v.bremer ? numberCell(*v.bremer) : emptyCell());
        row.push_back(v.relativeBremer ? realCell(*v.relativeBremer) : emptyCell());
        table.rows.push_back(std::move(row));
    }
    return table;
}

void showGroupSupport(const ReportContext& rc, const ReportIo& io, const Tree& t,
                      std::string_view heading, bool paged) {
    clearText(io);
    textColour(io, rc.settings.ctext);
    const SupportValues& v = rc.model.support;
    const std::vector<TreeGroup> groups = treeGroups(v, t);
    // A first pass settles the columns before anything is printed, since heading and rows must
    // agree on them. It tests whether a value is known, not its size, so a known 0 still brings
    // its column.
    bool frequencies = false, gc = false, bremer = false, relative = false;
    for (const TreeGroup& g : groups) {
        if (g.values == nullptr) continue;
        frequencies = frequencies || g.values->frequency;
        gc = gc || g.values->gc;
        bremer = bremer || g.values->bremer;
        relative = relative || g.values->relativeBremer;
    }
    std::string text = "\n" + std::string(heading);
    if (!text.ends_with('\n')) text += '\n';
    if (frequencies && !v.frequencyOrigin.empty())
        text += "FREQUENCIES: " + v.frequencyOrigin + "\n";
    if (bremer && !v.bremerOrigin.empty()) text += "BREMER: " + v.bremerOrigin + "\n";
    appendf(text, "%d GROUP%s BELOW THE ROOT\n\n", static_cast<int>(groups.size()),
            groups.size() == 1 ? "" : "S");
    // Each heading is as wide as the field printed under it: "  FREQ" is six characters, as is "
    // %4s". Change the two together.
    std::string head = " NODE";
    if (frequencies) head += "  FREQ";
    if (gc) head += "    GC";
    if (bremer) head += "  BREMER";
    if (relative) head += "  REL.BR";
    print(io, text + head + "  TAXA\n");
    int lines = 6;
    for (const TreeGroup& g : groups) {
        pageBreak(io, lines, paged);
        const GroupValues none;
        const GroupValues& values = g.values != nullptr ? *g.values : none;
        std::string line;
        // TPLUS shifts the number on the screen only: with TPLUS 1, node 7 is shown as 8, while
        // supportTable gives 7.
        appendf(line, "%5d", g.node + rc.settings.tplus);
        if (frequencies) appendf(line, "  %4s", decimalsOrDash(values.frequency, 0).c_str());
        if (gc) appendf(line, "  %4s", decimalsOrDash(values.gc, 0).c_str());
        if (bremer) {
            const std::string b = values.bremer ? supportLabel(values, SupportKind::bremer) : "-";
            appendf(line, "  %6s", b.c_str());
        }
        if (relative) appendf(line, "  %6s", decimalsOrDash(values.relativeBremer, 0).c_str());
        print(io, line + "  " + groupNames(rc.matrix, g.taxa, " ") + "\n");
    }
    if (paged) {
        print(io, "\nHIT ENTER TO CONTINUE ");
        (void)readLine(io);
    }
}

}  // namespace arbrix
