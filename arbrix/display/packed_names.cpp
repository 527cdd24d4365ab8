#include "arbrix/display/packed_names.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace arbrix {

namespace {

// A line of the picture in screen pixels, and the rows its hashmarks take
// above and below it.
struct Segment {
    int node;  // whose branch it draws
    int x1, y1, x2, y2;
    int half;
};

// The columns [left, right] a segment covers within the rows [top, bottom].
bool columnsInRows(const Segment& s, int top, int bottom, int& left, int& right) {
    const int lo = top - s.half, hi = bottom + s.half;
    const int ya = std::min(s.y1, s.y2), yb = std::max(s.y1, s.y2);
    if (yb < lo || ya > hi) return false;
    if (s.y1 == s.y2 || s.x1 == s.x2) {
        left = std::min(s.x1, s.x2);
        right = std::max(s.x1, s.x2);
        return true;
    }
    // A slanted branch: the part of it within the rows, a pixel either side
    // for the line's rounding.
    const auto xAt = [&s](int y) {
        return s.x1 + static_cast<int>(static_cast<long>(s.x2 - s.x1) * (y - s.y1) / (s.y2 - s.y1));
    };
    const int xa = xAt(std::max(ya, lo)), xb = xAt(std::min(yb, hi));
    left = std::min(xa, xb) - 1;
    right = std::max(xa, xb) + 1;
    return true;
}

// Every branch line in sight, with its hashmarks' height.
std::vector<Segment> branchSegments(const Display& d, const Scene& scene) {
    const Tree& t = scene.model.tree;
    const auto& nodes = d.layout.nodes;
    const int half = hashmarkHalfHeight(d, scene);
    const int height = d.geometry.pixelHeight;
    std::vector<Segment> segments;
    for (int node = 0; node < t.root; ++node) {
        const int parent = t.parent[node];
        if (parent < 0 || parent > t.root) continue;
        const int px = nodes[parent].x + d.view.x, py = nodes[parent].y + d.view.y;
        const int nx = nodes[node].x + d.view.x, ny = nodes[node].y + d.view.y;
        if (std::max(py, ny) + half < 0 || std::min(py, ny) - half >= height) continue;
        const int marks = !scene.settings.naked && nodes[node].changeCount > 0 ? half : 0;
        if (d.slantedBranches) {
            segments.push_back({node, px, py, nx, ny, marks});
        } else {
            segments.push_back({node, px, py, px, ny, 0});
            segments.push_back({node, px, ny, nx, ny, marks});
        }
    }
    return segments;
}

int cellsOf(const TextRuns& runs) {
    int cells = 0;
    for (const TextRun& run : runs) cells += static_cast<int>(run.text.size());
    return cells;
}

// A label's runs as a packed name writes them: without the blanks a label
// in a row of its own ends in, but with the states shown as wide as the
// widest state text ("= 31 <?") and a blank, whatever the state, so that a
// quick overdraw after the states changed (Shift-F9) puts every name where
// it stood and wipes what a longer state text left.
TextRuns packedLabelRuns(const Display& d, const Scene& scene, int taxon) {
    LabelOptions options{d.showNumbers, d.characterMode, d.showStateValues, d.currentCharacter};
    const auto runsOf = [&] {
        TextRuns runs = taxonLabelRuns(scene.matrix, scene.settings, scene.model.tree,
                                       d.stateColours, options, taxon);
        while (!runs.empty()) {
            std::string& text = runs.back().text;
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (!text.empty()) break;
            runs.pop_back();
        }
        return runs;
    };
    TextRuns runs = runsOf();
    if (!options.characterMode || !options.showStateValues || runs.empty()) return runs;
    options.showStateValues = false;
    const int wide = cellsOf(runsOf()) + 8;
    const int cells = cellsOf(runs);
    if (cells < wide) runs.back().text.append(static_cast<std::size_t>(wide - cells), ' ');
    return runs;
}

struct Interval {
    int left, right;  // screen pixels, inclusive
    int clearance;    // pixels kept free after it
};

}  // namespace

