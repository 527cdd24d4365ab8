// The keys that pick nodes and edit the tree's shape or its assignment.

#include <optional>

#include "arbrix/session/key_handlers.h"
#include "arbrix/session/pointer_actions.h"
#include "arbrix/session/tree_refresh.h"
#include "arbrix/tree/tree_edit.h"

namespace arbrix {

namespace {

// A number typed at a prompt; none when the answer holds no digits.
std::optional<int> typedNumber(std::string_view answer) {
    while (!answer.empty() && answer.front() == ' ') answer.remove_prefix(1);
    // The sign is skipped on a copy only to check that a digit follows; answer keeps its sign for
    // the conversion. "+7" passes, while "-", "+x" and an empty answer give none.
    std::string_view digits = answer;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    return core::leadingInteger(answer);
}

// The prompt's answer as a node number; -1 for none or when the input ran out.
int promptNode(Session& s, std::string_view prompt) {
    const auto answer = promptLine(s, prompt);
    if (!answer) return -1;
    return nodeAnswer(s, *answer);
}

// Used after swapping or rotating children, where only the order of the rows differs and
// takeNewShape is not called.
void reorderedRows(Session& s) {
    Display& d = s.display;
    placeRowsKeepingChanges(d.layout, s.model.tree, d.geometry.rowHeight, d.view.rowOffset);
}

void optimiseWith(Session& s, TieRule rule) {
    if (s.matrix.ntax == 0) return;
    if (s.display.characterMode)
        optimiseCharacter(s.model.tree, s.matrix, s.model.fit, s.model.score, rule,
                          s.display.currentCharacter);
    else
        optimiseAll(s.model.tree, s.matrix, s.model.fit, s.model.score, rule, nullptr,
                    s.model.optimise);
    placeRowsAgain(s);
}

// s and d: the node under the pointer toggles as the source (or the
// destination), unless it is already the other one.
void pickInto(Session& s, int& pick, int other) {
    // Set before the pick, so a press that finds no node also leaves the picture as it stands.
    s.display.skipRedrawOnce = true;
    const int node = pickNodeUnderPointer(s);
    if (node < 0) return;
    drawMarkers(s.display, s.graphics);  // exclusive-or: erased, then drawn anew
    // With pick 7 and other 9, node 7 clears the pick to -1, node 9 changes nothing and node 12
    // becomes the new pick. Source and destination thus cannot become the same node here.
    if (node == pick)
        pick = -1;
    else if (node != other)
        pick = node;
    drawMarkers(s.display, s.graphics);
}

void markSelected(Session& s, std::uint8_t mark) {
    s.display.skipRedrawOnce = true;
    const int node = pickNodeUnderPointer(s);
    if (node < 0 || node >= static_cast<int>(s.model.selected.size())) return;
    Scene scene = sceneOf(s);
    // The drawing is exclusive-or, so this first call must see the old marks to erase them;
    // changing the mark before it would leave remnants on the screen.
    drawSelection(s.display, s.graphics, scene);
    s.model.selected[node] = mark;
    drawSelection(s.display, s.graphics, scene);
}

}  // namespace

int nodeAnswer(Session& s, std::string_view answer) {
    while (!answer.empty() && answer.front() == ' ') answer.remove_prefix(1);
    // Only the first letter counts, so "c" and "Current" both mean the current node. That may be
    // negative when there is none, which callers treat like an unreadable answer.
    if (answer.starts_with('c') || answer.starts_with('C')) return s.display.currentNode;
    return typedNumber(answer).value_or(-1);
}

void showNumbersForPrompt(Session& s) {
    Scene scene = sceneOf(s);
    showNodeNumbers(s.display, s.graphics, scene);
}

// Uses nodes already picked and asks only for the missing ones. Returns true only when the tree
// was changed and laid out; false covers lost input as well as a refused move, and just the latter
// rings the bell.
bool moveWithPrompts(Session& s) {
    Display& d = s.display;
    int source = d.sourceNode, destination = d.destinationNode;
    if (source < 0 || destination < 0) {
        // The numbers are switched on and the picture redrawn before asking, since the user
        // answers with node numbers. The flag stays on afterwards.
        if (!d.showNumbers) {
            d.showNumbers = true;
            Scene scene = sceneOf(s);
            redrawScreen(d, s.graphics, scene);
            showNodeNumbers(d, s.graphics, scene);
        }
        showMessage(d, s.graphics, "NODE TO MOVE:  ", s.settings.ccom);
        if (source < 0) {
            auto answer = readPromptLine(d, s.graphics, s.input, s.settings.ctext);
            if (!answer) {
                endForLostInput(s);
                return false;
            }
            source = nodeAnswer(s, *answer);
        }
        char text[32];
        // The source is echoed whether it was picked or typed, so the message row reads as one
        // sentence before the destination is asked for.
        std::snprintf(text, sizeof text, " %i ", source);
        writeText(d, s.graphics, text);
        writeText(d, s.graphics, " DESTINATION INTERNODE: ");
        if (destination < 0) {
            auto answer = readPromptLine(d, s.graphics, s.input, s.settings.ctext);
            if (!answer) {
                endForLostInput(s);
                return false;
            }
            destination = nodeAnswer(s, *answer);
        }
    }
    // The tests run left to right, so moveSubtree is not called with a negative node.
    if (source < 0 || destination < 0 || !moveSubtree(s.model.tree, source, destination)) {
        ringBell(s);
        return false;
    }
    takeNewShape(s);
    return true;
}

int key_swapChildren(Session& s) {
    Tree& t = s.model.tree;
    const int a = s.display.sourceNode, b = s.display.destinationNode;
    const int slots = static_cast<int>(t.parent.size());
    // Both picks must be distinct, inside the parent array and children of one parent. The test on
    // the parent itself keeps two parentless nodes, which would compare equal, from indexing the
    // child arrays.
    if (a >= 0 && b >= 0 && a < slots && b < slots && a != b && t.parent[a] == t.parent[b] &&
        t.parent[a] >= 0 && t.parent[a] < slots) {
        const int p = t.parent[a];
        // A parent's children occupy childCount consecutive slots of childList from firstChild.
        // With firstChild 4 and childCount 3 the search covers slots 4 to 6, and swapping two
        // entries there reorders the children without altering any parent link.
        int* first = t.childList.data() + t.firstChild[p];
        int* last = first + t.childCount[p];
        int* at = std::find(first, last, a);
        int* bt = std::find(first, last, b);
        if (at != last && bt != last) std::swap(*at, *bt);
    }
    reorderedRows(s);
    return 0;
}

int key_adoptAtMissing(Session& s) {
    if (s.matrix.ntax == 0) return 0;
    adoptParentStatesAtMissing(s.model.tree, s.matrix);
    placeRowsAgain(s);
    return 0;
}

int key_clearPicks(Session& s) {
    s.display.sourceNode = -1;
    s.display.destinationNode = -1;
    return 0;
}

int key_optimiseHigh(Session& s) {
    optimiseWith(s, TieRule::highestState);
    return 0;
}

int key_optimiseLow(Session& s) {
    optimiseWith(s, TieRule::lowestState);
    return 0;
}

int key_rotate(Session& s) {
    Display& d = s.display;
    if (d.sourceNode < 0) {
        showNumbersForPrompt(s);
        // The typed node is stored as the source pick, so it stays picked and the next press
        // rotates it again without asking. A failed prompt stores -1, which the range test below
        // rejects.
        d.sourceNode = promptNode(s, "ENTER NODE TO ROTATE: ");
    }
    const Tree& t = s.model.tree;
    // Taxa are numbered below ntax and have no children to turn. With ntax 10 and root 18, nodes
    // 10 to 18 are accepted.
    if (d.sourceNode >= t.ntax && d.sourceNode <= t.root)
        (void)rotateNode(s.model.tree, d.sourceNode);
    reorderedRows(s);
    return 0;
}

int key_collapse(Session& s) {
    Display& d = s.display;
    if (!d.showNumbers) showNumbersForPrompt(s);
    const auto answer = promptLine(s, "ENTER NODE TO COLLAPSE: ");
    // Leaves before any layout call, so an abandoned prompt keeps the current placement.
    if (!answer) return 0;
    std::string_view text = *answer;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // A new shape is laid out by takeNewShape; otherwise the rows are placed
    // afresh as before.
    bool reshaped = false;
    // An asterisk turns the whole tree into a bush; it is tested before the answer is read as a
    // node number.
    if (text.starts_with('*')) {
        reshaped = makeBush(s.model.tree);
    } else {
        const int node = nodeAnswer(s, text);
        if (node >= 0 && collapseNode(s.model.tree, node)) {
            d.sourceNode = -1;
            reshaped = true;
        } else {
            ringBell(s);
        }
    }
    if (reshaped) {
        takeNewShape(s);
    } else {
        Scene scene = sceneOf(s);
        resetLayout(d, scene);
    }
    return 0;
}

int key_move(Session& s) {
    // A move made was laid out by takeNewShape: its rows are placed already.
    if (moveWithPrompts(s)) {
        // The picks are dropped only after a successful move. After a refused one they remain, and
        // the layout is reset instead.
        key_clearPicks(s);
        return 0;
    }
    Scene scene = sceneOf(s);
    resetLayout(s.display, scene);
    return 0;
}

int key_unroot(Session& s) {
    // The layout is redone only when unrootTree reports a change.
    if (unrootTree(s.model.tree)) takeNewShape(s);
    return 0;
}

int key_pickSource(Session& s) {
    // The destination key makes the same call with the two picks exchanged; the first is passed by
    // reference and updated in place.
    pickInto(s, s.display.sourceNode, s.display.destinationNode);
    return 0;
}

int key_pickDestination(Session& s) {
    pickInto(s, s.display.destinationNode, s.display.sourceNode);
    return 0;
}

int key_select(Session& s) {
    markSelected(s, 1);
    return 0;
}

int key_deselect(Session& s) {
    markSelected(s, 0);
    return 0;
}

int key_pointerCurrent(Session& s) {
    // Kind 4 highlights the node in whichever pointer mode is on. Without a node under the
    // pointer, a position below the drawing still counts as a press on the mode line.
    pointerActionAtPointer(s, 4);
    return 0;
}

}  // namespace arbrix
