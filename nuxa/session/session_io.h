#pragma once
// What the session's commands and menus ask of the screen: the console, the
// status line, the beeper, waiting for Enter, questions and shell commands.

#include <optional>
#include <string>
#include <string_view>

#include "nuxa/session/session.h"

namespace nuxa {

void console_write(Session& s, std::string_view text);
// The message on the status line, with `beeps` beeps (0 for none).
void post_status(Session& s, std::string_view message, int beeps = 0);
void sound_beep(Session& s, int count);
void wait_for_enter(Session& s);
// A message box; the key pressed (0 for an extended key).
int ask_key(Session& s, int row, int column, std::string_view message);
// A prompt box; nothing when cancelled.
std::optional<std::string> ask_line(Session& s, int row, int column, std::string_view message);
// A labelled field on `buffer`; true when accepted.
bool ask_field(Session& s, int row, int column, std::string& buffer, std::string_view label);
// Runs a line through /bin/sh; the terminal is handed over meanwhile.
int run_shell(Session& s, const std::string& commandLine);

}  // namespace nuxa
