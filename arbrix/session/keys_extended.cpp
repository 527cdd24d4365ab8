// The extended keys of the tree screen: a 0 byte, then the key's scan code.

#include "arbrix/session/key_handlers.h"
#include "arbrix/session/session_support.h"
#include "arbrix/tree/character_edit.h"
#include "arbrix/tree/tree_edit.h"
#include "platform/input/key_codes.h"

namespace arbrix {

namespace {

constexpr int pointerStep = 8;  // pixels per arrow key

void stepCharacter(Session& s, int by) {
    Display& d = s.display;
    const int last = std::max(s.matrix.nchar - 1, 0);
    const int next = d.currentCharacter + by;
    if (next < 0 || next > last) {
        d.currentCharacter = std::clamp(next, 0, last);
        ringBell(s);
        return;
    }
    d.currentCharacter = next;
}

void chooseStoredTree(Session& s, std::optional<int> index) {
    if (!index || !recallTree(s.model.store, s.model.tree, *index)) return;
    takeNewShape(s);
}

void movePointer(Session& s, int dx, int dy) {
    platform::MouseDriver& mouse = s.input.devices.mouse;
    mouse.x = std::clamp(mouse.x + dx, 0, std::max(mouse.width - 1, 0));
    mouse.y = std::clamp(mouse.y + dy, 0, std::max(mouse.height - 1, 0));
    s.display.skipRedrawOnce = true;
}

void scroll(Session& s, int columns, int rows) {
    Scene scene = sceneOf(s);
    scrollView(s.display, scene, columns, rows);
}

void rerootOnTypedTaxon(Session& s) {
    Display& d = s.display;
    if (!d.showNumbers) {
        d.showNumbers = true;
        Scene scene = sceneOf(s);
        redrawScreen(d, s.graphics, scene);
    }
    showNumbersForPrompt(s);
    const auto answer = promptLine(s, "ENTER NUMBER OF TAXON TO USE AS ROOT: ");
    if (!answer) return;
    const int taxon = nodeAnswer(s, *answer);
    if (taxon < 0 || taxon >= s.matrix.ntax || !rerootAt(s.model.tree, taxon)) {
        ringBell(s);
        return;
    }
    takeNewShape(s);
}

void selectAll(Session& s, std::uint8_t mark) {
    const int count = std::min<int>(static_cast<int>(s.model.selected.size()), s.model.tree.root);
    for (int node = 0; node < count; ++node) s.model.selected[node] = mark;
}

}  // namespace

int handleExtendedKey(Session& s) {
    const int scan = readKey(s.input);
    if (scan == platform::noKey) {
        endForLostInput(s);
        return -1;
    }
    Display& d = s.display;
    const platform::MouseDriver& mouse = s.input.devices.mouse;
    switch (scan) {
        case platform::scanF1:
            stepCharacter(s, -1);
            break;
        case platform::scanF1 + 1:
            stepCharacter(s, 1);
            break;
        case platform::scanF1 + 6:
            chooseStoredTree(s, previousTreeIndex(s.model.store));
            break;
        case platform::scanF1 + 7:
            chooseStoredTree(s, nextTreeIndex(s.model.store));
            break;
        case platform::scanF1 + 9:
            s.commandLineMode = !s.commandLineMode;
            drawModeLine(s);
            if (s.commandLineMode) return runCommandLine(s);
            break;
        case platform::scanHome:
            scroll(s, -d.view.columnOffset, 0);
            break;
        case platform::scanUp:
            movePointer(s, 0, -pointerStep);
            break;
        case platform::scanDown:
            movePointer(s, 0, pointerStep);
            break;
        case platform::scanLeft:
            movePointer(s, -pointerStep, 0);
            break;
        case platform::scanRight:
            movePointer(s, pointerStep, 0);
            break;
        case platform::scanPgUp:
            scroll(s, 0, 10);
            break;
        case platform::scanPgDn:
            scroll(s, 0, -10);
            break;
        case platform::scanIns:
            pointerAction(s, 1, mouse.x, mouse.y);
            break;
        case platform::scanDel:
            pointerAction(s, 2, mouse.x, mouse.y);
            break;
        case platform::scanShiftF1:
            scroll(s, -10, 0);
            break;
        case platform::scanShiftF1 + 1:
            scroll(s, 10, 0);
            break;
        case platform::scanShiftF1 + 8:
            if (d.characterMode && d.currentCharacter < s.matrix.nchar) {
                mirrorCharacter(s.model.tree, s.matrix, d.currentCharacter);
                d.fullRedraw = false;
            }
            break;
        case platform::scanShiftF1 + 9:
            rerootOnTypedTaxon(s);
            break;
        case platform::scanCtrlLeft:
        case platform::scanCtrlRight:
            d.skipRedrawOnce = true;
            break;
        case platform::scanCtrlHome:
            scroll(s, -d.view.columnOffset, -d.view.rowOffset);
            break;
        case platform::altScanCode('s'):
            toggleMode(s, PointerMode::sel);
            break;
        case platform::altScanCode('f'):
            toggleMode(s, PointerMode::frc);
            break;
        case platform::altScanCode('l'):
            toggleMode(s, PointerMode::lst);
            break;
        case platform::altScanCode('x'):
            d.characterMode = !d.characterMode;
            break;
        case platform::altScanCode('c'):
            toggleMode(s, PointerMode::col);
            break;
        case platform::altScanCode('n'):
            d.showStateValues = !d.showStateValues;
            break;
        case platform::altScanCode('m'):
            toggleMode(s, PointerMode::mov);
            break;
        case platform::scanAlt1 + 8:
            selectAll(s, 1);
            break;
        case platform::scanAlt0:
            selectAll(s, 0);
            break;
        default:
            break;
    }
    return s.ending.requested ? -1 : 0;
}

}  // namespace arbrix
