#pragma once
// Terminal keys as the PC keyboard's DOS codes. Curses names the plain
// editing and function keys with fixed codes; the modified keys (Ctrl-PgUp,
// Ctrl-Left ...) get their codes only at start, from the terminal's
// description, so the map is built then. Alt reaches a program as Esc
// followed by the key within a short delay.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

struct DosKey {
    bool extended = false;  // read as 0, then `code`
    int code = 0;           // the byte, or the PC scan code of an extended key
    bool alt = false;       // the key came as an Alt chord: Alt counts as held
};

struct TerminalKeyMap {
    struct Entry {
        int cursesCode;
        int scanCode;
    };
    std::vector<Entry> entries;  // first match wins
};

// The terminal-description names of modified keys and their scan codes.
struct ModifiedKeyName {
    std::string_view capability;
    int scanCode;
};
inline constexpr ModifiedKeyName modifiedKeyNames[] = {
  //  capability  scan code
    {"kPRV5", 132}, // Ctrl-PgUp
    {"kNXT5", 118}, // Ctrl-PgDn
    {"kHOM5", 119}, // Ctrl-Home
    {"kEND5", 117}, // Ctrl-End
    {"kLFT5", 115}, // Ctrl-Left
    {"kRIT5", 116}, // Ctrl-Right
};

// The keys every curses terminal names with fixed codes: arrows, editing
// keys, F1-F12 and F13-F22 as Shift-F1 to Shift-F10.
TerminalKeyMap standardKeyMap();

std::optional<DosKey> dosKeyForCursesCode(const TerminalKeyMap& map, int cursesCode);

// A typed character: ASCII and control bytes as they are, Delete and Enter as
// the PC keys, other characters by their code page 437 byte.
std::optional<DosKey> dosKeyForCharacter(char32_t c);

// The key that followed Esc at once: letters, digits, minus, equals and the
// brackets are Alt chords with their scan codes; nothing else is.
std::optional<DosKey> altChord(char32_t c);

}  // namespace platform
