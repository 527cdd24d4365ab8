/*
 * Turns curses key codes and typed characters into DosKey values, which hold either a plain byte
 * or an extended scan code. Curses codes are looked up in a map that standardKeyMap starts and a
 * caller may extend; characters and Alt chords need no map. An empty result means the key has no
 * PC counterpart here.
 */
#include "platform/textpage/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/input/cp437.h"
#include "platform/input/key_codes.h"

namespace platform {

TerminalKeyMap standardKeyMap() {
    TerminalKeyMap map;
    const TerminalKeyMap::Entry fixed[] = {
  //  curses code  scan code
        {KEY_UP,     72 },
        {KEY_DOWN,   80 },
        {KEY_LEFT,   75 },
        {KEY_RIGHT,  77 },
        {KEY_HOME,   71 },
        {KEY_END,    79 },
        {KEY_PPAGE,  73 },
        {KEY_NPAGE,  81 },
        {KEY_IC,     82 },
        {KEY_DC,     83 },
        {KEY_BTAB,   15 },
        {KEY_F(11),  133},
        {KEY_F(12),  134},
        {KEY_SLEFT,  75 },
        {KEY_SRIGHT, 77 },
        {KEY_A1,     71 },
        {KEY_A3,     73 },
        {KEY_C1,     79 },
        {KEY_C3,     81 },
    };
    map.entries.assign(std::begin(fixed), std::end(fixed));
    // The scan codes come in two runs: F1 is 58 + 1 = 59, up to F10 at 68; then F13, standing for
    // Shift-F1, is 84, up to F22 at 93.
    for (int f = 1; f <= 10; ++f) map.entries.push_back({KEY_F(f), 58 + f});
    for (int f = 13; f <= 22; ++f) map.entries.push_back({KEY_F(f), 84 + f - 13});
    return map;
}

std::optional<DosKey> dosKeyForCursesCode(const TerminalKeyMap& map, int cursesCode) {
    if (cursesCode == KEY_ENTER) return DosKey{false, 13, false};
    if (cursesCode == KEY_BACKSPACE) return DosKey{false, 8, false};
    for (const auto& e : map.entries) {
        if (e.cursesCode == cursesCode) return DosKey{true, e.scanCode, false};
    }
    return std::nullopt;
}

std::optional<DosKey> dosKeyForCharacter(char32_t c) {
    if (c == '\n' || c == '\r') return DosKey{false, 13, false};
    if (c == 127) return DosKey{false, 8, false};  // the Backspace key of most terminals
    if (c == 0) return std::nullopt;               // Ctrl-Space: nothing on the PC
    if (c < 0x80) return DosKey{false, static_cast<int>(c), false};
    const int byte = unicodeToCp437(c);
    if (byte > 0) return DosKey{false, byte, false};
    return std::nullopt;
}

std::optional<DosKey> altChord(char32_t c) {
    // Without this check the cast to char could cut a wider character down to a letter: U+0141
    // would pass as 'A'.
    if (c < 0x80) {
        if (const int scan = altScanCode(static_cast<char>(c)); scan != 0)
            return DosKey{true, scan, true};
    }
    // The bracket keys' own scan codes: the editor's activate and deactivate.
    if (c == '[') return DosKey{true, 26, true};
    if (c == ']') return DosKey{true, 27, true};
    return std::nullopt;
}

}  // namespace platform