bool namesPacked(const Display& d, const Scene& scene) {
    return terminalPitch(d.layout, scene.model.tree.ntax, d.geometry.rowHeight) <
           d.geometry.rowHeight * 256;
}

int hashmarkHalfHeight(const Display& d, const Scene& scene) {
    const int half = scene.settings.hhscrn / 2;
    if (!namesPacked(d, scene)) return half;
    // A pixel between the marks of neighbours at the closest distance.
    const int closest =
        closestTerminalDistance(d.layout, scene.model.tree.ntax, d.geometry.rowHeight);
    return std::clamp((closest - 2) / 2, 0, half);
}

std::vector<PackedName> placePackedNames(const Display& d, const Scene& scene) {
    const ScreenGeometry& geo = d.geometry;
    const Tree& t = scene.model.tree;
    const auto& nodes = d.layout.nodes;
    const int cw = geo.characterWidth, rh = geo.rowHeight;
    // The rows the names may take: those below the two header rows and above
    // the message and status rows.
    const int nameTop = 2 * rh, nameBottom = (geo.textRows - 2) * rh - 1;

    std::vector<int> order(static_cast<std::size_t>(t.ntax));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return nodes[a].y < nodes[b].y; });
    const std::vector<Segment> segments = branchSegments(d, scene);

    std::vector<PackedName> placed;
    std::vector<Interval> found;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int taxon = order[k];
        const NodeLayout& n = nodes[taxon];
        const int y = n.y + d.view.y;
        // The name's 8 rows go between its neighbours' branches: the
        // terminal on its fourth row when there is room, else moved by a
        // row towards the wider gap.
        const int up = k > 0 ? n.y - nodes[order[k - 1]].y : rh;
        const int down = k + 1 < order.size() ? nodes[order[k + 1]].y - n.y : rh;
        const int above = std::min(std::max(3, rh - down), up - 1);
        const int top = y - above, bottom = top + rh - 1;
        if (top < nameTop || bottom > nameBottom) continue;
        const int column = n.x / cw + 1 + d.view.columnOffset + scene.settings.tiscrn;
        if (column >= geo.textColumns || column < 1) continue;
        const TextRuns runs = packedLabelRuns(d, scene, taxon);
        int cells = cellsOf(runs);
        if (cells == 0) continue;

        // What its rows already hold: branches and marks (its own branch
        // ends under its first cell, as a name in a row of its own covers
        // it), the names set before it, a column kept clear beside each,
        // and their leaders.
        found.clear();
        int left = 0, right = 0;
        for (const Segment& s : segments) {
            if (s.node == taxon && s.y1 == s.y2) continue;
            if (columnsInRows(s, top, bottom, left, right)) found.push_back({left, right, 2});
        }
        for (const PackedName& p : placed) {
            if (p.top > bottom || p.top + rh - 1 < top) continue;
            found.push_back({p.x - cw, p.x + p.cells * cw - 1, cw});
        }
        for (const PackedName& p : placed)
            if (p.leaderFrom >= 0 && p.leaderY >= top && p.leaderY <= bottom)
                found.push_back({p.leaderFrom, p.x - 1, 2});
        std::sort(found.begin(), found.end(),
                  [](const Interval& a, const Interval& b) { return a.left < b.left; });
        const int wanted = (column - 1) * cw;
        int x = wanted;
        for (const Interval& i : found) {
            if (i.right < x) continue;
            if (i.left >= x + cells * cw) break;
            x = (i.right + i.clearance + cw - 1) / cw * cw;
        }
        // A name the screen's edge would cut is cut, as in a row of its own.
        cells = std::min(cells, (geo.pixelWidth - x) / cw);
        if (cells <= 0) continue;
        PackedName name{taxon, x, top, cells, -1, y};
        if (x > wanted) name.leaderFrom = n.x + d.view.x + 2;
        placed.push_back(name);
    }
    return placed;
}

