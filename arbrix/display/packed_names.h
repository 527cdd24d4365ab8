#pragma once
// The taxon names of a tree whose terminals stand closer than a text row
// (the window mode with more taxa than rows): each name stands at its
// terminal's own pixel row, and where its 8 rows would cover a neighbour's
// name, branch or hashmarks it moves right past them, a dotted leader
// taking the eye from the terminal to it. Neighbouring names so fall into
// two or more staggered columns, each whole and clear of the others.

#include <string>
#include <vector>

#include "arbrix/display/display.h"

namespace arbrix {

struct PackedName {
    int taxon = 0;
    int x = 0, top = 0;   // screen pixels of the first cell's top left corner
    int cells = 0;        // characters written
    int leaderFrom = -1;  // screen x the leader starts from; -1: none (the name is at its terminal)
    int leaderY = 0;      // screen y of the leader, the terminal's row
};

// Whether the names are set so: the terminals stand closer than a row.
bool namesPacked(const Display& d, const Scene& scene);

// Where each name in sight goes, in the terminals' order down the screen.
std::vector<PackedName> placePackedNames(const Display& d, const Scene& scene);

// The leaders and the names, in their colours.
void writePackedNames(Display& d, platform::Graphics& g, Scene& scene);

// The internal nodes' numbers of a packed tree, each at its node's own
// pixel row, ending at its node as in a row of its own, or moved a little
// where a name or another number stands there; a number with no room near
// its node clear of them all is left out, the current node's never (its
// number also heads the list of its changes).
struct PackedNumber {
    int node = 0;
    int x = 0, top = 0;  // screen pixels of the first digit's cell
    std::string text;
};
std::vector<PackedNumber> placePackedNodeNumbers(const Display& d, const Scene& scene);

// Half the height of a hashmark: HHSCRN / 2, or less where the terminals
// are packed, so that the marks of neighbouring branches keep apart.
int hashmarkHalfHeight(const Display& d, const Scene& scene);

}  // namespace arbrix
