#pragma once
// The command handlers both programs' tables share: the commands that keep
// the text they are given, the choice of how the next data file is read,
// and the two ways out. Each program names them with its own session type,
// its one way out and its way of refusing a value, so that the body of each
// stands here once.

#include <string>
#include <string_view>

#include "core/reader/reader.h"
#include "core/settings.h"

namespace core {

// `Session` is the program's: its `settings` (core::Settings), `reader`
// (core::Reader) and `lastMessage`, the farewell's text. `leave` ends the
// run with a return code; the handlers that call it return -1 so that the
// file being read stops there. `complain` shows a message with the bell.
template <typename Session, void (*leave)(Session& s, int code),
          void (*complain)(Session& s, std::string_view message)>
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

    // DIALECT and NONADD: how the next data file is read (the one read at
    // start when they stand in a settings file, then any READ).
    template <ReadChoice Reader::*choice>
    static int setReadChoice(Session& s, std::string_view value) {
        if (!parseReadChoice(value, s.reader.*choice)) complain(s, "ON, OFF OR NAME");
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
