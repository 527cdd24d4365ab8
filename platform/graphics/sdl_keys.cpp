/*
 * Translates SDL key presses and modifier bits into the byte and extended codes that the program
 * reads. translateKey first resolves the keypad, then searches the table of non-text keys, then
 * handles the few control keys, and last the Alt and Ctrl chords. The order matters because the
 * first match returns. Keys that print text give an empty result here, as their characters come by
 * text events.
 */
#include "platform/graphics/sdl_screen.h"
#include "platform/input/key_codes.h"

namespace platform {
namespace {

// Keys that are not text, with the scan codes they read as alone, with
// Shift, with Ctrl and with Alt (0: that chord types nothing).
struct ExtendedKey {
    SDL_Keycode key;
    int plain, shifted, ctrl, alt;
};

constexpr ExtendedKey extendedKeys[] = {
  // key            plain  shift  ctrl   alt
    {SDLK_F1,       59,  84,  94,  104},
    {SDLK_F2,       60,  85,  95,  105},
    {SDLK_F3,       61,  86,  96,  106},
    {SDLK_F4,       62,  87,  97,  107},
    {SDLK_F5,       63,  88,  98,  108},
    {SDLK_F6,       64,  89,  99,  109},
    {SDLK_F7,       65,  90,  100, 110},
    {SDLK_F8,       66,  91,  101, 111},
    {SDLK_F9,       67,  92,  102, 112},
    {SDLK_F10,      68,  93,  103, 113},
    {SDLK_F11,      133, 135, 137, 139},
    {SDLK_F12,      134, 136, 138, 140},
    {SDLK_UP,       72,  72,  141, 152},
    {SDLK_DOWN,     80,  80,  145, 160},
    {SDLK_LEFT,     75,  75,  115, 155},
    {SDLK_RIGHT,    77,  77,  116, 157},
    {SDLK_HOME,     71,  71,  119, 151},
    {SDLK_END,      79,  79,  117, 159},
    {SDLK_PAGEUP,   73,  73,  132, 153},
    {SDLK_PAGEDOWN, 81,  81,  118, 161},
    {SDLK_INSERT,   82,  82,  146, 162},
    {SDLK_DELETE,   83,  83,  147, 163},
};

// The keypad's keys when Num Lock is off, as the keys they stand for.
struct KeypadKey {
    SDL_Keycode keypad, standsFor;
};
constexpr KeypadKey keypadKeys[] = {
    {SDLK_KP_8,      SDLK_UP      },
    {SDLK_KP_2,      SDLK_DOWN    },
    {SDLK_KP_4,      SDLK_LEFT    },
    {SDLK_KP_6,      SDLK_RIGHT   },
    {SDLK_KP_7,      SDLK_HOME    },
    {SDLK_KP_1,      SDLK_END     },
    {SDLK_KP_9,      SDLK_PAGEUP  },
    {SDLK_KP_3,      SDLK_PAGEDOWN},
    {SDLK_KP_0,      SDLK_INSERT  },
    {SDLK_KP_PERIOD, SDLK_DELETE  },
};

TypedKey byte(int code, bool chord = false) {
    return {TypedKey::Kind::byte, code, chord};
}
TypedKey extended(int code, bool chord = false) {
    return {TypedKey::Kind::extended, code, chord};
}

}  // namespace

// KMOD_CTRL and KMOD_ALT each cover the left and right key, so only the two Shift keys stay
// distinguishable.
unsigned shiftFlagsOf(Uint16 m) {
    unsigned flags = 0;
    if (m & KMOD_RSHIFT) flags |= shiftRight;
    if (m & KMOD_LSHIFT) flags |= shiftLeft;
    if (m & KMOD_CTRL) flags |= shiftCtrl;
    if (m & KMOD_ALT) flags |= shiftAlt;
    return flags;
}

TypedKey translateKey(SDL_Keycode key, Uint16 m) {
    const bool shift = (m & KMOD_SHIFT) != 0, ctrl = (m & KMOD_CTRL) != 0,
               alt = (m & KMOD_ALT) != 0;
    // Must run before the table search, which knows only the keys that the keypad stands for: with
    // Num Lock off, keypad 8 is looked up as Up.
    if (!(m & KMOD_NUM)) {
        for (const auto& k : keypadKeys) {
            if (k.keypad == key) key = k.standsFor;
        }
    }
    for (const auto& k : extendedKeys) {
        if (k.key != key) continue;
        // Alt wins over Ctrl, and Ctrl over Shift: Ctrl+Shift+F1 gives 94, not 84. Shift alone
        // does not count as a chord.
        int code = alt ? k.alt : ctrl ? k.ctrl : shift ? k.shifted : k.plain;
        return code == 0 ? TypedKey{} : extended(code, alt || ctrl);
    }
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return byte(keyEnter);
        case SDLK_ESCAPE:
            return byte(keyEsc);
        case SDLK_BACKSPACE:
            return byte(keyBackspace);
        case SDLK_TAB:
            // Shift+Tab has no byte of its own and reads as extended code 15. Alt and Ctrl are not
            // looked at for the keys in this switch.
            return shift ? extended(15) : byte(keyTab);
        default:
            break;
    }
    // Letters, digits, "-" and "=" with Alt read as their key's scan code.
    if (alt && key >= 0 && key < 128) {
        // The range check above lets the key fit a char. A scan code of 0 means that the key has
        // no Alt code, and the result is then empty but still marked as a chord.
        int scan = altScanCode(static_cast<char>(key));
        return scan == 0 ? TypedKey{TypedKey::Kind::none, 0, true} : extended(scan, true);
    }
    if (ctrl && key >= SDLK_a && key <= SDLK_z)
        return byte(static_cast<int>(key - SDLK_a) + 1, true);
    // The chord mark tells this empty result apart from the one below, where a text event may
    // follow.
    if (ctrl) return TypedKey{TypedKey::Kind::none, 0, true};
    // Printable keys arrive as text events.
    return TypedKey{};
}

}  // namespace platform
