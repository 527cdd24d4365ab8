// The redraw of the cladogram screen and its parts.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "arbrix/display/colours.h"
#include "arbrix/display/display.h"
#include "arbrix/display/packed_names.h"
#include "arbrix/tree/branch_changes.h"

namespace arbrix {

namespace {

// Paints the tree screen from the scene and the layout held in Display. A full redraw clears the
// hidden page or the screen, draws branches with their change marks, then names, markers,
// highlight, text lines and the pointer box, and flips the page last. The flags skipRedrawOnce and
// fullRedraw each alter one redraw and are then reset by it. Highlighting a node can list its
// changes, which can call for a redraw in turn; that nested redraw is a quick one and returns
// before the highlight, which ends the cycle. Text window, colours and write mode carry over
// between routines, so several put them back.
PlacementRules placementRules(const core::Settings& s) {
    return PlacementRules{s.hwscrn, s.hdscrn, s.dichot != 0, s.align != 0, s.mctree != 0};
}

void setTreeWindow(Display& d, platform::Graphics& g) {
    // Ends two rows above the bottom, so clearing the tree leaves those rows alone.
    platform::setTextWindow(g, 1, 1, d.geometry.textRows - 2, d.geometry.textColumns);
}

// True when the box between two drawing positions lies wholly off the
// screen. Most of a large tree is, and the library would clip it pixel by
// pixel.
bool offScreen(const Display& d, int x1, int y1, int x2, int y2) {
    // Adding the view origin turns drawing positions into screen pixels; taking the smaller and
    // larger lets the corners come in either order.
    const int left = std::min(x1, x2) + d.view.x, right = std::max(x1, x2) + d.view.x;
    const int top = std::min(y1, y2) + d.view.y, bottom = std::max(y1, y2) + d.view.y;
    return right < 0 || bottom < 0 || left >= d.geometry.pixelWidth ||
           top >= d.geometry.pixelHeight;
}

// The lowest drawing row of the tree's rows: lines reaching below them
// would cross the message and status rows (which a quick overdraw does not
// draw again) and the strip under the status row. The message row's top,
// not the drawing height: in VGA the 480 pixels are not 25 whole rows, and
// the drawing height reaches 5 pixels into the message row.
int treeBottom(const Display& d) {
    const ScreenGeometry& geo = d.geometry;
    return std::min(geo.drawingHeight, (geo.messageRow - 1) * geo.rowHeight) - 1 - d.view.y;
}

// A line cut off at the tree's last row.
void treeLine(Display& d, platform::Graphics& g, int x1, int y1, int x2, int y2) {
    const int bottom = treeBottom(d);
    if (y1 > bottom && y2 > bottom) return;
    if (y1 > bottom) {
        x1 = x2 + (x1 - x2) * (bottom - y2) / (y1 - y2);
        y1 = bottom;
    } else if (y2 > bottom) {
        x2 = x1 + (x2 - x1) * (bottom - y1) / (y2 - y1);
        y2 = bottom;
    }
    platform::moveTo(g, x1, y1);
    platform::lineTo(g, x2, y2);
}

void drawBranch(Display& d, platform::Graphics& g, int node, int parent) {
    const NodeLayout& n = d.layout.nodes[node];
    const NodeLayout& p = d.layout.nodes[parent];
    if (offScreen(d, p.x, p.y, n.x, n.y)) return;
    if (d.slantedBranches) {
        treeLine(d, g, p.x, p.y, n.x, n.y);
        return;
    }
    treeLine(d, g, p.x, p.y, p.x, n.y);
    treeLine(d, g, p.x, n.y, n.x, n.y);
}

void writeTaxonNames(Display& d, platform::Graphics& g, Scene& scene) {
    if (namesPacked(d, scene)) {
        writePackedNames(d, g, scene);
        return;
    }
    const ScreenGeometry& geo = d.geometry;
    const LabelOptions options{d.showNumbers, d.characterMode, d.showStateValues,
                               d.currentCharacter};
    for (int taxon = 0; taxon < scene.model.tree.ntax; ++taxon) {
        const NodeLayout& n = d.layout.nodes[taxon];
        if (n.textRow <= 2 || n.textRow > geo.textRows - 2) continue;
        const int column =
            n.x / geo.characterWidth + 1 + d.view.columnOffset + scene.settings.tiscrn;
        if (column >= geo.textColumns || column < 1) continue;
        platform::setTextPosition(g, n.textRow, column);
        writeRuns(d, g,
                  taxonLabelRuns(scene.matrix, scene.settings, scene.model.tree, d.stateColours,
                                 options, taxon),
                  Clip::row);
    }
}

constexpr int smallGlyph = 8;  // the support labels' glyphs, pixels wide and high

// The length a labelled branch needs: its hashmarks, then the label, then
// two pixels before the node. Empty when no labels are shown.
std::vector<int> supportLabelRoom(const Display& d, const Scene& scene) {
    const SupportValues& support = scene.model.support;
    if (support.labels == SupportKind::none) return {};
    const Tree& t = scene.model.tree;
    const core::Settings& s = scene.settings;
    const std::vector<std::string> labels = supportLabels(support, t, support.labels);
    std::vector<int> room(labels.size(), 0);
    for (int node = t.ntax; node < t.root; ++node) {
        if (labels[node].empty()) continue;
        const int marks = d.layout.nodes[node].changeCount * (s.hwscrn + s.hdscrn);
        room[node] = s.hwscrn + 3 + marks + smallGlyph * static_cast<int>(labels[node].size()) + 2;
    }
    return room;
}

void highlightBox(Display& d, platform::Graphics& g, Scene& scene, int node) {
    if (node < 0 || node >= static_cast<int>(d.layout.nodes.size())) return;
    platform::setWriteMode(g, platform::WriteMode::exclusiveOr);
    platform::setLineColour(g, scene.settings.chi);
    const NodeLayout& n = d.layout.nodes[node];
    platform::rectangle(g, platform::Fill::outline, n.x - 2, n.y - 2, n.x + 2, n.y + 2);
    platform::setWriteMode(g, platform::WriteMode::replace);
    platform::setLineColour(g, scene.settings.cline);
}

// The marks drawn with exclusive-or, each taken off (or put back) by drawing
// it again: the markers, the selection, the highlight box and the pointer
// box where it stands. A quick overdraw draws branches and names over them
// and leaves them drawn, so it takes them off first and puts them back
// after: else the pixels it covered would come back as strays when a mark
// is next taken off (the box moving over a name left specks on it).
void turnMarks(Display& d, platform::Graphics& g, Scene& scene, bool pointerBox) {
    platform::setViewOrigin(g, d.view.x, d.view.y);
    drawMarkers(d, g);
    drawSelection(d, g, scene);
    highlightBox(d, g, scene, d.currentNode);
    if (pointerBox) drawPointerBox(d, g, scene);
}

void pasteCentred(platform::Graphics& g, const platform::Image& image, int x, int y) {
    if (image.width == 0) return;
    // Exclusive-or, so pasting the same image at the same place again takes it away.
    platform::pasteImage(g, x - image.width / 2, y - image.height / 2, image,
                         platform::WriteMode::exclusiveOr);
}

}  // namespace

int redrawScreen(Display& d, platform::Graphics& g, Scene& scene) {
    const core::Settings& s = scene.settings;
    takeStateColours(d.stateColours, s);
    if (d.skipRedrawOnce) {
        d.skipRedrawOnce = false;
        return 1;
    }
    if (scene.mouse != nullptr && d.pointer.pointerShown) showPointer(d, *scene.mouse, false);
    ScreenGeometry& geo = d.geometry;
    // A quick overdraw recolours the picture in sight: on the hidden page it
    // would never be seen, and inside a full redraw (the node-change listing
    // asks for one) it must stay on the page being drawn.
    if (geo.pageFlipping && d.fullRedraw) {
        geo.activePage ^= 1;
        (void)platform::setActivePage(g, geo.activePage);
    }
    platform::showTextCursor(g, false);
    const bool quick = !d.fullRedraw;
    const bool pointerBox = d.pointer.boxDrawn;
    if (quick) turnMarks(d, g, scene, pointerBox);  // taken off, put back after
    setTreeWindow(d, g);
    platform::setLineColour(g, s.cline);
    if (d.fullRedraw) {
        platform::clearTextWindow(g);
        d.pointer.boxDrawn = false;
    }

    Tree& t = scene.model.tree;
    const std::vector<int> labelRoom = supportLabelRoom(d, scene);
    placeColumns(d.layout, t, placementRules(s), geo.rowHeight, d.view.rowOffset,
                 labelRoom.empty() ? nullptr : &labelRoom);
    platform::setViewOrigin(g, d.view.x, d.view.y);

    const core::DataMatrix& m = scene.matrix;
    const int c = d.currentCharacter;
    const bool colourByState = d.characterMode && c >= 0 && c < m.nchar;
    for (int node = t.root - 1; node >= 0; --node) {
        const int parent = t.parent[node];
        if (colourByState)
            platform::setLineColour(g, nodeStateColour(m, d.stateColours, parent, c));
        drawBranch(d, g, node, parent);
        if (!s.naked) drawHashmarks(d, g, scene, node, parent, true);
        if (!isTerminal(t, node))
            d.layout.nodes[node].textRow =
                d.layout.nodes[node].y / geo.rowHeight + d.view.rowOffset;
    }
    platform::setTextColour(g, s.ctax);
    writeTaxonNames(d, g, scene);
    drawSupportLabels(d, g, scene);
    platform::setTextColour(g, s.ctext);

    if (quick) {
        turnMarks(d, g, scene, pointerBox);
        d.fullRedraw = true;
        return 1;
    }
    if (scene.annotate && d.annotationMode) scene.annotate(g);
    platform::showTextCursor(g, true);
    drawMarkers(d, g);
    drawSelection(d, g, scene);
    highlightNode(d, g, scene, d.currentNode, false);
    if (!d.annotationMode) {
        if (d.characterMode) drawCharacterHeader(d, g, scene);
        if (geo.statusRow > 0) drawStatusLine(d, g, scene);
    }
    if (scene.drawCommandLine) scene.drawCommandLine(g);
    // The box goes on last, so that clearing the message row cannot take
    // away part of it, which the next move would then draw back as a stray.
    drawPointerBox(d, g, scene);
    if (geo.pageFlipping) {
        (void)platform::setVisualPage(g, geo.activePage);
        if (scene.mouse != nullptr && d.pointer.mouseDriverPresent)
            platform::mouseSetDisplayPage(*scene.mouse, geo.activePage);
    }
    return 1;
}

void drawHashmarks(Display& d, platform::Graphics& g, Scene& scene, int node, int parent,
                   bool draw) {
    const core::Settings& s = scene.settings;
    const core::DataMatrix& m = scene.matrix;
    const NodeLayout& n = d.layout.nodes[node];
    const NodeLayout& p = d.layout.nodes[parent];
    if (!d.characterMode) platform::setLineColour(g, s.cline);
    if (n.x == p.x) return;
    const int half = hashmarkHalfHeight(d, scene);
    if (offScreen(d, p.x, std::min(p.y, n.y) - half, n.x, std::max(p.y, n.y) + half)) return;
    const int screenRight = d.geometry.pixelWidth - d.view.x;
    const core::StateSet* here = m.nodeStates.row(node);
    const core::StateSet* above = m.nodeStates.row(parent);
    int left = p.x + s.hwscrn + 3;
    const bool oneCharacter =
        d.characterMode && d.currentCharacter >= 0 && d.currentCharacter < m.nchar;
    const int first = oneCharacter ? d.currentCharacter : 0;
    const int last = oneCharacter ? d.currentCharacter + 1 : m.nchar;
    for (int c = first; c < last; ++c) {
        if (here[c] == above[c] || core::isMissing(here[c]) || m.characters[c].deactivated)
            continue;
        // Marks only move right: once one starts past the screen's edge, so
        // do the rest, and the branch beyond them is off the screen too.
        if (left >= screenRight) break;
        int y = n.y;
        if (d.slantedBranches) y = p.y - (p.y - n.y) * (left - p.x) / (n.x - p.x);
        if (oneCharacter) {
            platform::setLineColour(g, nodeStateColour(m, d.stateColours, node, c));
            treeLine(d, g, left, y, n.x, n.y);
        }
        // A mark that would reach below the tree's rows is left out with its
        // branch.
        if (y + half > treeBottom(d)) {
            left += s.hwscrn + s.hdscrn;
            continue;
        }
        const ChangeKind kind = hashmarkKind(m, scene.model.fit, s.hom, node, parent, c);
        const bool homoplastic = isHomoplasticKind(kind);
        platform::setLineColour(g, draw ? changeColour(kind, s) : s.cback);
        platform::Fill fill = platform::Fill::filled;
        if (s.mono) {
            if (homoplastic)
                platform::setFillMask(g, platform::checkerboardMask);
            else if (kind == ChangeKind::reversal)
                fill = platform::Fill::outline;
        }
        platform::rectangle(g, fill, left, y - half, left + s.hwscrn, y + half);
        if (s.mono && homoplastic)
            platform::rectangle(g, platform::Fill::outline, left, y - half, left + s.hwscrn,
                                y + half);
        platform::setFillMask(g, platform::solidMask);
        if (s.hind && homoplastic) {
            platform::setLineColour(g, draw ? s.chom : s.cback);
            platform::rectangle(g, platform::Fill::filled, left, y + half / 2, left + s.hwscrn,
                                y + half);
        }
        left += s.hwscrn + s.hdscrn;
    }
    // The next branch is drawn in the branch colour, not the last mark's.
    if (!d.characterMode) platform::setLineColour(g, s.cline);
}

namespace {

// The cells a taxon's label takes, as writeTaxonNames puts it.
struct LabelSpan {
    int taxon;
    int top, bottom;  // screen pixel rows
    int first, end;   // columns [first, end)
};

std::vector<LabelSpan> labelSpans(const Display& d, const Scene& scene) {
    const ScreenGeometry& geo = d.geometry;
    const Tree& t = scene.model.tree;
    std::vector<LabelSpan> labels;
    if (namesPacked(d, scene)) {
        for (const PackedName& name : placePackedNames(d, scene)) {
            const int first = name.x / geo.characterWidth + 1;
            labels.push_back(
                {name.taxon, name.top, name.top + geo.rowHeight - 1, first, first + name.cells});
        }
        return labels;
    }
    const LabelOptions options{d.showNumbers, d.characterMode, d.showStateValues,
                               d.currentCharacter};
    for (int taxon = 0; taxon < t.ntax; ++taxon) {
        const NodeLayout& n = d.layout.nodes[taxon];
        if (n.textRow <= 2 || n.textRow > geo.textRows - 2) continue;
        const int column =
            n.x / geo.characterWidth + 1 + d.view.columnOffset + scene.settings.tiscrn;
        if (column >= geo.textColumns || column < 1) continue;
        int length = 0;
        for (const TextRun& run :
             taxonLabelRuns(scene.matrix, scene.settings, t, d.stateColours, options, taxon))
            length += static_cast<int>(run.text.size());
        labels.push_back({taxon, (n.textRow - 1) * geo.rowHeight, n.textRow * geo.rowHeight - 1,
                          column, std::min(column + length, geo.textColumns + 1)});
    }
    return labels;
}

}  // namespace

int taxonAtLabel(const Display& d, const Scene& scene, int x, int y) {
    const ScreenGeometry& geo = d.geometry;
    if (x < 0 || y < 0) return -1;
    const int column = x / geo.characterWidth + 1;
    for (const LabelSpan& label : labelSpans(d, scene))
        if (y >= label.top && y <= label.bottom && column >= label.first && column < label.end)
            return label.taxon;
    return -1;
}

std::vector<NodeNumberPlace> nodeNumberPlaces(const Display& d, const Scene& scene) {
    const ScreenGeometry& geo = d.geometry;
    const Tree& t = scene.model.tree;
    const std::vector<LabelSpan> labels = labelSpans(d, scene);
    std::vector<NodeNumberPlace> places;
    for (int node = t.ntax; node <= t.root; ++node) {
        const NodeLayout& n = d.layout.nodes[node];
        // The number stands on its node's row, on the rows the taxon names
        // take: never on the two header rows above the tree (the character
        // or the node's changes) nor on the message or status row below it.
        const int row = n.textRow + 1;
        if (row < 3 || row > geo.textRows - 2) continue;
        NodeNumberPlace place{node, row, std::max(1, (n.x + d.view.x) / geo.characterWidth),
                              std::to_string(node + scene.settings.tplus)};
        const int width = static_cast<int>(place.text.size());
        // A number that would cover a taxon's label, its number first, or
        // run into it so that the two read as one, ends a column before it.
        const int top = (row - 1) * geo.rowHeight, bottom = row * geo.rowHeight - 1;
        for (const LabelSpan& label : labels) {
            if (label.top > bottom || label.bottom < top || place.column >= label.end ||
                place.column + width < label.first)
                continue;
            place.column = std::max(1, label.first - 1 - width);
        }
        places.push_back(std::move(place));
    }
    return places;
}

void showNodeNumbers(Display& d, platform::Graphics& g, Scene& scene) {
    // The numbers are written over the marks as the quick overdraw writes.
    const bool pointerBox = d.pointer.boxDrawn;
    turnMarks(d, g, scene, pointerBox);
    const auto colourOf = [&](int node) {
        if (node == d.currentNode) return scene.settings.chi;
        if (node < static_cast<int>(scene.model.selected.size()) && scene.model.selected[node])
            return scene.settings.csel;
        return scene.settings.cnn;
    };
    if (namesPacked(d, scene)) {
        for (const PackedNumber& number : placePackedNodeNumbers(d, scene)) {
            platform::setTextColour(g, colourOf(number.node));
            platform::outTextAt(g, number.x, number.top, number.text);
        }
    } else {
        for (const NodeNumberPlace& place : nodeNumberPlaces(d, scene)) {
            const int width = static_cast<int>(place.text.size());
            platform::setTextWindow(g, place.row, place.column, place.row,
                                    place.column + width - 1);
            platform::setTextColour(g, colourOf(place.node));
            writeText(d, g, place.text);
        }
    }
    turnMarks(d, g, scene, pointerBox);
    setTreeWindow(d, g);
}

void drawSupportLabels(Display& d, platform::Graphics& g, Scene& scene) {
    const SupportValues& support = scene.model.support;
    if (support.labels == SupportKind::none) return;
    const Tree& t = scene.model.tree;
    const std::vector<std::string> labels = supportLabels(support, t, support.labels);
    const ScreenGeometry& geo = d.geometry;
    constexpr int glyph = smallGlyph;
    // Labels keep to the tree's own rows, as the taxon names do: rows 1
    // and 2 carry the node-change listing.
    const int top = 2 * geo.rowHeight, bottom = (geo.textRows - 2) * geo.rowHeight;
    platform::setTextColour(g, scene.settings.cnn);
    for (int node = t.ntax; node < t.root; ++node) {
        const std::string& label = labels[node];
        if (label.empty()) continue;
        const NodeLayout& n = d.layout.nodes[node];
        if (n.x == d.layout.nodes[t.parent[node]].x) continue;
        const int x = n.x - 2 - glyph * static_cast<int>(label.size());
        const int y = n.y - 2 - glyph;
        if (y + d.view.y < top || y + glyph + d.view.y > bottom) continue;
        if (offScreen(d, x, y, n.x, n.y)) continue;
        platform::outSmallText(g, x, y, label);
    }
}

void highlightNode(Display& d, platform::Graphics& g, Scene& scene, int node, bool eraseOld) {
    const core::Settings& s = scene.settings;
    if (eraseOld) highlightBox(d, g, scene, d.currentNode);
    d.currentNode = node;
    highlightBox(d, g, scene, node);
    if (!d.characterMode && s.shownode && node != scene.model.tree.root)
        showNodeChanges(d, g, scene, node);
}

void showNodeChanges(Display& d, platform::Graphics& g, Scene& scene, int node) {
    // A listing longer than two rows ran into the rows where names stand, so the tree is painted
    // over it before the next one is written.
    if (d.changeListingRows > 2) {
        // Makes the nested redraw return before it reaches highlightNode, which would call back
        // into this routine.
        d.fullRedraw = false;
        redrawScreen(d, g, scene);
    }
    setTreeWindow(d, g);
    platform::setTextPosition(g, 1, 1);
    int rows = 0;
    writeRuns(
        d, g,
        nodeChangeRuns(scene.matrix, scene.model.fit, scene.settings, scene.model.tree, node, rows),
        Clip::window);
    // Kept for the next call, which decides by it whether the tree needs repainting.
    d.changeListingRows = rows;
}

void drawMarkers(Display& d, platform::Graphics& g) {
    const auto& nodes = d.layout.nodes;
    const int count = static_cast<int>(nodes.size());
    // An index outside the layout, such as -1, draws no marker.
    if (d.sourceNode >= 0 && d.sourceNode < count)
        pasteCentred(g, d.markers.source, nodes[d.sourceNode].x, nodes[d.sourceNode].y);
    if (d.destinationNode >= 0 && d.destinationNode < count)
        pasteCentred(g, d.markers.destination, nodes[d.destinationNode].x,
                     nodes[d.destinationNode].y);
}

void drawSelection(Display& d, platform::Graphics& g, Scene& scene) {
    const auto& selected = scene.model.selected;
    // Bounded by the root as well, so entries of the selection past the tree draw nothing.
    const int count = std::min<int>(static_cast<int>(selected.size()), scene.model.tree.root + 1);
    for (int node = 0; node < count; ++node) {
        if (selected[node])
            pasteCentred(g, d.markers.selection, d.layout.nodes[node].x, d.layout.nodes[node].y);
    }
}

void drawCharacterHeader(Display& d, platform::Graphics& g, Scene& scene) {
    platform::setTextWindow(g, 1, 1, 2, d.geometry.textColumns);
    platform::clearTextWindow(g);
    writeRuns(d, g,
              characterHeaderRuns(scene.matrix, scene.settings, d.stateColours, d.currentCharacter),
              Clip::window);
    setTreeWindow(d, g);
}

void drawStatusLine(Display& d, platform::Graphics& g, Scene& scene) {
    const ScreenGeometry& geo = d.geometry;
    platform::setTextWindow(g, geo.statusRow, 1, geo.statusRow, geo.textColumns);
    platform::clearTextWindow(g);
    platform::setTextPosition(g, 1, 1);
    const TreeStore& store = scene.model.store;
    std::string_view name;
    if (store.current >= 0 && store.current < store.count) name = store.entries[store.current].name;
    StatusFigures figures{scene.matrix.nchar, scene.matrix.ntax, store.current, store.count, name,
                          d.characterMode,    d.currentCharacter};
    figures.columns = geo.textColumns;
    writeRuns(
        d, g,
        statusLineRuns(scene.matrix, scene.model.fit, scene.model.score, scene.settings, figures),
        Clip::row);
}

}  // namespace arbrix

