// The keys of the tree screen and the wait for them.

#include <cctype>

#include "arbrix/session/key_handlers.h"
#include "arbrix/session/pointer_actions.h"
#include "arbrix/session/pointing_devices.h"
#include "arbrix/session/session.h"
#include "platform/input/key_codes.h"

namespace arbrix {

namespace {

int confirmExit(Session& s) {
    showMessage(s.display, s.graphics, "ARE YOU SURE YOU WANT TO EXIT? ", s.settings.ccom);
    const int answer = readKey(s.input);
    if (answer == platform::noKey) {
        endForLostInput(s);
        return -1;
    }
    // An extended key answers no; its scan code must not count as a key of its own.
    if (answer == 0 && readKey(s.input) == platform::noKey) {
        endForLostInput(s);
        return -1;
    }
    if (answer == 'y' || answer == 'Y' || answer == 'q' || answer == 'Q') return -1;
    clearMessage(s.display, s.graphics);
    return 0;
}

// The list of kept trees and the choice of one.
void listTrees(Session& s) {
    Scene scene = sceneOf(s);
    // A list longer than a page: an empty answer turns to the next page,
    // and only on the last page leaves the list.
    std::optional<std::string> answer;
    for (int first = 0;; first += treeListPageSize(s.display)) {
        drawTreeList(s.display, s.graphics, scene, first);
        answer = promptLine(s, treeNumberPrompt(s.model.store));
        if (!answer) return;
        const bool blank = answer->find_first_not_of(' ') == std::string::npos;
        if (!blank || first + treeListPageSize(s.display) >= s.model.store.count) break;
    }
    const auto index = treeNumberAnswer(s.model.store, *answer);
    if (!index) {
        // A number typed that names no kept tree is said, not passed over.
        const std::size_t first = answer->find_first_not_of(' ');
        if (first == std::string::npos) return;
        const std::size_t last = answer->find_last_not_of(' ');
        holdMessage(s, "NO KEPT TREE " + answer->substr(first, last + 1 - first) + " (0-" +
                           std::to_string(s.model.store.count - 1) + ")");
        ringBell(s);
        return;
    }
    if (!recallTree(s.model.store, s.model.tree, *index)) return;
    layoutTree(s.display, scene);
    resetLayout(s.display, scene);
    s.display.currentNode = s.model.tree.root;
}

void keepCurrentTree(Session& s) {
    const auto name = promptLine(s, keepNamePrompt(s.model.store));
    if (!name) return;
    if (!keepTree(s.model.store, s.model.tree, *name, s.model.score.length))
        holdMessage(s, keepFailedMessage);
}

// The character shown in character mode, or the state values switch.
void chooseCharacter(Session& s) {
    const auto answer = promptLine(s, "ENTER NUMBER OF CHARACTER TO SHOW: ");
    if (!answer) return;
    Display& d = s.display;
    d.fullRedraw = true;
    const std::string_view text = *answer;
    if (text.starts_with('*')) {
        d.characterMode = false;
        return;
    }
    if (text.starts_with('-')) {
        d.showStateValues = !d.showStateValues;
        return;
    }
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    // Anything that is not a number reads as 0, an empty answer too.
    int c = digits.empty() || digits.front() < '0' || digits.front() > '9'
                ? 0
                : core::leadingInteger(text);
    if (c >= s.matrix.nchar || c < 0) {
        c = c < 0 ? 0 : s.matrix.nchar - 1;
        ringBell(s);
    }
    d.currentCharacter = std::max(c, 0);
    d.characterMode = true;
}

int key_extended(Session& s) {
    return handleExtendedKey(s);
}
int key_listTrees(Session& s) {
    listTrees(s);
    return 0;
}
int key_keep(Session& s) {
    keepCurrentTree(s);
    return 0;
}
int key_chooseCharacter(Session& s) {
    chooseCharacter(s);
    return 0;
}
int key_exit(Session& s) {
    return confirmExit(s);
}

struct KeyAction {
    int key;                 // the byte read, letters in lower case; 0 leads an extended key
    int (*run)(Session& s);  // non-zero ends the program
};

// The keys of the tree screen; a key without a row does nothing but lets
// the screen be redrawn.
constexpr int ctrl(char letter) {
    return letter - 'a' + 1;
}

constexpr KeyAction keyTable[] = {
  //  key        handler
    {0,         key_extended       },
    {ctrl('e'), key_swapChildren   },
    {ctrl('f'), key_adoptAtMissing },
    {ctrl('k'), key_clearPicks     },
    {ctrl('o'), key_optimiseHigh   },
    {ctrl('r'), key_rotate         },
    {ctrl('v'), key_annotation     },
    {ctrl('y'), key_redo           },
    {ctrl('z'), key_undo           },
    {27,        key_settingsScreen },
    {'(',       key_select         },
    {')',       key_deselect       },
    {'+',       key_pointerCurrent },
    {'/',       key_weight         },
    {'<',       key_slanted        },
    {'?',       key_settingsScreen },
    {'[',       key_activate       },
    {']',       key_deactivate     },
    {'a',       key_numbers        },
    {'b',       key_support        },
    {'c',       key_collapse       },
    {'d',       key_pickDestination},
    {'e',       key_exactLengths   },
    {'f',       key_search         },
    {'g',       key_listTrees      },
    {'k',       key_keep           },
    {'l',       key_legend         },
    {'m',       key_move           },
    {'o',       key_optimiseLow    },
    {'p',       key_settingsScreen },
    {'q',       key_exit           },
    {'r',       key_resetLayout    },
    {'s',       key_pickSource     },
    {'t',       key_tryPlaces      },
    {'u',       key_unroot         },
    {'x',       key_chooseCharacter},
    {'y',       key_exit           },
    {'|',       key_straight       },
};

}  // namespace

int handleKey(Session& s, int key) {
    if (key >= 'A' && key <= 'Z') key = std::tolower(key);
    for (const KeyAction& row : keyTable) {
        if (row.key != key) continue;
        const int result = row.run(s);
        return result != 0 || s.ending.requested ? -1 : 0;
    }
    return 0;
}

int waitKey(Session& s) {
    Scene scene = sceneOf(s);
    if (s.display.showNumbers) showNodeNumbers(s.display, s.graphics, scene);
    platform::MouseDriver& mouse = s.input.devices.mouse;
    const bool useMouse = mouseInUse(s);
    if (useMouse) showPointer(s.display, mouse, true);
    while (!platform::keyWaiting(s.input)) {
        if (s.input.devices.closeRequested || platform::inputExhausted(s.input)) {
            endForLostInput(s);
            return 1;
        }
        if (s.input.devices.roomChanged) break;  // drawn again at the new size
        // A press acted on may have changed the picture: it is drawn again
        // before the next wait.
        const bool acted = (useMouse && pollMouse(s)) || (s.settings.joy != 0 && pollJoystick(s));
        if (acted) {
            if (useMouse) showPointer(s.display, mouse, false);
            return s.ending.requested ? 1 : 0;
        }
    }
    if (useMouse) showPointer(s.display, mouse, false);
    if (s.input.devices.roomChanged && !platform::keyWaiting(s.input)) return 0;
    if (s.commandLineMode) return runCommandLine(s) != 0;
    const int key = platform::readKeyByte(s.input);
    s.heldMessage.clear();
    return handleKey(s, key) != 0;
}

}  // namespace arbrix
