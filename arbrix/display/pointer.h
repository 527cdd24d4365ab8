#pragma once
// The pointer of the tree screen: an 11 x 11 box drawn with exclusive-or
// that the arrow keys, the mouse and the joystick all move, the node magnet
// that pulls it onto nodes, the hit test of a button press, the mouse
// driver's set-up and the joystick's thresholds.

#include <cstdint>
#include <string>

#include "platform/graphics/graphics.h"
#include "platform/input/mouse_driver.h"

namespace arbrix {

struct Display;
struct Scene;

// Readings of the joystick service. During calibration the outer thresholds
// hold the extreme readings; afterwards each side of the centre is split in
// fifths: two dead, two at one pixel a poll, the outermost at 1 + SPEED.
struct JoystickCalibration {
    std::uint16_t xc = 0, yc = 0;                          // centre
    std::uint16_t xmx = 0, xmn = 0, ymx = 0, ymn = 0;      // outer thresholds
    std::uint16_t fxmx = 0, fxmn = 0, fymx = 0, fymn = 0;  // inner thresholds
};

struct PointerState {
    // The box's top left corner in drawing pixels; its centre is 5 further.
    int pointerX = 0, pointerY = 0;
    int magnetNode = -1;  // the node the magnet last pulled the box onto
    // The box stands on the page being drawn: each drawing turns it, a full
    // redraw's clearing takes it away.
    bool boxDrawn = false;
    bool mouseDriverPresent = false;
    bool pointerShown = false;                       // the driver's own pointer is visible
    int mouseX = -1, mouseY = -1, mouseButtons = 0;  // as last read
    JoystickCalibration joystick;
};

constexpr int pointerBoxSize = 11;  // pixels
constexpr int pointerCentre = 5;    // from the corner, both ways
constexpr int pointerLimitX = 640;  // the box's corner may go up to here (or the screen's width)
constexpr int pointerStep = 8;      // pixels per arrow key
constexpr int magnetReachX = 25;    // pixels either side of the pointer's centre
constexpr int magnetReachY = 15;

// The box outline at the pointer in CHI, exclusive-or: drawing it twice
// erases it.
void drawPointerBox(Display& d, platform::Graphics& g, const Scene& scene);

// Takes the box to corner (x, y), erasing the old one first when asked; with
// MAGNET on the magnet may pull it on. Positions left of 0, right of 640,
// above 0 or below the drawing height + 2 are refused: false, nothing moves.
bool movePointer(Display& d, platform::Graphics& g, const Scene& scene, int x, int y,
                 bool eraseOld);

// The node nearest the pointer's centre by twice the larger of the two
// distances, within 25 pixels across and 15 up or down; the lower number
// wins a tie. Unless it is `nodeToLeave`, the box's corner moves onto it
// (without drawing) and it becomes the magnet node. -1 when none is in reach.
int magnetSearch(Display& d, const Scene& scene, int nodeToLeave);

// The same search with the box erased before and drawn after, for keys
// that pick the node under the pointer.
int snapPointer(Display& d, platform::Graphics& g, const Scene& scene);

// The first node, from 0 up to the root, whose screen position lies less
// than `slop` pixels from (x, y) in both directions; -1 when none does, and
// always with a slop of 0.
int nodeAtScreen(const Display& d, const Scene& scene, int slop, int x, int y);

// The magnet node when the box stands on it (its centre on the node), else
// -1: the box was moved off it, or never snapped.
int snappedNode(const Display& d, const Scene& scene);

// The node a press at screen pixel (x, y) acts on. With MAGNET on, the node
// the box has snapped to, when the press lies within the magnet's reach of
// it (the press the snap invited), else the taxon whose name is pressed.
// Otherwise, and with MAGNET off, nodeAtScreen with SLOP.
int pressedNode(const Display& d, const Scene& scene, int x, int y);

// The pixels Up and Down move the box: pointerStep, or the terminals'
// spacing where they stand closer (packed in a large window), so that the
// magnet can take the box from each terminal to the next.
int pointerRowStep(const Display& d, const Scene& scene);

// The pointer's centre in screen pixels, where Ins, Del, "+" and the
// joystick's buttons act.
int pointerScreenX(const Display& d);
int pointerScreenY(const Display& d);

// The mouse driver after a mode set: reset, and when a driver answers,
// shown, enabled and given the software text cursor.
void initMouse(Display& d, platform::MouseDriver& mouse, int width, int height);
void disableMouse(Display& d, platform::MouseDriver& mouse);
void showPointer(Display& d, platform::MouseDriver& mouse, bool on);

constexpr unsigned mouseScreenMask = 0x67FF;
constexpr unsigned mouseCursorMask = 0x6700;

// Pixels the pointer moves for one stick reading on one axis.
int joystickStep(int reading, int outerLow, int innerLow, int innerHigh, int outerHigh, int speed);

// Turns the extremes sampled into thresholds; false, thresholds untouched,
// when an axis moved less than 10 units.
bool finishCalibration(JoystickCalibration& c);
// The ten values as the calibration shows them.
std::string calibrationText(const JoystickCalibration& c);

}  // namespace arbrix