namespace arbrix {

int treeListPageSize(const Display& d) {
    // Must agree with the rows drawTreeList uses, or paging would skip or repeat lines. A message
    // row of 28 gives two columns of 27, 54 lines a page.
    return 2 * std::max(1, d.geometry.messageRow - 1);
}

void drawTreeList(Display& d, platform::Graphics& g, Scene& scene, int first) {
    clearTreeArea(d, g);
    // Two columns above the message row, where the prompt goes: a line on
    // that row would be overwritten, and a column that scrolled would hide
    // the lines before. A longer list is shown a page at a time.
    const int rows = std::max(1, d.geometry.messageRow - 1);
    const std::vector<TreeListLine> lines = treeListLines(scene.model.store);
    const int last = std::min<int>(static_cast<int>(lines.size()), first + 2 * rows);
    for (int i = std::max(first, 0); i < last; ++i) {
        const int place = i - first;
        // With 27 rows, places 0 to 26 fill the first column and 27 opens the second.
        const int column = place < rows ? 1 : treeListSecondColumn;
        const int right = place < rows ? treeListSecondColumn - 1 : d.geometry.textColumns;
        // The line feed goes before a line, not after it, so that the last
        // line of a column does not scroll the first out of it.
        if (place % rows == 0)
            platform::setTextWindow(g, 1, column, rows, right);
        else
            writeText(d, g, "\n");
        std::string_view text = lines[static_cast<std::size_t>(i)].text;
        // The line feed is written ahead of each following line, so one left at the end would
        // leave a blank row.
        if (text.ends_with('\n')) text.remove_suffix(1);
        // A long name is cut short of its column's edge rather than wrapped
        // onto the next line.
        text = text.substr(0, static_cast<std::size_t>(right - column));
        platform::setTextColour(g, lines[static_cast<std::size_t>(i)].colour);
        writeText(d, g, text);
    }
}

}  // namespace arbrix
