// The pointer box, the node magnet, the hit test of a press, the mouse
// driver's set-up and the joystick's thresholds.

#include "arbrix/display/pointer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "arbrix/display/display.h"

namespace arbrix {

namespace {

// The smaller of the layout's size and root + 1, so loops up to it take in the root yet never
// index past a layout shorter than the tree.
int nodesOnScreen(const Display& d, const Scene& scene) {
    return std::min<int>(static_cast<int>(d.layout.nodes.size()), scene.model.tree.root + 1);
}

}  // namespace

void drawPointerBox(Display& d, platform::Graphics& g, const Scene& scene) {
    const PointerState& p = d.pointer;
    // Drawn between redraws too, so the view origin is set here and not
    // taken from whatever drew last.
    platform::setViewOrigin(g, d.view.x, d.view.y);
    // Exclusive-or makes a second drawing at the same corner restore the pixels, so boxDrawn is
    // flipped and not set. The corner must not change between the drawing and its erasing.
    platform::setWriteMode(g, platform::WriteMode::exclusiveOr);
    platform::setLineColour(g, scene.settings.chi);
    platform::rectangle(g, platform::Fill::outline, p.pointerX, p.pointerY,
                        p.pointerX + pointerBoxSize - 1, p.pointerY + pointerBoxSize - 1);
    d.pointer.boxDrawn = !d.pointer.boxDrawn;
    // Later drawing expects plain replacing and the tree's line colour; left in exclusive-or it
    // would invert what it crosses.
    platform::setWriteMode(g, platform::WriteMode::replace);
    platform::setLineColour(g, scene.settings.cline);
}

bool movePointer(Display& d, platform::Graphics& g, const Scene& scene, int x, int y,
                 bool eraseOld) {
    // The modes of fixed size keep the box within 640 pixels (CGA-COLOR's
    // 320 too); the window mode's screen may be wider.
    const int limitX = std::max(pointerLimitX, d.geometry.pixelWidth);
    if (x < 0 || x > limitX || y < 0 || y > d.geometry.drawingHeight + 2) return false;
    // Erased while the old corner is still stored, since drawPointerBox draws wherever the state
    // says. With no box on the page eraseOld must be false, or this call would draw one there.
    if (eraseOld) drawPointerBox(d, g, scene);
    d.pointer.pointerX = x;
    d.pointer.pointerY = y;
    // The node last snapped to is passed as the one to leave. Without that, an 8 pixel step off a
    // node, still within the reach of 25, would be pulled straight back.
    if (scene.settings.magnet != 0) (void)magnetSearch(d, scene, d.pointer.magnetNode);
    drawPointerBox(d, g, scene);
    return true;
}

int magnetSearch(Display& d, const Scene& scene, int nodeToLeave) {
    PointerState& p = d.pointer;
    const int centreX = p.pointerX + pointerCentre, centreY = p.pointerY + pointerCentre;
    int found = -1;
    // Above any distance a node in reach can have (2 * 24 = 48), so the first one found is taken.
    // Offsets of 10 and 4 count as 20.
    int bound = 2 * magnetReachX;
    const int nodes = nodesOnScreen(d, scene);
    for (int node = 0; node < nodes; ++node) {
        const NodeLayout& n = d.layout.nodes[node];
        const int dx = std::abs(n.x - centreX), dy = std::abs(n.y - centreY);
        if (dx >= magnetReachX || dy >= magnetReachY) continue;
        const int distance = 2 * std::max(dx, dy);
        if (distance < bound) {
            bound = distance;
            found = node;
        }
    }
    // The node to leave is still returned, so a result of 0 or more does not prove that the box
    // moved.
    if (found >= 0 && found != nodeToLeave) {
        p.pointerX = d.layout.nodes[found].x - pointerCentre;
        p.pointerY = d.layout.nodes[found].y - pointerCentre;
        p.magnetNode = found;
    }
    return found;
}

int snapPointer(Display& d, platform::Graphics& g, const Scene& scene) {
    drawPointerBox(d, g, scene);
    // With -1 no node is exempt, so the box also returns to the node it was last pulled onto.
    // MAGNET is not consulted.
    const int node = magnetSearch(d, scene, -1);
    drawPointerBox(d, g, scene);
    return node;
}

int nodeAtScreen(const Display& d, const Scene& scene, int slop, int x, int y) {
    const int nodes = nodesOnScreen(d, scene);
    for (int node = 0; node < nodes; ++node) {
        const NodeLayout& n = d.layout.nodes[node];
        // Layout positions are drawing pixels, and adding the view origin makes them screen
        // pixels: a node at x 100 with view x -40 stands at 60, and a slop of 5 accepts 56 to 64.
        if (std::abs(x - n.x - d.view.x) < slop && std::abs(y - n.y - d.view.y) < slop) return node;
    }
    return -1;
}

int snappedNode(const Display& d, const Scene& scene) {
    const PointerState& p = d.pointer;
    // The remembered number can outlast the tree it was found in, so it is checked before it
    // indexes the layout.
    if (p.magnetNode < 0 || p.magnetNode >= nodesOnScreen(d, scene)) return -1;
    const NodeLayout& n = d.layout.nodes[p.magnetNode];
    if (n.x != p.pointerX + pointerCentre || n.y != p.pointerY + pointerCentre) return -1;
    return p.magnetNode;
}

int pressedNode(const Display& d, const Scene& scene, int x, int y) {
    if (scene.settings.magnet != 0) {
        const int node = snappedNode(d, scene);
        if (node >= 0) {
            const NodeLayout& n = d.layout.nodes[node];
            if (std::abs(x - n.x - d.view.x) < magnetReachX &&
                std::abs(y - n.y - d.view.y) < magnetReachY)
                return node;
        }
        if (const int taxon = taxonAtLabel(d, scene, x, y); taxon >= 0) return taxon;
    }
    return nodeAtScreen(d, scene, scene.settings.slop, x, y);
}

int pointerRowStep(const Display& d, const Scene& scene) {
    const int closest =
        closestTerminalDistance(d.layout, scene.model.tree.ntax, d.geometry.rowHeight);
    // At least 1, so that terminals on the same row still let the arrow keys move the box; a
    // spacing of 5 gives 5, one of 12 gives 8.
    return std::clamp(closest, 1, pointerStep);
}

int pointerScreenX(const Display& d) {
    return d.pointer.pointerX + pointerCentre + d.view.x;
}

int pointerScreenY(const Display& d) {
    return d.pointer.pointerY + pointerCentre + d.view.y;
}

void initMouse(Display& d, platform::MouseDriver& mouse, int width, int height) {
    PointerState& p = d.pointer;
    p.mouseDriverPresent = platform::mouseReset(mouse, width, height);
    if (p.mouseDriverPresent) {
        platform::mouseShow(mouse);
        platform::mouseEnable(mouse);
        platform::mouseSetTextCursor(mouse, true, mouseScreenMask, mouseCursorMask);
        // The reset put the mouse somewhere; only a move from there moves the box.
        p.mouseX = mouse.x;
        p.mouseY = mouse.y;
        p.mouseButtons = 0;
    }
    // Without a driver this is false, which keeps showPointer from sending a hide.
    p.pointerShown = p.mouseDriverPresent;
}

void disableMouse(Display& d, platform::MouseDriver& mouse) {
    platform::mouseDisable(mouse);
    d.pointer.mouseDriverPresent = false;
}

void showPointer(Display& d, platform::MouseDriver& mouse, bool on) {
    // The driver counts hides, so only a shown pointer is hidden.
    if (on)
        platform::mouseShow(mouse);
    else if (d.pointer.pointerShown)
        platform::mouseHide(mouse);
    d.pointer.pointerShown = on;
}

// A reading equal to a threshold belongs to the slower side. With thresholds 20, 40, 60, 80 and
// speed 3, a reading of 50 gives 0, 30 gives -1, 20 still -1, and 10 gives -4.
int joystickStep(int reading, int outerLow, int innerLow, int innerHigh, int outerHigh, int speed) {
    int step = 0;
    if (reading < innerLow) {
        step = -1;
        if (reading < outerLow) step -= speed;
    } else if (reading > innerHigh) {
        step = 1;
        if (reading > outerHigh) step += speed;
    }
    return step;
}

bool finishCalibration(JoystickCalibration& c) {
    // Both axes are tested before either is changed, so a refusal leaves all thresholds as
    // sampled.
    if (int{c.xmx} - int{c.xmn} < 10 || int{c.ymx} - int{c.ymn} < 10) return false;
    auto axis = [](std::uint16_t centre, std::uint16_t& low, std::uint16_t& high,
                   std::uint16_t& innerLow, std::uint16_t& innerHigh) {
        // Centre 100 with extremes 50 and 200 gives s = 10, low 60, innerLow 80, then t = 20, high
        // 180, innerHigh 140. The inner values build on the outer ones just moved, and division
        // remainders widen the dead zone. A second run on the same data would take the thresholds
        // for extremes and narrow them again.
        const int s = (centre - low) / 5;
        low = static_cast<std::uint16_t>(low + s);
        innerLow = static_cast<std::uint16_t>(low + 2 * s);
        const int t = (high - centre) / 5;
        high = static_cast<std::uint16_t>(high - t);
        innerHigh = static_cast<std::uint16_t>(high - 2 * t);
    };
    axis(c.xc, c.xmn, c.xmx, c.fxmn, c.fxmx);
    axis(c.yc, c.ymn, c.ymx, c.fymn, c.fymx);
    return true;
}

std::string calibrationText(const JoystickCalibration& c) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "xc=%d,yc=%d,xmx=%d,xmn=%d,ymx=%d,ymn=%d,fxmx=%d,fxmn=%d,fymx=%d,fymn=%d", c.xc,
                  c.yc, c.xmx, c.xmn, c.ymx, c.ymn, c.fxmx, c.fxmn, c.fymx, c.fymn);
    return text;
}

}  // namespace arbrix
