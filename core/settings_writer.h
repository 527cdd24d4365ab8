#pragma once
// Writes a program's settings table back as a settings file that the same
// program reads again: one «KEY value;» line per setting.

#include <functional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/safe_file.h"
#include "core/settings.h"

namespace core {

struct SettingsWriteHooks {
    // "FILE %s EXISTS: write over? (y or n)" when the file exists; true to go on.
    std::function<bool(std::string_view question)> askOverwrite;
    std::function<void(std::string_view message)> showMessage;
    std::function<void()> beep;
    SafeFileOptions fileOptions;  // tests inject a full disk here
};

enum class SettingsWrite {
    written,
    refused,     // a ".ss" name or the data file's own name: the message was shown
    notWritten,  // declined or failed: "NOT" was shown with a beep, the old file kept
};

// A name the programs read settings from when they start: autoarbx.arx,
// autonuxa.nux, and a data file's own settings file (its own name up to the
// first "." and then ".arx" or ".nux"). A data file written there would be
// run, title and blocks, as commands of the user's own at the next start.
// A link that leads to such a file counts as one.
bool isSettingsFileName(std::string_view path);
// The question asked before a data file is written under such a name (the
// file a link leads to is named):
// "%s IS A SETTINGS FILE: write a data file over it? (y or n)", or for a
// file not there yet "%s IS A SETTINGS FILE NAME: write a data file there?
// (y or n)".
std::string settingsFileQuestion(std::string_view path, bool exists);

// Where the lines go. A data file's command block (a saved session) leaves
// out the Hennig86 path and the printer string: a data file may not set
// them, so read back they would only be refused.
enum class LinesFor { settingsFile, dataFile };

// The lines of a settings file, in the order the program reads them back.
// Reals carry two decimals; colours their names, or numbers outside 0 to 15.
// The editor leaves out CBACK, which it has no command for, and TISCRN and
// TINDENT, whose keys it takes as its title command.
std::string settingsLines(const Settings& s, Flavour flavour,
                          LinesFor linesFor = LinesFor::settingsFile);

// Writes the settings file `fileName`; an empty name means the data file's.
[[nodiscard]] SettingsWrite writeSettings(const Settings& s, Flavour flavour,
                                          std::string_view fileName, std::string_view dataFileName,
                                          const SettingsWriteHooks& hooks);

// The same lines after a line feed, into a file already being written (the
// command block of a session file), as a data file carries them.
bool writeSettingsLines(SafeFile& out, const Settings& s, Flavour flavour);

}  // namespace core
