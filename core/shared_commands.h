#pragma once
// The command handlers both programs' tables share: the commands that keep
// the text they are given, and the two ways out. Each program's table names
// them with its own session type and its one way out, so that a row reads
// `Shared::cmd_QUIT` in either program and the body stands here once.

#include <string>
#include <string_view>

#include "core/settings.h"

namespace core {

// `Session` is the program's: its `settings` (core::Settings) and
// `lastMessage`, the farewell's text. `leave` ends the run with a return
// code; the handlers that call it return -1 so that the file being read
// stops there.
template <typename Session, void (*leave)(Session& s, int code)>
struct SharedCommands {
    // HENPATH, PINIT: a text of the settings, which CLSAVE writes back.
    template <std::string Settings::*field>
    static int setSetting(Session& s, std::string_view value) {
        s.settings.*field = std::string(value);
        return 0;
    }

    // CAPTION and the texts a session keeps of its own.
    template <std::string Session::*field>
    static int setText(Session& s, std::string_view value) {
        s.*field = std::string(value);
        return 0;
    }

    static int cmd_QUIT(Session& s, std::string_view) {
        s.lastMessage = "USER EXIT";
        leave(s, 0);
        return -1;
    }

    static int cmd_TORVEK(Session& s, std::string_view) {
        s.lastMessage = "TORVEK SAYS: I'LL BE BACK";
        leave(s, 0);
        return -1;
    }
};

}  // namespace core
