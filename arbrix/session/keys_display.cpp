// The keys that switch the display, weigh and (de)activate the current
// character, and the free-text editor of the annotation mode.

#include "arbrix/session/key_handlers.h"
#include "arbrix/tree/character_edit.h"
#include "platform/input/key_codes.h"

namespace arbrix {

namespace {

// Guard shared by the weight, activate and deactivate keys. It holds only in character mode with
// an index from 0 to nchar - 1, so with an empty matrix those keys return without touching
// anything.
bool currentCharacterShown(const Session& s) {
    return s.display.characterMode && s.display.currentCharacter >= 0 &&
           s.display.currentCharacter < s.matrix.nchar;
}

// Control characters carry the letter's place in the alphabet: Q is the 17th letter, V the 22nd.
// Either one ends annotateScreen.
constexpr int keyCtrlQ = 17;
constexpr int keyCtrlV = 22;

}  // namespace

int key_annotation(Session& s) {
    s.display.annotationMode = !s.display.annotationMode;
    return 0;
}

int key_weight(Session& s) {
    if (!currentCharacterShown(s)) return 0;
    const auto answer = promptLine(s, weightPrompt);
    if (!answer) return 0;
    // An abandoned prompt returns silently above; the bell is for an answer that was given but not
    // accepted.
    if (!applyWeightAnswer(s.matrix, s.model.fit, s.model.score, s.display.currentCharacter,
                           *answer))
        ringBell(s);
    return 0;
}

int key_slanted(Session& s) {
    s.display.slantedBranches = true;
    return 0;
}

int key_straight(Session& s) {
    s.display.slantedBranches = false;
    return 0;
}

int key_activate(Session& s) {
    if (!currentCharacterShown(s)) return 0;
    activateCharacter(s.matrix, s.model.fit, s.model.score, s.display.currentCharacter);
    return 0;
}

int key_deactivate(Session& s) {
    if (!currentCharacterShown(s)) return 0;
    deactivateCharacter(s.matrix, s.model.fit, s.model.score, s.display.currentCharacter);
    return 0;
}

int key_numbers(Session& s) {
    s.display.showNumbers = !s.display.showNumbers;
    return 0;
}

int key_resetLayout(Session& s) {
    Scene scene = sceneOf(s);
    resetLayout(s.display, scene);
    return 0;
}

// Runs its own key loop until Ctrl-Q, Ctrl-V or the end of input, writing typed characters
// straight onto the visible page.
void annotateScreen(Session& s) {
    platform::Graphics& g = s.graphics;
    const ScreenGeometry& geo = s.display.geometry;
    (void)platform::setVisualPage(g, g.activePage);
    clearMessage(s.display, g);
    platform::setTextWindow(g, geo.statusRow, 1, geo.statusRow, geo.textColumns);
    platform::clearTextWindow(g);
    // The text window was narrowed to the status row so that clearing it spared the picture; it is
    // widened here so the cursor can reach the whole screen.
    platform::setTextWindow(g, 1, 1, geo.textRows, geo.textColumns);
    platform::showTextCursor(g, true);
    int colour = g.textColour;
    // Clamping stops the cursor at the screen's edge instead of wrapping: moving up from row 1
    // stays on row 1.
    auto moveBy = [&](int rows, int columns) {
        const int row = std::clamp(g.textRow + rows, 1, geo.textRows);
        const int column = std::clamp(g.textColumn + columns, 1, geo.textColumns);
        platform::setTextPosition(g, row, column);
    };
    for (;;) {
        int key = readKey(s.input);
        if (key == platform::noKey) {
            endForLostInput(s);
            break;
        }
        // A 0 byte or Esc is a prefix, so the next code is taken as a scan code. Codes other than
        // the four arrows are swallowed, not written.
        if (key == 0 || key == platform::keyEsc) {
            key = readKey(s.input);
            if (key == platform::noKey) {
                endForLostInput(s);
                break;
            }
            if (key == platform::scanUp) moveBy(-1, 0);
            if (key == platform::scanDown) moveBy(1, 0);
            if (key == platform::scanLeft) moveBy(0, -1);
            if (key == platform::scanRight) moveBy(0, 1);
            continue;
        }
        if (key == keyCtrlQ || key == keyCtrlV) break;
        if (key == '+') {
            // Colours run from 0 to 15 and wrap, so 14 gives 15 and 15 gives 0. The plus sign
            // therefore never appears as text.
            colour = colour >= 15 ? 0 : colour + 1;
            platform::setTextColour(g, colour);
            continue;
        }
        const char c = static_cast<char>(key);
        // The explicit length of 1 is needed because c is a lone character with no terminator.
        platform::outText(g, std::string_view(&c, 1));
    }
    // Both ways out of the loop, lost input included, pass here, so the mode flag and the cursor
    // are reset in each case.
    s.display.annotationMode = false;
    platform::showTextCursor(g, false);
}

}  // namespace arbrix
