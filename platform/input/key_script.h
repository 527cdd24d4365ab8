#pragma once
// Key scripts: the keyboard, mouse and joystick input of a test run, written
// as text. Characters stand for themselves; <Name> for the rest:
//   Enter Esc Tab BS Up Down Left Right Home End PgUp PgDn Ins Del F1..F10
//   S-F1..S-F10 C-a..C-z A-a..A-z A-0..A-9 A-[ A-] A-minus A-equals C-Left C-Right
//   C-Home C-End C-PgUp C-PgDn Alt  <lt> for "<"
//   <Mouse X Y B>  a press of buttons B at pixel X, Y, and its release
//   <Joy X Y S>    a stick reading with switch byte S
//   <Shot FILE>    write a screenshot
//   <Idle N>       N polls with no key waiting
// A line end in the script is not a key: scripts may be laid out on lines.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptEvent {
    enum class Kind { key, extendedKey, altHeld, mouse, joystick, shot, idle };
    Kind kind = Kind::key;
    int code = 0;                   // key: the byte (1-255); extendedKey: the PC scan code
    int x = 0, y = 0, buttons = 0;  // mouse: pixel and buttons; joystick: position and switch byte
    int count = 0;                  // idle: polls
    std::string file;               // shot
};

struct KeyScript {
    std::vector<ScriptEvent> events;
    std::size_t next = 0;  // index of the next event to hand out
    bool atEnd() const { return next >= events.size(); }
};

// Parses a script; on a malformed <...> token returns false and sets `error`
// to a message naming it.
[[nodiscard]] bool parseKeyScript(std::string_view text, KeyScript& out, std::string& error);
[[nodiscard]] bool loadKeyScript(const std::string& path, KeyScript& out, std::string& error);

}  // namespace platform
