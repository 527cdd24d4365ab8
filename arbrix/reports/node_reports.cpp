#include "arbrix/reports/node_reports.h"

#include <vector>

#include "arbrix/reports/report_file.h"
#include "arbrix/reports/report_text.h"
#include "arbrix/tree/wide_sets.h"

namespace arbrix {

namespace {

constexpr int nodesPerScreen = 6;

// The pages wait for Enter; the prompt stands on the message row, so the
// report itself reads on without it. The next page starts on a clear
// screen, back in the report's own text window.
void waitOnMessageRow(const ReportIo& io, int textColour) {
    showMessage(io, continuePrompt);
    pause(io);
    showMessage(io, "");
    clearText(io);
    // The parameter hides the function of the same name, so the call needs the namespace.
    arbrix::textColour(io, textColour);
}

enum class NodeReport { synapomorphies, descriptions };

void writeHeading(const ReportContext& rc, const ReportSink& out, NodeReport kind, int a,
                  const std::vector<std::uint8_t>& marks) {
    const int tplus = rc.settings.tplus;
    std::string text;
    // Numbers below ntax are terminals and show their own name; the marks are read just for inner
    // nodes, which are shown by their group, as in "Node 5: ( A, B ) : ".
    if (a < rc.model.tree.ntax) {
        const std::string name = shownName(rc.matrix.taxonNames[static_cast<std::size_t>(a)]);
        appendf(text, kind == NodeReport::synapomorphies ? "%d. %s: " : "%d. %s:\n\n   ", a + tplus,
                name.c_str());
        out.put(text);
        return;
    }
    appendf(text, "Node %d: (", a + tplus);
    bool first = true;
    for (int j = 0; j < rc.model.tree.ntax; ++j) {
        if (!marks[static_cast<std::size_t>(j)]) continue;
        if (!first) text += ',';
        first = false;
        text += ' ';
        text += shownName(rc.matrix.taxonNames[static_cast<std::size_t>(j)]);
    }
    text += kind == NodeReport::synapomorphies ? " ) : " : " )\n\n   ";
    out.put(text);
}

// The marked taxa in taxon order.
std::vector<int> markedTaxa(const std::vector<std::uint8_t>& marks) {
    std::vector<int> taxa;
    for (std::size_t j = 0; j < marks.size(); ++j) {
        if (marks[j]) taxa.push_back(static_cast<int>(j));
    }
    return taxa;
}

// A state set as the list writes it: "?" when missing, else its lowest
// state's number (states above 9 too, as the node-change line shows them).
std::string stateText(core::WideStateSet s) {
    return isWideMissing(s) ? "?" : std::to_string(lowestWideState(s));
}

void writeSynapomorphies(const ReportContext& rc, const ReportSink& out, int a,
                         const std::vector<std::uint8_t>& marks) {
    const core::DataMatrix& m = rc.matrix;
    const core::NodeStates& ns = m.nodeStates;
    const int p = rc.model.tree.parent[static_cast<std::size_t>(a)];
    const int ntax = rc.model.tree.ntax;
    const std::vector<int> below = markedTaxa(marks);
    std::string text;
    int listed = 0;
    // The sets in 32 bits, so that states above 15 are listed as they are.
    for (int c = 0; c < m.nchar; ++c) {
        const core::WideStateSet own = wideSetAt(m, a, c);
        const core::WideStateSet above = wideSetAt(m, p, c);
        if (own == above) continue;
        if (listed > 0) text += ',';
        ++listed;
        appendf(text, " %d:%s>%s", c + rc.settings.vplus, stateText(above).c_str(),
                stateText(own).c_str());
        // A terminal's word beside its cell is the missing-entry mask, not a
        // count of tied states: only an internal node can be ambiguous.
        if (a >= ntax && ns.ambiguityRow(a)[c] != 0) text += '?';
        int missing = 0;
        int deviant = 0;
        for (int j : below) {
            const core::WideStateSet cell = wideSetAt(m, j, c);
            if (cell == core::wideMissingSet) {
                ++missing;
            } else if ((cell & own) == 0) {
                ++deviant;
            }
        }
        if (missing > 0) appendf(text, " [%d missing desc.]", missing);
        if (deviant > 0) appendf(text, " [%d deviant desc.]", deviant);
    }
    if (listed == 0) text += a < ntax ? "no autapomorphies" : "no synapomorphies";
    text += '\n';
    out.put(text);
}

void writeDescription(const ReportContext& rc, const ReportSink& out, int a,
                      const std::vector<std::uint8_t>& marks) {
    const int ntax = rc.model.tree.ntax;
    // The group described: the taxa below an internal node, or the terminal itself.
    const std::vector<int> group = a < ntax ? std::vector<int>{a} : markedTaxa(marks);
    std::string text;
    for (int c = 0; c < rc.matrix.nchar; ++c) {
        const core::CharacterInfo& info = rc.matrix.characters[static_cast<std::size_t>(c)];
        if (c > 0) text += ';';
        if (info.name.empty()) {
            appendf(text, " c%d", c + rc.settings.vplus);
        } else {
            text += ' ';
            text += shownName(info.name);
        }
        // A polymorphic cell counts by its lowest state only.
        std::uint32_t present = 0;
        bool anyMissing = false;
        for (int j : group) {
            const core::WideStateSet cell = wideSetAt(rc.matrix, j, c);
            if (isWideMissing(cell)) {
                anyMissing = true;
            } else {
                present |= 1u << lowestWideState(cell);
            }
        }
        bool printed = false;
        for (int s = info.lowestState; s <= info.highestState && s < core::wideMaxStates; ++s) {
            if (s < 0 || (present & (1u << s)) == 0) continue;
            if (printed) text += " or";
            printed = true;
            const std::string* stateName =
                s < core::maxStates ? &info.stateNames[static_cast<std::size_t>(s)] : nullptr;
            if (stateName != nullptr && !stateName->empty()) {
                text += ' ';
                text += shownName(*stateName);
            } else {
                appendf(text, " %d", s);
            }
        }
        if (anyMissing) {
            if (printed) text += " or";
            text += " unknown";
        }
    }
    text += "\n\n";
    out.put(text);
}

void writeNodeReport(const ReportContext& rc, const ReportIo& io, const std::string& path,
                     NodeReport kind) {
    core::SafeFile file;
    const bool toScreen = path.empty() || path == "stdout";
    if (!toScreen && !openReportFile(path, io, file)) {
        showNot(io, file, path);
        return;
    }
    const ReportSink out{io, toScreen ? nullptr : &file};
    if (toScreen) {
        // The report takes the whole screen, not the message row the
        // command was typed on; the tree is drawn again afterwards.
        clearText(io);
        out.put("\n\n\n");
    }
    out.put(kind == NodeReport::synapomorphies ? "Synapomorphy List\n\n"
                                               : "DESCRIPTIONS OF NODES\n\n");
    std::vector<std::uint8_t> marks;
    int shown = 0;
    for (int a = rc.model.tree.root - 1; a >= 0; --a) {
        markTaxaBelow(rc.model.tree, a, marks);
        writeHeading(rc, out, kind, a, marks);
        if (kind == NodeReport::synapomorphies) {
            writeSynapomorphies(rc, out, a, marks);
        } else {
            writeDescription(rc, out, a, marks);
        }
        if (toScreen && ++shown % nodesPerScreen == 0) waitOnMessageRow(io, rc.settings.ctext);
    }
    if (toScreen) {
        waitOnMessageRow(io, rc.settings.ctext);
        return;
    }
    finishReportFile(file, io);
}

}  // namespace

void writeSynapomorphyList(const ReportContext& rc, const ReportIo& io, const std::string& path) {
    writeNodeReport(rc, io, path, NodeReport::synapomorphies);
}

void writeNodeDescriptions(const ReportContext& rc, const ReportIo& io, const std::string& path) {
    writeNodeReport(rc, io, path, NodeReport::descriptions);
}

}  // namespace arbrix
