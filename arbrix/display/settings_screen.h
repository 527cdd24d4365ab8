#pragma once
// The settings screen: every setting of the tree program's table in six
// columns, walked with the cursor keys, stepped with Space and Backspace,
// typed after F10; P, N and A start printing from it, F names the print file.

#include <functional>
#include <string>
#include <string_view>

#include "arbrix/display/display.h"
#include "core/settings.h"
#include "core/soft_fonts.h"
#include "platform/graphics/graphics.h"
#include "platform/input/input.h"

namespace arbrix {

// What the screen reads and the work it hands on: the printing lives below
// the session, which fills these in.
struct SettingsScreen {
    core::Settings& settings;
    const core::SoftFontRegister& fonts;
    int rootNumber = 0;
    std::string* printFile = nullptr;  // where P and N print (PFILE); F types a new one
    std::function<void(int basalNode)> print{};
    std::function<void()> autoScale{};
    // The input ran out while the screen waited (the run then ends).
    std::function<void()> inputLost{};
};

// The six columns: their first text column and height in rows.
struct SettingsColumn {
    int firstTextColumn;
    int height;
};
constexpr SettingsColumn settingsColumns[] = {
    {1,  21},
    {15, 21},
    {29, 21},
    {43, 8 },
    {57, 19},
    {69, 10},
};
constexpr int settingsColumnWidth = 14;
// Key F: the print file, prn for the printer or a name ending .pdf, .svg or
// .png for a picture.
constexpr const char* printFilePrompt = "PRINT FILE, prn OR A NAME (.pdf .svg .png): ";

// The editor cursor after a move: its item within the group and the group
// kind (0 whole number, 1 decimal, 2 colour role, 3 state colour).
int settingsItemIndex(const SettingsCursor& c);
int settingsGroupKind(const SettingsCursor& c);

// The message-row text for the item under the cursor.
std::string settingsItemMessage(const SettingsScreen& screen, const SettingsCursor& c);

// Draws the whole screen; with `edit` it then runs the editor until it is left.
void settingsOverview(Display& d, platform::Graphics& g, platform::Input& input,
                      SettingsScreen& screen, bool edit);
// One key of the editor: 0 to leave, 1 to go on.
int settingsEditorStep(Display& d, platform::Graphics& g, platform::Input& input,
                       SettingsScreen& screen, bool first);

// SHOWCOL: the sixteen colours on the message row, each named in itself,
// then a wait for Enter.
void showColours(Display& d, platform::Graphics& g, platform::Input& input);

// The long name of a colour number; empty outside 0 to 15.
std::string_view longColourName(int colour);

}  // namespace arbrix
