#include "arbrix/reports/analysis_reports.h"

#include <algorithm>
#include <cstdio>

#include "arbrix/reports/report_file.h"
#include "arbrix/reports/report_text.h"

namespace arbrix {

namespace {

TableCell optionalNumber(std::optional<int> v) {
    return v ? numberCell(*v) : emptyCell();
}
TableCell optionalReal(std::optional<double> v) {
    return v ? realCell(*v) : emptyCell();
}

std::string fraction(std::optional<double> v) {
    if (!v) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", *v);
    return text;
}

}  // namespace

Table characterTable(const ReportContext& rc, const ExactFit& exact) {
    Table t;
    t.columns = {"character", "name",    "code",        "active",  "weight",  "steps",
                 "exact_steps", "m",     "g",           "ci",      "ri",      "exact_m",
                 "exact_g",   "exact_ci", "exact_ri"};
    const CharacterFit& f = rc.model.fit;
    for (int c = 0; c < rc.matrix.nchar; ++c) {
        const core::CharacterInfo& info = rc.matrix.characters[c];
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

Table changeTable(const ReportContext& rc) {
    Table t;
    t.columns = {"node", "parent", "character", "from", "to", "steps", "change", "homoplastic"};
    const Tree& tree = rc.model.tree;
    const core::NodeStates& ns = rc.matrix.nodeStates;
    for (int node = tree.root - 1; node >= 0; --node) {
        if (node >= tree.ntax && tree.childCount[node] == 0) continue;
        const int parent = tree.parent[node];
        if (parent > tree.root) continue;
        for (int c = 0; c < rc.matrix.nchar; ++c) {
            const core::StateSet here = ns.at(node, c);
            const core::StateSet above = ns.at(parent, c);
            if (here == above || core::isMissing(here)) continue;
            const core::CharacterInfo& info = rc.matrix.characters[c];
            const bool reversal = isReversal(ns, info, node, parent, c);
            const bool homoplastic = isHomoplastic(ns, rc.model.fit, rc.settings.hom, node, c);
            t.rows.push_back({
                numberCell(node),
                numberCell(parent),
                numberCell(c),
                textCell(std::string(1, stateCharacter(above))),
                textCell(std::string(1, stateCharacter(here))),
                numberCell(branchSteps(ns, info, node, parent, c)),
                textCell(reversal ? "reversal" : "forward"),
                numberCell(homoplastic ? 1 : 0),
            });
        }
    }
    return t;
}

Table keptTreeTable(const KeptTreesSummary& summary) {
    Table t;
    t.columns = {"tree", "name", "length", "weighted_length", "ci", "ri", "shortest"};
    for (const KeptTreeFigures& f : summary.trees) {
        const bool shortest = std::find(summary.shortest.begin(), summary.shortest.end(),
                                        f.index) != summary.shortest.end();
        t.rows.push_back({numberCell(f.index), textCell(f.name), numberCell(f.length),
                          numberCell(f.weightedLength), optionalNumber(f.ci),
                          optionalNumber(f.ri), numberCell(shortest ? 1 : 0)});
    }
    return t;
}

Table placementTable(const std::vector<Placement>& places) {
    Table t;
    t.columns = {"rank", "destination", "length", "weighted_length"};
    int rank = 1;
    for (const Placement& p : places)
        t.rows.push_back({numberCell(rank++), numberCell(p.destination), numberCell(p.length),
                          numberCell(p.weightedLength)});
    return t;
}

bool writeTable(const ReportIo& io, const std::string& path, const Table& table,
                const std::string& name) {
    core::SafeFile file;
    if (!openReportFile(path, io, file)) {
        showNot(io);
        return false;
    }
    file.write(tableText(table, tableFormatOf(path), name));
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
    if (auto ci = treeCI(score)) text += "  CI=" + std::to_string(*ci);
    if (auto ri = treeRI(score)) text += "  RI=" + std::to_string(*ri);
    text += "\nEXACT COUNT:      L=" + std::to_string(exact.length) +
            "  Lw=" + std::to_string(exact.weightedLength) + "  CI=" + fraction(exactCI(exact)) +
            "  RI=" + fraction(exactRI(exact)) + "  RC=" + fraction(exactRC(exact)) + "\n";
    appendf(text, "  (M=%.0f  G=%.0f, POLYMORPHIC CELLS AS UNCERTAIN, POLYTOMIES AS HARD)\n\n",
            exact.minimumTotal, exact.bushTotal);
    std::vector<int> differ;
    for (int c = 0; c < rc.matrix.nchar; ++c)
        if (rc.model.fit.steps[c] != exact.steps[c]) differ.push_back(c);
    if (differ.empty()) {
        text += "THE TWO COUNTS AGREE ON EVERY CHARACTER\n";
    } else {
        appendf(text, "%d CHARACTER%s WHERE THE COUNTS DIFFER:\n", static_cast<int>(differ.size()),
                differ.size() == 1 ? "" : "S");
    }
    print(io, text);
    int lines = 6;
    for (const int c : differ) {
        pageBreak(io, lines, paged);
        std::string line;
        const core::CharacterInfo& info = rc.matrix.characters[c];
        appendf(line, "  CHAR %d%s%s: %d STEPS, EXACT %d%s\n", c + rc.settings.vplus,
                info.name.empty() ? "" : " ", shownName(info.name).c_str(),
                rc.model.fit.steps[c], exact.steps[c], info.deactivated ? " (INACTIVE)" : "");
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
        print(io, line + "\n");
    }
    std::string shortest;
    appendf(shortest, "\nSHORTEST (*): %d OF %d TREES\n", static_cast<int>(summary.shortest.size()),
            static_cast<int>(summary.trees.size()));
    print(io, shortest);
    lines += 2;
    int varying = 0;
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

std::string placementLines(const ReportContext&, const std::vector<Placement>& places,
                           int first, int count) {
    std::string text;
    for (int i = first; i < first + count && i < static_cast<int>(places.size()); ++i) {
        const Placement& p = places[static_cast<std::size_t>(i)];
        appendf(text, "%3d. BRANCH OF NODE %d  L=%d  Lw=%d\n", i + 1, p.destination,
                p.length, p.weightedLength);
    }
    return text;
}

}  // namespace arbrix
