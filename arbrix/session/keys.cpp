// The keys of the tree screen and the wait for them.

#include <cctype>

#include "arbrix/session/session.h"
#include "platform/input/key_codes.h"

namespace arbrix {

namespace {

// The extended keys arrive as 0 and a scan code; their actions come with the
// full key map.
int handleExtendedKey(Session& s) {
    const int scan = platform::readKeyByte(s.input);
    if (scan == platform::noKey) {
        requestExit(s, platform::exhaustedInputReturnCode);
        return -1;
    }
    return 0;
}

int confirmExit(Session& s) {
    showMessage(s.display, s.graphics, "ARE YOU SURE YOU WANT TO EXIT? ", s.settings.ccom);
    const int answer = platform::readKeyByte(s.input);
    if (answer == platform::noKey) {
        requestExit(s, platform::exhaustedInputReturnCode);
        return -1;
    }
    if (answer == 'y' || answer == 'Y' || answer == 'q' || answer == 'Q') return -1;
    clearMessage(s.display, s.graphics);
    return 0;
}

// The list of kept trees and the choice of one.
void listTrees(Session& s) {
    Scene scene = sceneOf(s);
    drawTreeList(s.display, s.graphics, scene);
    const auto answer = promptLine(s, treeNumberPrompt(s.model.store));
    if (!answer) return;
    const auto index = treeNumberAnswer(s.model.store, *answer);
    if (!index || !recallTree(s.model.store, s.model.tree, *index)) return;
    layoutTree(s.display, scene);
    resetLayout(s.display, scene);
    s.display.currentNode = s.model.tree.root;
}

void keepCurrentTree(Session& s) {
    const auto name = promptLine(s, keepNamePrompt(s.model.store));
    if (!name) return;
    if (!keepTree(s.model.store, s.model.tree, *name, s.model.score.length))
        showMessage(s.display, s.graphics, keepFailedMessage, s.settings.ccom);
}

}  // namespace

int handleKey(Session& s, int key) {
    if (key >= 'A' && key <= 'Z') key = std::tolower(key);
    switch (key) {
        case 0:
            return handleExtendedKey(s);
        case 'g':
            listTrees(s);
            break;
        case 'k':
            keepCurrentTree(s);
            break;
        case 'q':
        case 'y':
            return confirmExit(s);
        default:
            break;
    }
    return s.ending.requested ? -1 : 0;
}

int waitKey(Session& s) {
    Scene scene = sceneOf(s);
    if (s.display.showNumbers) showNodeNumbers(s.display, s.graphics, scene);
    platform::MouseDriver& mouse = s.input.devices.mouse;
    if (mouse.installed) platform::mouseShow(mouse);
    while (!platform::keyWaiting(s.input)) {
        if (s.input.devices.closeRequested) {  // the window was closed: leave as by q, y
            requestExit(s, 0);
            return 1;
        }
        if (platform::inputExhausted(s.input)) {
            requestExit(s, platform::exhaustedInputReturnCode);
            return 1;
        }
    }
    if (mouse.installed) platform::mouseHide(mouse);
    const int key = platform::readKeyByte(s.input);
    if (key == platform::noKey) {
        requestExit(s, platform::exhaustedInputReturnCode);
        return 1;
    }
    return handleKey(s, key) != 0;
}

}  // namespace arbrix
