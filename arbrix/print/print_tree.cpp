/*
 * Lays a tree out in printer dots and sends it page by page to the output that the context opens.
 * printTree runs the job: fonts, opening, setup bytes, pages, close and the closing message.
 * printPage places the whole tree, shifts it so that the basal node meets the margins, and draws
 * the part that belongs to the page. With SNIP on, a node with a child past the right edge is
 * marked in model.selected, and printTree, running down the node numbers, gives it a page of its
 * own. This relies on parents being numbered above their children. autoScale is separate and fits
 * the settings to a matrix and tree beforehand.
 */
#include "arbrix/print/print_tree.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "arbrix/tree/branch_changes.h"
#include "arbrix/tree/change_counts.h"

namespace arbrix {

namespace {

// Text past 511 characters is cut off.
std::string format(const char* pattern, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// The digit of the lowest state in a set, "?" for a missing one.
char stateSymbol(core::StateSet set) {
    if (core::isMissing(set) || set == 0) return '?';
    const int k = core::lowestState(set);
    // States from 10 on are letters: 10 gives A, 11 gives B.
    return static_cast<char>(k < 10 ? '0' + k : 'A' + (k - 10));
}

// Follows first children down to the terminal that printPage puts on the top row.
int firstTerminalBelow(const Tree& t, int node) {
    while (!isTerminal(t, node) && t.childCount[node] > 0) node = childAt(t, node, 0);
    return node;
}

PrintFont characterNumberFont(const core::Settings& s) {
    PrintFont f;
    // A soft font is selected by its number alone, so the attributes below are not filled in; a
    // negative VFONT means none is chosen.
    if (s.vfont >= 0) {
        f.softFont = true;
        f.id = s.vfont;
        return f;
    }
    f.proportional = s.vprop != 0;
    f.typefaceFirst = true;
    f.typeface = s.vtface;
    f.pitch = static_cast<double>(s.vp);
    f.pointSize = s.vptsiz;
    f.style = s.vstyle;
    f.weight = s.vsweight;
    return f;
}

PrintFont taxonFont(const core::Settings& s) {
    PrintFont f;
    if (s.tfont >= 0) {
        f.softFont = true;
        f.id = s.tfont;
        return f;
    }
    f.proportional = s.tprop != 0;
    f.typeface = s.ttface;
    f.pitch = static_cast<double>(s.tp);
    f.pointSize = s.tptsiz;
    f.style = s.tstyle;
    f.weight = s.tsweight;
    return f;
}

// The labels the screen shows, per node; empty when none are shown.
std::vector<std::string> shownSupportLabels(const PrintContext& pc) {
    const SupportValues& support = pc.model.support;
    // Callers must test for an empty result before they index it by node.
    if (support.labels == SupportKind::none) return {};
    return supportLabels(support, pc.model.tree, support.labels);
}

// A label in the character-number font, VWIDTH dots a digit.
int labelWidth(const core::Settings& s, const std::string& label) {
    return std::max(s.vwidth, 1) * static_cast<int>(label.size());
}

// A snip point is drawn with its branch and a "node N" label, and its descendants are offPage.
// Nodes not under the basal node stay outside.
enum class NodeStatus : std::uint8_t { outside, printed, snipPoint, offPage };

// Lives for one printPage call: it refers to the caller's context and writes into the caller's
// page.
struct PageState {
    PrintContext& pc;
    TreeLayout layout;
    PageWriter out;
};

// The hashmarks of one branch with the horizontal part they stand on.
void printHashmarks(PageState& ps, int node, int parent) {
    const core::Settings& s = ps.pc.settings;
    const core::DataMatrix& m = ps.pc.matrix;
    const NodeLayout& n = ps.layout.nodes[node];
    const NodeLayout& p = ps.layout.nodes[parent];
    // A node in its parent's column has no horizontal branch to carry marks.
    if (n.x == p.x) return;
    PageWriter& w = ps.out;
    // n.y is the upper edge of a rule BWID thick, so the marks are centred half of that lower: 554
    // + 4 / 2 = 556.
    const int B = n.y + s.bwid / 2;
    const int h = s.hheight / 2;
    w.line(p.x, n.y, p.x + s.hdist, n.y, s.bwid, s.gbranch);
    int hx = p.x + s.hdist;
    // A current character out of range falls back to printing all of them.
    const bool oneCharacter =
        ps.pc.characterMode && ps.pc.currentCharacter >= 0 && ps.pc.currentCharacter < m.nchar;
    const int first = oneCharacter ? ps.pc.currentCharacter : 0;
    const int last = oneCharacter ? ps.pc.currentCharacter + 1 : m.nchar;
    int numbered = 0;
    for (int c = first; c < last; ++c) {
        if (m.characters[c].deactivated || !changesOnBranch(m.nodeStates, node, parent, c))
            continue;
        if (oneCharacter) w.line(hx, B, n.x, n.y, 2, 100);
        w.line(hx, B - h, hx, B + h, 2, 100);
        w.line(hx, B - h, hx + s.hwidth, B - h, 2, 100);
        // Two dots longer than the top, to close the corner under the right side, which is itself
        // 2 dots wide.
        w.line(hx, B + h, hx + s.hwidth + 2, B + h, 2, 100);
        w.line(hx + s.hwidth, B - h, hx + s.hwidth, B + h, 2, 100);

        const ChangeKind kind = hashmarkKind(m, ps.pc.model.fit, s.hom, node, parent, c);
        int shade = s.gfor;
        switch (kind) {
            case ChangeKind::forward:
                shade = s.gfor;
                break;
            case ChangeKind::forwardHomoplastic:
                shade = s.gfhom;
                break;
            case ChangeKind::reversal:
                shade = s.grev;
                break;
            case ChangeKind::reversalHomoplastic:
                shade = s.grhom;
                break;
        }
        shade = std::min(shade, 100);
        // A shade of 0 or less leaves the box as an outline.
        if (shade > 0) {
            w.moveTo(hx, B - h);
            w.vRule(2 * h, s.hwidth, shade);
        }
        const bool homoplastic = isHomoplasticKind(kind);
        if (s.hind == 1 && homoplastic) {
            w.moveTo(hx, B + h + 10);
            w.vRule(10, s.hwidth, std::min(s.ghom, 100));
        } else if (s.hind == 2 && homoplastic) {
            // The star is set one character width plus 10 dots below the mark: at pitch 16.6 that
            // is 18 + 10 = 28. A pitch of 0 gets a fixed 20 and avoids the division.
            const int d = s.vp != 0 ? static_cast<int>(300 / s.vp) + 10 : 20;
            w.moveTo(hx, B + h + d);
            w.text("*");
        }

        const int number = c + s.vplus;
        // With VALT set, every second number stands at another height, so wide neighbours do not
        // collide. The count is of marks drawn, not of characters.
        const int offset = (s.valt != 0 && numbered % 2 == 1) ? s.valt : s.voff;
        ++numbered;
        int x = hx;
        if (s.vcenter) {
            // Half the number's width, for one, two, or three and more digits: 9, 18 or 27 with
            // VWIDTH 18. A mark at 365 with HWIDTH 10 then has a one-digit number at 365 + 5 - 9 =
            // 361.
            const int half =
                number < 10 ? s.vwidth / 2 : (number < 100 ? s.vwidth : s.vwidth * 3 / 2);
            x = hx + s.hwidth / 2 - half;
        }
        w.moveTo(x, B - h - offset);
        if (s.vnum != 0) w.text(format("%d", number));

        if (s.states != 0) {
            const char now = stateSymbol(m.nodeStates.at(node, c));
            const char before = stateSymbol(m.nodeStates.at(parent, c));
            // Y grows down the page, so a positive SOY raises the label above the centre line.
            w.moveTo(hx + s.sox, B - s.soy);
            if (s.states == 1) w.text(std::string(1, now));
            if (s.states == 2) w.text(std::string(">") + now);
            if (s.states == 3) w.text(std::string(1, before) + ">" + now);
        }

        hx += s.hdist;
        // hx already stands at the next mark, so this joins the box just drawn to it: from 375 to
        // 430 for marks at 365 and 430 with HWIDTH 10.
        w.line(hx - s.hdist + s.hwidth, n.y, hx, n.y, s.bwid, s.gbranch);
    }
    // Covers whatever is left up to the node: the BTIP, the stretch added by ALIGN or for a label,
    // or the room of marks that character mode left out.
    w.line(hx, n.y, n.x, n.y, s.bwid, s.gbranch);
}

// The support values the screen shows, in the character-number font, each
// above the end of its group's branch, ending just left of the node: the
// stretch of a branch past its last hashmark, clear of the numbers over the
// hashmarks. A branch not drawn (its node at its parent's place) gets none.
void printSupportLabels(PageState& ps, const std::vector<NodeStatus>& status, int basalNode) {
    const std::vector<std::string> labels = shownSupportLabels(ps.pc);
    if (labels.empty()) return;
    const Tree& t = ps.pc.model.tree;
    const core::Settings& s = ps.pc.settings;
    // Terminals carry no support value here, and the basal node's own branch is not on the page.
    for (int node = basalNode - 1; node >= t.ntax; --node) {
        if (labels[node].empty()) continue;
        if (status[node] != NodeStatus::printed && status[node] != NodeStatus::snipPoint) continue;
        const NodeLayout& n = ps.layout.nodes[node];
        // Rows above the page's edge are skipped, as the branches are.
        if (n.y < 1 || n.x == ps.layout.nodes[t.parent[node]].x) continue;
        ps.out.moveTo(n.x - labelWidth(s, labels[node]) - s.bwid, n.y - s.bwid);
        ps.out.text(labels[node]);
    }
}

}  // namespace

bool isInSubtree(const Tree& t, int top, int node) {
    // With the root as top every node passes, without a walk through the tree.
    if (top == t.root) return true;
    if (node == top) return true;
    return isDescendant(t, top, node);
}

// Returns 1 when Esc stopped the page and 0 otherwise, also for a node outside the tree, whose
// page stays empty.
int printPage(PrintContext& pc, int basalNode, PrintedPage& page) {
    TreeModel& model = pc.model;
    const Tree& t = model.tree;
    const core::DataMatrix& m = pc.matrix;
    core::Settings& s = pc.settings;
    page.basalNode = basalNode;
    if (basalNode < 0 || basalNode > t.root) return 0;
    if (isTerminal(t, basalNode)) basalNode = t.parent[basalNode];
    page.basalNode = basalNode;
    // Brings the margins in dots up to date; the shift and the snip edge below are taken from
    // them.
    core::updateMarginDots(s);

    // The print has its own layout: terminals BGAP dots apart, and the
    // screen's positions stay as they are.
    PageState ps{pc, {}, PageWriter{page}};
    std::vector<NodeLayout>& nodes = ps.layout.nodes;
    const std::vector<int> changeCounts = countBranchChanges(t, m, model.optimise.workers);
    placeRows(ps.layout, t, m, std::max(s.bgap, 1), pc.rowOffset, &changeCounts);
    // Only a starting point: the shift below moves the basal node to the left margin, so this
    // offset cancels out.
    nodes[t.root].x = s.tail + 5;
    const std::vector<std::string> labels = shownSupportLabels(pc);
    // Running down the numbers, each parent has its column before its children need it.
    for (int node = t.root - 1; node >= 0; --node) {
        const int parent = t.parent[node];
        const bool terminal = isTerminal(t, node);
        const int changes = nodes[node].changeCount;
        int x = nodes[parent].x;
        // One step per change and one before the first mark: with HDIST 65, BTIP 0 and two
        // changes, a node whose parent is at 300 stands at 300 + 3 x 65 = 495.
        if (changes > 0 || terminal || s.dichot) x += (changes + 1) * s.hdist;
        x += s.btip;
        // Without DICHOT an internal node with no change falls into its parent's column, and the
        // two read as one branching point.
        if (!terminal && changes == 0 && !s.dichot) {
            x = nodes[parent].x;
        } else if (!labels.empty() && !labels[node].empty()) {
            // Room for the label past the last hashmark.
            const int marks = changes > 0 ? changes * s.hdist + s.hwidth : 0;
            // Only ever widens the branch. With two changes, HDIST 65, HWIDTH 10, BWID 4 and
            // VWIDTH 18, a three-character label needs 140 + 8 + 54 = 202 dots, so the 195 of the
            // step rule grows by 7.
            x = std::max(x, nodes[parent].x + marks + 2 * s.bwid + labelWidth(s, labels[node]));
        }
        nodes[node].x = x;
    }
    const int dx = s.leftMarginDots - nodes[basalNode].x;
    // The first terminal of the printed subtree, not of the whole tree, goes to the top row.
    const int dy = s.topMarginDots + 1 - nodes[firstTerminalBelow(t, basalNode)].y;
    for (int node = 0; node <= t.root; ++node) {
        nodes[node].x += dx;
        nodes[node].y += dy;
    }
    if (s.align) {
        int right = 0;
        // The column is that of the rightmost terminal in the whole tree, even when only a subtree
        // is printed.
        for (int node = 0; node < t.ntax; ++node) right = std::max(right, nodes[node].x);
        for (int node = 0; node < t.ntax; ++node) nodes[node].x = right;
    }
    // The root is set midway between its first and last child: 301 + (554 - 301) / 2 = 427.
    if (t.childCount[t.root] > 0) {
        const int firstY = nodes[childAt(t, t.root, 0)].y;
        const int lastY = nodes[childAt(t, t.root, t.childCount[t.root] - 1)].y;
        nodes[t.root].y = firstY + (lastY - firstY) / 2;
    }

    PageWriter& w = ps.out;
    // Numbers, state labels and support values all use this font, so it is selected before the
    // first branch; the taxon font follows once they are done.
    w.font(characterNumberFont(s));

    // Which nodes the page holds; a snip point stands for its subtree.
    std::vector<NodeStatus> status(static_cast<std::size_t>(t.root) + 1, NodeStatus::outside);
    status[basalNode] = NodeStatus::printed;
    const int snipEdge = pageRightDots - s.rightMarginDots;
    auto& flags = model.selected;
    if (flags.size() < status.size()) flags.resize(status.size(), 0);
    // Parents are numbered above their children, so one sweep down from
    // the basal node sees every parent's status before its children.
    for (int node = basalNode; node >= 0; --node) {
        if (node != basalNode) {
            const int parent = t.parent[node];
            // A parent numbered above the basal node cannot lie under it, so such a node is
            // outside.
            const NodeStatus above = parent <= basalNode ? status[parent] : NodeStatus::outside;
            if (above == NodeStatus::outside) continue;
            // Below a snip point, or below a node already off the page, everything is off the
            // page.
            status[node] = above == NodeStatus::printed ? NodeStatus::printed : NodeStatus::offPage;
        }
        if (status[node] != NodeStatus::printed) continue;
        // What this page prints leaves the queue, the basal node included; the other bits in the
        // flags are kept.
        flags[node] &= static_cast<std::uint8_t>(~queuedForPrint);
        // The basal node itself is never snipped: its page would only queue
        // itself again.
        if (!s.snip || node == basalNode || isTerminal(t, node)) continue;
        for (int i = 0; i < t.childCount[node]; ++i) {
            // One child past the edge is enough, and the test is on the child's column, not the
            // node's own.
            if (nodes[childAt(t, node, i)].x > snipEdge) {
                status[node] = NodeStatus::snipPoint;
                flags[node] |= queuedForPrint;
                break;
            }
        }
    }
    auto printable = [&](int node) {
        return (status[node] == NodeStatus::printed || status[node] == NodeStatus::snipPoint) &&
               nodes[node].y >= 1;
    };

    // The tail stops a dot short of the paper's edge: TAIL 500 with a left margin of 300 gives 299
    // dots, starting at 1.
    const int tail = std::min(s.tail, s.leftMarginDots - 1);
    if (tail > 0)
        w.line(nodes[basalNode].x - tail, nodes[basalNode].y, nodes[basalNode].x,
               nodes[basalNode].y, s.bwid, s.gbranch);

    for (int node = basalNode - 1; node >= 0; --node) {
        if (!printable(node)) continue;
        // Asked before each branch, so a halted page keeps the branches already drawn but gets no
        // labels, headings or names.
        if (pc.escapePressed && pc.escapePressed()) {
            page.halted = true;
            return 1;
        }
        const int parent = t.parent[node];
        const NodeLayout& n = nodes[node];
        const NodeLayout& p = nodes[parent];
        const bool changes = n.changeCount > 0;
        if (pc.slantedBranches) {
            w.line(p.x, p.y, n.x, n.y, s.bwid, s.gbranch);
        } else {
            w.line(p.x, p.y, p.x, n.y, s.bwid, s.gbranch);
            // A branch with changes gets its horizontal part below, in pieces between the marks
            // or, with NAKED, as one line.
            if (!changes) w.line(p.x, n.y, n.x, n.y, s.bwid, s.gbranch);
        }
        if (changes) {
            if (!s.naked)
                printHashmarks(ps, node, parent);
            else
                w.line(p.x, n.y, n.x, n.y, s.bwid, s.gbranch);
        }
    }

    printSupportLabels(ps, status, basalNode);

    w.font(taxonFont(s));
    // About 4.1 dots a point at 300 dots an inch: 8 points give 32 dots.
    const int lineHeight = s.tptsiz * 41 / 10;

    if (s.xcaption != 0 && !pc.caption.empty()) {
        w.moveTo(s.xcaption, s.ycaption);
        w.text(pc.caption);
    }

    if (s.xlabel != 0) {
        w.moveTo(s.xlabel, s.ylabel);
        w.moveX(s.xlabel);
        w.text(pc.date + " : File " + pc.dataFileName);
        w.control("\n\r");
        w.moveX(s.xlabel);
        const TreeStore& store = model.store;
        std::string name;
        // When no stored tree is current, the heading shows an empty name.
        if (store.current >= 0 && store.current < store.count)
            name = store.entries[store.current].name;
        std::string line = format("TREE %d of %d '%s'", store.current, store.count, name.c_str());
        if (basalNode != t.root && basalNode < t.root - 1)
            line += format(" : NODE %d ", basalNode);
        else
            line += " : BASAL NODE ";
        w.text(line);
        w.control("\n");
        w.moveX(s.xlabel);
        std::string figures = format("L=%d", model.score.weightedLength);
        // An index that has no value is left out of the line.
        if (const auto ci = treeCI(model.score)) figures += format(" CI=%d", *ci);
        if (const auto ri = treeRI(model.score)) figures += format(" RI=%d", *ri);
        w.text(figures);
    }

    // Text stands on its baseline, so it is lowered to look centred on the branch: 32 / 2 - 4 = 12
    // dots.
    const int nameDown = lineHeight / 2 - s.bwid;
    const int c = pc.currentCharacter;
    const bool stateValues = pc.characterMode && pc.showStateValues && c >= 0 && c < m.nchar;
    for (int node = 0; node < t.ntax; ++node) {
        if (status[node] != NodeStatus::printed || nodes[node].y < 1) continue;
        w.moveTo(nodes[node].x + s.tindent, nodes[node].y + nameDown);
        std::string label = m.taxonNames[static_cast<std::size_t>(node)];
        if (stateValues) {
            const core::StateSet here = m.nodeStates.at(node, c);
            // An unknown state is shown as the parent's lowest state, marked as in "B= 1 <?".
            if (core::isMissing(here))
                label += format("= %d <?", core::lowestState(m.nodeStates.at(t.parent[node], c)));
            else
                label += format("= %d", core::lowestState(here));
        }
        w.text(label);
    }
    for (int node = basalNode - 1; node >= t.ntax; --node) {
        if (status[node] != NodeStatus::snipPoint || nodes[node].y < 1) continue;
        w.moveTo(nodes[node].x + s.tindent, nodes[node].y + nameDown);
        // TPLUS changes only this label; the heading of the node's own page keeps the plain
        // number.
        w.text(format("node %d", node + s.tplus));
    }
    return 0;
}

void printTree(PrintContext& pc, int basalNode) {
    core::Settings& s = pc.settings;
    if (s.afont) {
        bool downloaded = false;
        for (const int id : {s.vfont, s.tfont}) {
            if (id < 0 || id >= core::softFontSlots) continue;
            // The count is only read here; raising it is left to downloadFont. A font whose count
            // is above 0 is taken to be in the printer already.
            if (pc.fonts.fonts[static_cast<std::size_t>(id)].downloads > 0) continue;
            if (pc.downloadFont) pc.downloadFont(id);
            downloaded = true;
        }
        if (downloaded && pc.repaintSettings) pc.repaintSettings();
    }
    PrintOutput output;
    // Asks at the moment of the message, since the reason comes from the file's state then.
    const auto why = [&output] { return output.whyFailed ? output.whyFailed() : std::string(); };
    if (!pc.openOutput || !pc.openOutput(output)) {
        if (pc.show) pc.show(why().empty() ? std::string("PRINTER NOT READY") : why());
        if (pc.bell) pc.bell();
        return;
    }
    bool ok = true;
    // The setup string goes before the orientation, because a printer reset in it would undo an
    // orientation sent earlier. Here and below the call stands left of &&, so it is made even
    // after an earlier failure.
    if (!s.pinit.empty()) ok = output.raw(s.pinit) && ok;
    if (pc.show) pc.show("   PRINTING TREE ... PLEASE WAIT: HIT ESC KEY TO HALT");
    ok = output.raw(pclOrientation(s.land != 0)) && ok;

    const Tree& t = pc.model.tree;
    // A terminal prints its parent's subtree, and the queue starts there.
    if (basalNode >= 0 && basalNode < t.ntax) basalNode = t.parent[basalNode];
    if (!s.snip) {
        PrintedPage page;
        (void)printPage(pc, basalNode, page);
        ok = output.page(page) && ok;
    } else if (basalNode >= 0 && basalNode <= t.root) {
        auto& flags = pc.model.selected;
        if (flags.size() < static_cast<std::size_t>(t.root) + 1)
            flags.resize(static_cast<std::size_t>(t.root) + 1, 0);
        flags[basalNode] |= queuedForPrint;
        // A snip point is numbered below the basal node of the page that queued it, so this one
        // downward run also reaches the nodes queued along the way. Terminals are not snipped, so
        // it ends at the first internal node.
        for (int node = basalNode; node >= t.ntax; --node) {
            if (!(flags[node] & queuedForPrint)) continue;
            if (pc.show) pc.show(format("(SNIP ON): PRINTING NODE %d: HIT ESC TO HALT", node));
            PrintedPage page;
            const int halted = printPage(pc, node, page);
            // A halted page is still sent, with what it holds, before the loop stops.
            ok = output.page(page) && ok;
            if (halted) break;
        }
        // After a halt some nodes may still be queued; left marked, they would be printed by the
        // next job.
        for (int node = 0; node <= basalNode; ++node)
            flags[node] &= static_cast<std::uint8_t>(~queuedForPrint);
    } else {
        // A basal node outside the tree: the page is empty, as its page
        // prints nothing.
        PrintedPage page;
        ok = output.page(page) && ok;
    }
    // Closed even after a failure, so the output is always finished; for a print file a failed
    // commit shows up only here.
    ok = output.close() && ok;
    if (pc.show) pc.show(ok ? "PRINTING COMPLETE" : why().empty() ? "PRINTING FAILED" : why());
    if (ok && pc.chime) pc.chime();
    if (!ok && pc.bell) pc.bell();
}

// The longest way from root to terminal in steps of HDIST, each branch counting its changes plus
// one as in printPage: branches with 2, 0 and 2 changes give 3 + 1 + 3 = 7.
int longestHashmarkPath(const core::DataMatrix& m, const Tree& t) {
    std::vector<int> depth(static_cast<std::size_t>(t.root) + 1, 0);
    int longest = 0;
    for (int node = t.root - 1; node >= 0; --node) {
        depth[node] = depth[t.parent[node]] + branchChangeCount(m, node, t.parent[node]) + 1;
        if (isTerminal(t, node)) longest = std::max(longest, depth[node]);
    }
    return longest;
}

void autoScale(core::Settings& s, const core::DataMatrix& m, const Tree& t,
               const core::SoftFontRegister& fonts) {
    // The row distance is divided by the number of taxa.
    if (m.ntax <= 0) return;
    const int tptsiz = std::max(s.tptsiz, 1);
    // HT is in inches: 9 inches for 4 taxa give rows 9 x 300 / 4 = 675 dots apart.
    s.bgap = static_cast<int>(s.ht * 300 / static_cast<float>(m.ntax));
    if (s.squeeze != 0) {
        // SQUEEZE caps the row distance at a share of the name height, so a few taxa do not spread
        // over the page: 300 / 8 = 37, and half of that is 18.
        const int squeezed = static_cast<int>(static_cast<float>(300 / tptsiz) * s.squeeze);
        if (squeezed < s.bgap) s.bgap = squeezed;
    }
    s.hheight = 300 / tptsiz;
    const int steps = std::max(longestHashmarkPath(m, t), 1);
    // 360 dots of the width are held back from the branches: 6 inches and 7 steps give (1800 -
    // 360) / 7 = 205.
    s.hdist = s.btip = static_cast<int>((s.wid * 300 - 360) / static_cast<float>(steps));
    // Keeps a gap between neighbouring marks: with HDIST 12 a box 10 wide leaves less than 3 dots
    // and shrinks to 8.
    if (s.hdist - 3 < s.hwidth) s.hwidth = 2 * s.hdist / 3;
    // Compares with the point size from before this call, as VPTSIZ is set only further down. A
    // VNUM of 2 or more keeps the numbers whatever the room.
    if (300 / std::max(s.vptsiz, 1) > s.hdist && s.vnum < 2) s.vnum = 0;
    // More than 99 characters can mean three-digit numbers, so the step is divided by 12 instead
    // of 9; the size does not go below 3 points.
    int size = std::max(m.nchar > 99 ? s.hdist / 12 : s.hdist / 9, 3);
    if (s.brand < 3) s.vfont = core::chooseSoftFont(fonts, size, s.land);
    // A soft font has a fixed size, which replaces the computed one so that VWIDTH below matches
    // what is printed.
    if (s.vfont >= 0 && s.vfont < core::softFontSlots)
        size = fonts.fonts[static_cast<std::size_t>(s.vfont)].pointSize;
    s.vptsiz = size;
    // A digit is taken as 1.8 dots wide per point, at least 5: 6 points give 10 dots.
    s.vwidth = std::max(18 * size / 10, 5);
}

// The PCL escape that sets the font number; it goes before the font's data, which is then stored
// under that number.
std::string softFontHeader(int id) {
    return format("\033*c%dD", id);
}

// Names the font again and makes it permanent, so a printer reset does not remove it.
std::string softFontTrailer(int id) {
    return format("\033*c%dD\033*c5F", id);
}

}  // namespace arbrix
