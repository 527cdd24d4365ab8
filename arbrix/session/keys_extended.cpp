// The extended keys of the tree screen: a 0 byte, then the key's scan code.

#include "arbrix/session/key_handlers.h"
#include "arbrix/session/pointer_actions.h"
#include "arbrix/session/tree_refresh.h"
#include "arbrix/tree/character_edit.h"
#include "arbrix/tree/tree_edit.h"
#include "platform/input/key_codes.h"

namespace arbrix {

namespace {

// Moves the current character by one and keeps it within 0 to nchar - 1. With three characters,
// stepping on from 2 gives 3, which is clamped back to 2 with a bell. An index that was already
// out of range is pulled to the nearest end in the same way.
void stepCharacter(Session& s, int by) {
    Display& d = s.display;
    // An empty matrix gives 0 here, not -1, because std::clamp needs its lower bound to be no
    // higher than its upper one.
    const int last = std::max(s.matrix.nchar - 1, 0);
    const int next = d.currentCharacter + by;
    if (next < 0 || next > last) {
        d.currentCharacter = std::clamp(next, 0, last);
        ringBell(s);
        return;
    }
    d.currentCharacter = next;
}

// Both the missing index and a refused recall return before takeNewShape, so the session is told
// of a new shape only when the stored tree was really recalled. The index is tested first because
// it is dereferenced in the second test.
void chooseStoredTree(Session& s, std::optional<int> index) {
    if (!index || !recallTree(s.model.store, s.model.tree, *index)) return;
    takeNewShape(s);
}

void stepPointer(Session& s, int dx, int dy) {
    Display& d = s.display;
    Scene scene = sceneOf(s);
    (void)movePointer(d, s.graphics, scene, d.pointer.pointerX + dx, d.pointer.pointerY + dy, true);
    // Set whatever movePointer answered, so a step that could not be made holds back the next
    // redraw too.
    d.skipRedrawOnce = true;
}

// Unlike stepPointer this leaves skipRedrawOnce alone, so the redraw that shows the shifted view
// is not held back.
void scroll(Session& s, int columns, int rows) {
    Scene scene = sceneOf(s);
    scrollView(s.display, scene, columns, rows);
}

// The user answers with a node number, so the numbers must be on the screen before the prompt
// appears. Leaving the prompt without an answer changes no tree and rings no bell, but showNumbers
// stays on.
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
    // Only terminals can become the root here: with 12 taxa, 0 to 11 pass and 12 rings the bell.
    // The range tests come first, so rerootAt never sees a number outside them, and it may still
    // refuse one inside.
    if (taxon < 0 || taxon >= s.matrix.ntax || !rerootAt(s.model.tree, taxon)) {
        ringBell(s);
        return;
    }
    takeNewShape(s);
}

// Alt-9 selects the nodes below the root; Alt-0 clears every mark, the
// root's too, which a press in SEL mode can set.
void selectAll(Session& s, std::uint8_t mark) {
    // "Below" goes by node number. With the root at 12, marking covers nodes 0 to 11 and clearing
    // covers 0 to 12.
    const int below = mark ? s.model.tree.root : s.model.tree.root + 1;
    // The selection list may be shorter than the root's number, so its size also bounds the loop.
    const int count = std::min<int>(static_cast<int>(s.model.selected.size()), below);
    for (int node = 0; node < count; ++node) s.model.selected[node] = mark;
}

void ext_previousCharacter(Session& s) {
    stepCharacter(s, -1);
}
void ext_nextCharacter(Session& s) {
    stepCharacter(s, 1);
}
void ext_previousTree(Session& s) {
    chooseStoredTree(s, previousTreeIndex(s.model.store));
}
void ext_nextTree(Session& s) {
    chooseStoredTree(s, nextTreeIndex(s.model.store));
}
void ext_commandLine(Session& s) {
    s.commandLineMode = !s.commandLineMode;
    // Must come before runCommandLine: in command line mode drawModeLine writes the prompt and
    // stores commandColumn, the place where the typed line is then echoed.
    drawModeLine(s);
    if (s.commandLineMode) (void)runCommandLine(s);
}
void ext_scrollHome(Session& s) {
    // Shifting by the negated offset brings the first column back, for example -30 from offset 30;
    // the rows stay where they are.
    scroll(s, -s.display.view.columnOffset, 0);
}
void ext_pointerUp(Session& s) {
    // The vertical step is worked out from the display and the scene, while the sideways keys use
    // the fixed pointerStep.
    stepPointer(s, 0, -pointerRowStep(s.display, sceneOf(s)));
}
void ext_pointerDown(Session& s) {
    stepPointer(s, 0, pointerRowStep(s.display, sceneOf(s)));
}
void ext_pointerLeft(Session& s) {
    stepPointer(s, -pointerStep, 0);
}
void ext_pointerRight(Session& s) {
    stepPointer(s, pointerStep, 0);
}
void ext_scrollUp(Session& s) {
    // The sign runs against that of stepPointer: here up is a positive count of rows, there it is
    // a negative distance.
    scroll(s, 0, 10);
}
void ext_scrollDown(Session& s) {
    scroll(s, 0, -10);
}
void ext_button1(Session& s) {
    pointerActionAtPointer(s, 1);
}
void ext_button2(Session& s) {
    pointerActionAtPointer(s, 2);
}
void ext_scrollLeft(Session& s) {
    scroll(s, -10, 0);
}
void ext_scrollRight(Session& s) {
    scroll(s, 10, 0);
}
// The current character's states turned end for end at every node; the
// picture is overdrawn quickly.
void ext_mirror(Session& s) {
    Display& d = s.display;
    // Outside character mode, or with no valid current character, the key does nothing, so
    // mirrorCharacter always gets an index within the matrix.
    if (!d.characterMode || d.currentCharacter < 0 || d.currentCharacter >= s.matrix.nchar) return;
    mirrorCharacter(s.model.tree, s.matrix, d.currentCharacter);
    d.fullRedraw = false;
}
void ext_reroot(Session& s) {
    rerootOnTypedTaxon(s);
}
void ext_noRedraw(Session& s) {
    s.display.skipRedrawOnce = true;
}
void ext_origin(Session& s) {
    scroll(s, -s.display.view.columnOffset, -s.display.view.rowOffset);
}
void ext_modeSel(Session& s) {
    // The pointer modes exclude one another: the same key again returns to none, and another
    // mode's key replaces this one.
    toggleMode(s, PointerMode::sel);
}
void ext_modeFrc(Session& s) {
    toggleMode(s, PointerMode::frc);
}
void ext_modeLst(Session& s) {
    toggleMode(s, PointerMode::lst);
}
void ext_characterMode(Session& s) {
    // Held apart from pointerMode, so switching it leaves a lit mode lit. The frc mode depends on
    // both: pointerAction steps a state only while characterMode is on.
    s.display.characterMode = !s.display.characterMode;
}
void ext_modeCol(Session& s) {
    toggleMode(s, PointerMode::col);
}
void ext_stateValues(Session& s) {
    s.display.showStateValues = !s.display.showStateValues;
}
void ext_modeMov(Session& s) {
    toggleMode(s, PointerMode::mov);
}
void ext_selectAll(Session& s) {
    selectAll(s, 1);
}
void ext_deselectAll(Session& s) {
    selectAll(s, 0);
}

// Handlers return nothing; one that has to end the program does so through s.ending, which
// handleExtendedKey reads afterwards.
struct ExtendedKeyAction {
    int scan;  // the second byte
    void (*run)(Session& s);
};

// By scan code; a code without a row does nothing.
constexpr ExtendedKeyAction extendedKeyTable[] = {
  //  scan                             handler
    {platform::altScanCode('s'), ext_modeSel          }, // 31
    {platform::altScanCode('f'), ext_modeFrc          }, // 33
    {platform::altScanCode('l'), ext_modeLst          }, // 38
    {platform::altScanCode('x'), ext_characterMode    }, // 45
    {platform::altScanCode('c'), ext_modeCol          }, // 46
    {platform::altScanCode('n'), ext_stateValues      }, // 49
    {platform::altScanCode('m'), ext_modeMov          }, // 50
    {platform::scanF1,           ext_previousCharacter}, // 59
    {platform::scanF1 + 1,       ext_nextCharacter    }, // F2
    {platform::scanF1 + 6,       ext_previousTree     }, // F7
    {platform::scanF1 + 7,       ext_nextTree         }, // F8
    {platform::scanF1 + 9,       ext_commandLine      }, // F10
    {platform::scanHome,         ext_scrollHome       },
    {platform::scanUp,           ext_pointerUp        },
    {platform::scanPgUp,         ext_scrollUp         },
    {platform::scanLeft,         ext_pointerLeft      },
    {platform::scanRight,        ext_pointerRight     },
    {platform::scanDown,         ext_pointerDown      },
    {platform::scanPgDn,         ext_scrollDown       },
    {platform::scanIns,          ext_button1          },
    {platform::scanDel,          ext_button2          },
    {platform::scanShiftF1,      ext_scrollLeft       },
    {platform::scanShiftF1 + 1,  ext_scrollRight      }, // Shift-F2
    {platform::scanShiftF1 + 8,  ext_mirror           }, // Shift-F9
    {platform::scanShiftF1 + 9,  ext_reroot           }, // Shift-F10
    {platform::scanCtrlLeft,     ext_noRedraw         },
    {platform::scanCtrlRight,    ext_noRedraw         },
    {platform::scanCtrlHome,     ext_origin           },
    {platform::scanAlt1 + 8,     ext_selectAll        }, // Alt-9
    {platform::scanAlt0,         ext_deselectAll      },
};

}  // namespace

// Expects the leading 0 byte to have been read already and takes the scan code as the next key.
// Returns -1 when the program is to end and 0 otherwise, also for a code that has no row.
int handleExtendedKey(Session& s) {
    const int scan = readKey(s.input);
    if (scan == platform::noKey) {
        endForLostInput(s);
        return -1;
    }
    // The first matching row wins, so a second row with the same scan code would never run.
    for (const ExtendedKeyAction& row : extendedKeyTable) {
        if (row.scan != scan) continue;
        row.run(s);
        break;
    }
    // Looked at after the handler, since a command typed through ext_commandLine may have asked
    // for the end.
    return s.ending.requested ? -1 : 0;
}

}  // namespace arbrix
