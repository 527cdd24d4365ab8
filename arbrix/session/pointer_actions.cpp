// The pointer modes, the mode line, the typed command line and what a
// button does on a node.

#include "arbrix/session/pointer_actions.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "arbrix/session/key_handlers.h"
#include "arbrix/session/tree_refresh.h"
#include "arbrix/tree/tree_edit.h"
#include "arbrix/tree/wide_sets.h"

namespace arbrix {

namespace {

struct ModeWord {
    PointerMode mode;  // none: the character mode
    const char* lit;
    const char* unlit;
};

// In the order of the mode line, five text columns each from column 1.
constexpr ModeWord modeWords[] = {
    {PointerMode::mov,  " MOV ", " Mov "},
    {PointerMode::col,  " COL ", " Col "},
    {PointerMode::sel,  " SEL ", " Sel "},
    {PointerMode::frc,  " FRC ", " Frc "},
    {PointerMode::none, " -X- ", " -x- "},
    {PointerMode::lst,  " LST ", " lst "},
};

void clearPicks(Session& s) {
    s.display.sourceNode = -1;
    s.display.destinationNode = -1;
}

// FRC: the node's state for the current character steps to the next one,
// after the highest back to the lowest.
void stepState(Session& s, int node) {
    const int c = s.display.currentCharacter;
    if (c < 0 || c >= s.matrix.nchar) return;
    const core::CharacterInfo& info = s.matrix.characters[c];
    // States above 15 step too: the set is the node's 32-bit one, and both
    // tables take the new state.
    const core::WideStateSet set = wideSetAt(s.matrix, node, c);
    const int state = isWideMissing(set) ? -1 : lowestWideState(set);
    const int lowest = info.lowestState,
              highest = std::min(info.highestState, core::wideMaxStates - 1);
    int next = state < lowest || state >= highest ? lowest : state + 1;
    if (next < 0) next = 0;
    setInternalWideSet(s.matrix, node, c, core::WideStateSet{1} << next);
}

}  // namespace

void toggleMode(Session& s, PointerMode mode) {
    const bool wasLit = s.pointerMode == mode;
    s.pointerMode = wasLit ? PointerMode::none : mode;
}

void drawModeLine(Session& s) {
    Display& d = s.display;
    platform::Graphics& g = s.graphics;
    const int ccom = s.settings.ccom, csel = s.settings.csel;
    if (s.commandLineMode) {
        const std::string& message = s.heldMessage.empty() ? s.lastMessage : s.heldMessage;
        showMessage(d, g, message + " :ENTER COMMAND: ", ccom);
        s.commandColumn = g.textColumn;
        return;
    }
    if (!s.heldMessage.empty()) {
        showMessage(d, g, s.heldMessage, ccom);
        return;
    }
    s.lastMessage.clear();
    clearMessage(d, g);
    for (const ModeWord& word : modeWords) {
        const bool lit =
            word.mode == PointerMode::none ? d.characterMode : s.pointerMode == word.mode;
        platform::setTextColour(g, lit ? csel : ccom);
        writeText(d, g, lit ? word.lit : word.unlit);
    }
    platform::setTextColour(g, ccom);
    writeText(d, g, " > ");
}

// The prompt is already on the message row: F10 draws it, and after each
// command the full redraw does.
int runCommandLine(Session& s) {
    // Whatever was drawn since (node numbers, a pointer press) moved the
    // text position: the line is echoed after the prompt, not where that
    // drawing ended.
    const ScreenGeometry& geo = s.display.geometry;
    platform::setTextWindow(s.graphics, geo.messageRow, 1, geo.messageRow, geo.textColumns);
    platform::setTextPosition(s.graphics, 1, s.commandColumn);
    platform::showTextCursor(s.graphics, true);
    bool escaped = false;
    auto line = readPromptLine(s.display, s.graphics, s.input, s.settings.ctext, &escaped);
    s.heldMessage.clear();
    platform::showTextCursor(s.graphics, false);
    if (!line) {
        endForLostInput(s);
        return -1;
    }
    // Esc leaves the command line, whatever was typed, as an empty line does.
    if (escaped) {
        s.lastMessage.clear();
        s.commandLineMode = false;
        s.display.fullRedraw = true;
        return 0;
    }
    // What the last line said stood beside the prompt while this one was
    // typed; this line says its own.
    s.lastMessage.clear();
    const int said = s.messagesShown;
    const int result = runTypedLine(s, *line);
    if (result == core::emptyKeyResult) {
        s.commandLineMode = false;
    } else if (s.messagesShown == said && !s.ending.requested &&
               line->find_first_not_of(' ') != std::string::npos) {
        // A command that did its work without a word says so, its word in
        // capitals and a file name as it was typed.
        const std::size_t first = line->find_first_not_of(' ');
        const std::size_t last = line->find_last_not_of(' ');
        std::string shown(typedCommandOf(line->substr(first, last + 1 - first)));
        const std::size_t end = core::keyEnd(shown);
        for (std::size_t i = 0; i < end; ++i)
            shown[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[i])));
        s.lastMessage = "COMMAND: " + shown + " DONE";
    }
    s.display.fullRedraw = true;
    return result == -1 || s.ending.requested ? -1 : 0;
}