std::vector<PackedNumber> placePackedNodeNumbers(const Display& d, const Scene& scene) {
    const ScreenGeometry& geo = d.geometry;
    const Tree& t = scene.model.tree;
    const int cw = geo.characterWidth, rh = geo.rowHeight;
    const int nameTop = 2 * rh, nameBottom = (geo.textRows - 2) * rh - 1;
    struct Box {
        int left, right, top, bottom;
    };
    std::vector<Box> taken;
    for (const PackedName& name : placePackedNames(d, scene))
        taken.push_back({name.x, name.x + name.cells * cw - 1, name.top, name.top + rh - 1});
    const auto clear = [&](const Box& b) {
        // A column between a number and whatever stands beside it, so the
        // two are not read as one.
        for (const Box& o : taken)
            if (b.left - cw <= o.right && o.left <= b.right + cw && b.top <= o.bottom &&
                o.top <= b.bottom)
                return false;
        return true;
    };
    std::vector<PackedNumber> numbers;
    const auto place = [&](int node) {
        if (node < t.ntax || node > t.root || t.childCount[node] == 0) return;
        const NodeLayout& n = d.layout.nodes[node];
        const int top = n.y + d.view.y - 3;
        PackedNumber number{node, 0, 0, std::to_string(node + scene.settings.tplus)};
        const int width = static_cast<int>(number.text.size()) * cw;
        const int wanted = (std::max(1, (n.x + d.view.x) / cw) - 1) * cw;
        // Beside its node: on its row or a few pixels off it, ending at it
        // or up to three columns before it (or one after).
        for (const int rise : {0, -3, 3}) {
            for (const int shift : {0, -1, -2, -3, 1}) {
                const Box box{wanted + shift * cw, wanted + shift * cw + width - 1, top + rise,
                              top + rise + rh - 1};
                if (box.left < 0 || box.right >= geo.pixelWidth || box.top < nameTop ||
                    box.bottom > nameBottom || !clear(box))
                    continue;
                number.x = box.left;
                number.top = box.top;
                numbers.push_back(number);
                taken.push_back(box);
                return;
            }
        }
    };
    // The current node's first, then from the root down, so that the nodes
    // nearest the root, which hold the most, are the last to lose theirs.
    place(d.currentNode);
    for (int node = t.root; node >= t.ntax; --node)
        if (node != d.currentNode) place(node);
    return numbers;
}

void writePackedNames(Display& d, platform::Graphics& g, Scene& scene) {
    // The leaders dotted, so that they are not read as branches, whose
    // length means something.
    constexpr platform::FillMask dotted = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    const int cw = d.geometry.characterWidth;
    for (const PackedName& name : placePackedNames(d, scene)) {
        const TextRuns runs = packedLabelRuns(d, scene, name.taxon);
        if (runs.empty()) continue;
        if (name.leaderFrom >= 0 && name.leaderFrom <= name.x - 3) {
            platform::setLineColour(g, runs.back().colour);
            platform::setFillMask(g, dotted);
            platform::rectangle(g, platform::Fill::filled, name.leaderFrom - d.view.x,
                                name.leaderY - d.view.y, name.x - 3 - d.view.x,
                                name.leaderY - d.view.y);
            platform::setFillMask(g, platform::solidMask);
        }
        int x = name.x, room = name.cells;
        for (const TextRun& run : runs) {
            if (room <= 0) break;
            const std::string_view text =
                std::string_view(run.text).substr(0, static_cast<std::size_t>(room));
            platform::setTextColour(g, run.colour);
            platform::outTextAt(g, x, name.top, text);
            x += static_cast<int>(text.size()) * cw;
            room -= static_cast<int>(text.size());
        }
    }
    platform::setLineColour(g, scene.settings.cline);
}

}  // namespace arbrix