int pickNodeUnderPointer(Session& s) {
    Scene scene = sceneOf(s);
    return snapPointer(s.display, s.graphics, scene);
}

void pointerActionAtPointer(Session& s, int kind) {
    pointerAction(s, pointerScreenX(s.display), pointerScreenY(s.display), kind);
}

namespace {

// A press below the drawing lands on the mode line: the word under it (five
// text cells each, their borders excluded) is toggled, or with the first
// button the MOV, COL and SEL words run their action at once.
void modeLineClick(Session& s, int kind, int x) {
    const int wordWidth = 5 * s.display.geometry.characterWidth;
    if (x < 0 || (x > 0 && x % wordWidth == 0) ||
        x / wordWidth >= static_cast<int>(std::size(modeWords)))
        return;
    const ModeWord& word = modeWords[x / wordWidth];
    Display& d = s.display;
    if (word.mode == PointerMode::none) {  // -X-, whichever button
        d.characterMode = !d.characterMode;
        clearPicks(s);
    } else if (kind >= 2 || word.mode == PointerMode::frc || word.mode == PointerMode::lst) {
        toggleMode(s, word.mode);
    } else if (word.mode == PointerMode::mov) {
        (void)key_move(s);
    } else if (word.mode == PointerMode::col) {
        if (d.sourceNode >= 0 && collapseNode(s.model.tree, d.sourceNode)) {
            takeNewShape(s);
            clearPicks(s);
        } else {
            ringBell(s);
        }
    } else if (word.mode == PointerMode::sel) {
        if (d.currentNode >= 0 && d.currentNode < static_cast<int>(s.model.selected.size()))
            s.model.selected[d.currentNode] = 1;
    }
    Scene scene = sceneOf(s);
    resetLayout(d, scene);
    d.fullRedraw = true;
}

}  // namespace

void pointerAction(Session& s, int x, int y, int kind) {
    Display& d = s.display;
    Scene scene = sceneOf(s);
    const int node = pressedNode(d, scene, x, y);
    if (node < 0) {
        if (y > d.geometry.drawingHeight) {
            modeLineClick(s, kind, x);
        } else {
            // Not silently: the user learns why nothing happened.
            holdMessage(s, "NO NODE WITHIN " + std::to_string(s.settings.slop) +
                               " PIXELS (SLOP) OF THE PRESS");
        }
        return;
    }
    if (kind == 4 || s.pointerMode == PointerMode::lst) {
        highlightNode(d, s.graphics, scene, node, true);
        return;
    }
    if (s.pointerMode == PointerMode::sel) {
        drawSelection(d, s.graphics, scene);  // exclusive-or: erased, then drawn anew
        if (node < static_cast<int>(s.model.selected.size()))
            s.model.selected[node] = kind == 1 ? 1 : 0;
        drawSelection(d, s.graphics, scene);
        d.skipRedrawOnce = true;
        return;
    }
    drawMarkers(d, s.graphics);  // erased; drawn again below unless the tree changes
    if (kind == 1 && node != d.destinationNode) d.sourceNode = node;
    if (kind == 2 && node != d.sourceNode) d.destinationNode = node;
    bool edited = false;
    if (s.pointerMode == PointerMode::mov && d.sourceNode >= 0 && d.destinationNode >= 0) {
        edited = true;
        if (moveSubtree(s.model.tree, d.sourceNode, d.destinationNode)) {
            takeNewShape(s);
            clearPicks(s);
        } else {
            ringBell(s);
        }
    } else if (s.pointerMode == PointerMode::col && d.sourceNode >= 0) {
        edited = true;
        if (collapseNode(s.model.tree, d.sourceNode)) {
            takeNewShape(s);
            clearPicks(s);
        } else {
            ringBell(s);
        }
    } else if (s.pointerMode == PointerMode::frc && d.characterMode && node >= s.matrix.ntax) {
        edited = true;
        stepState(s, node);
        clearPicks(s);
        placeRowsAgain(s);
    }
    if (edited) {
        Scene after = sceneOf(s);
        resetLayout(d, after);
        d.fullRedraw = true;
        return;
    }
    drawMarkers(d, s.graphics);
    d.skipRedrawOnce = true;
}

}  // namespace arbrix
