/*
 * Turns the text of a key script into the ordered events that ScriptSource later hands out poll by
 * poll. The parser walks the text once: a character outside angle brackets becomes a key byte by
 * way of UTF-8 and code page 437, while a <...> token is tried first as one of the forms that
 * carry values and then as a key name. The first error ends the parse with a message giving its
 * line, and the caller's script is replaced only when the whole text was good. Loading from a file
 * reads it whole and runs the same parse.
 */
#include "platform/input/key_script.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "base/text.h"
#include "platform/input/cp437.h"
#include "platform/input/key_codes.h"

namespace platform {
namespace {

// The word must be followed by a space: "Mouse 10 20 1" matches, while a bare "Mouse" does not and
// is then refused as an unknown key name. Callers rely on that one space when they cut the prefix
// off by a fixed length, such as 6 for "Mouse ".
bool startsWithWord(std::string_view token, std::string_view word) {
    return token.size() > word.size() &&
           base::equalsIgnoringCase(token.substr(0, word.size()), word) &&
           token[word.size()] == ' ';
}

// Splits "X Y B" into exactly `count` non-negative numbers no larger than `highest`.
bool parseNumbers(std::string_view text, int* values, int count, int highest) {
    int found = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at == text.size()) break;
        if (found == count) return false;
        int value = 0;
        const char* first = text.data() + at;
        const char* last = text.data() + text.size();
        auto [end, ec] = std::from_chars(first, last, value);
        // from_chars works up to a given end, as a string_view need not be zero-terminated, and
        // reports a number too large for int through `ec`. It accepts a minus sign, hence the test
        // for negative values.
        if (ec != std::errc() || end == first || value < 0 || value > highest) return false;
        // A number must run up to a space or the end of the text, so "12x" is refused rather than
        // read as 12.
        if (end != last && *end != ' ') return false;
        values[found++] = value;
        at = static_cast<std::size_t>(end - text.data());
    }
    // Too few numbers fail here. `values` may then be partly filled, so it is of use only after a
    // true result.
    return found == count;
}

// Names of keys with a fixed code. Looked up case-insensitively; the
// letter and digit chords are worked out in namedKey below.
struct NamedKey {
    std::string_view name;
    bool extended;
    int code;
};

constexpr NamedKey namedKeys[] = {
  // name       extended  code
    {"Enter",    false, keyEnter     },
    {"Esc",      false, keyEsc       },
    {"Tab",      false, keyTab       },
    {"BS",       false, keyBackspace },
    {"lt",       false, '<'          },
    {"Up",       true,  scanUp       },
    {"Down",     true,  scanDown     },
    {"Left",     true,  scanLeft     },
    {"Right",    true,  scanRight    },
    {"Home",     true,  scanHome     },
    {"End",      true,  scanEnd      },
    {"PgUp",     true,  scanPgUp     },
    {"PgDn",     true,  scanPgDn     },
    {"Ins",      true,  scanIns      },
    {"Del",      true,  scanDel      },
    {"C-Left",   true,  scanCtrlLeft },
    {"C-Right",  true,  scanCtrlRight},
    {"C-Home",   true,  scanCtrlHome },
    {"C-End",    true,  scanCtrlEnd  },
    {"C-PgUp",   true,  scanCtrlPgUp },
    {"C-PgDn",   true,  scanCtrlPgDn },
    {"A-minus",  true,  scanAltMinus },
    {"A-equals", true,  scanAltEquals},
};

bool namedKey(std::string_view name, ScriptEvent& event) {
    for (const auto& k : namedKeys) {
        if (base::equalsIgnoringCase(name, k.name)) {
            event.kind = k.extended ? ScriptEvent::Kind::extendedKey : ScriptEvent::Kind::key;
            event.code = k.code;
            return true;
        }
    }
    // Alt alone puts no byte in the keyboard queue: ScriptSource raises the shift flag for it and
    // lowers it at the next poll.
    if (base::equalsIgnoringCase(name, "Alt")) {
        event.kind = ScriptEvent::Kind::altHeld;
        return true;
    }
    // F1..F10 and S-F1..S-F10.
    bool shifted = name.size() > 2 && (name[0] == 'S' || name[0] == 's') && name[1] == '-';
    std::string_view f = shifted ? name.substr(2) : name;
    if (f.size() >= 2 && (f[0] == 'F' || f[0] == 'f')) {
        int n = 0;
        auto [end, ec] = std::from_chars(f.data() + 1, f.data() + f.size(), n);
        // The digits must fill the rest of the name and may not start with 0, so F10 passes while
        // F01, F11 and F1x are refused.
        if (ec == std::errc() && end == f.data() + f.size() && n >= 1 && n <= 10 && f[1] != '0') {
            event.kind = ScriptEvent::Kind::extendedKey;
            // F3 gives 59 + 3 - 1 = 61, and S-F3 gives 84 + 3 - 1 = 86.
            event.code = (shifted ? scanShiftF1 : scanF1) + n - 1;
            return true;
        }
        return false;
    }
    // C-a..C-z, A-a..A-z, A-0..A-9.
    if (name.size() == 3 && name[1] == '-') {
        char c = name[2];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (name[0] == 'C' || name[0] == 'c') {
            if (c < 'a' || c > 'z') return false;
            event.kind = ScriptEvent::Kind::key;
            // A Ctrl chord types the letter's place in the alphabet as a plain byte: C-c is 3, and
            // C-m is 13, the same byte as Enter.
            event.code = c - 'a' + 1;
            return true;
        }
        if (name[0] == 'A' || name[0] == 'a') {
            // This also lets through the marks altScanCode knows, so A-[ gives 26.
            int scan = altScanCode(c);
            if (scan == 0) return false;
            event.kind = ScriptEvent::Kind::extendedKey;
            event.code = scan;
            return true;
        }
    }
    return false;
}

bool parseToken(std::string_view token, ScriptEvent& event) {
    if (startsWithWord(token, "Mouse")) {
        int v[3];
        // All three numbers share the pixel limit, so the buttons need their own test to stay
        // within one byte.
        if (!parseNumbers(token.substr(6), v, 3, 65535) || v[2] > 255) return false;
        event.kind = ScriptEvent::Kind::mouse;
        event.x = v[0];
        event.y = v[1];
        event.buttons = v[2];
        return true;
    }
    if (startsWithWord(token, "Joy")) {
        int v[3];
        if (!parseNumbers(token.substr(4), v, 3, 65535) || v[2] > 255) return false;
        event.kind = ScriptEvent::Kind::joystick;
        event.x = v[0];
        event.y = v[1];
        event.buttons = v[2];
        return true;
    }
    if (startsWithWord(token, "Idle")) {
        int n = 0;
        // Zero is accepted; ScriptSource steps over an idle of no polls.
        if (!parseNumbers(token.substr(5), &n, 1, 100000000)) return false;
        event.kind = ScriptEvent::Kind::idle;
        event.count = n;
        return true;
    }
    if (startsWithWord(token, "Shot")) {
        std::string_view file = token.substr(5);
        while (!file.empty() && file.front() == ' ') file.remove_prefix(1);
        while (!file.empty() && file.back() == ' ') file.remove_suffix(1);
        if (file.empty()) return false;
        event.kind = ScriptEvent::Kind::shot;
        // The name is copied because the token only points into the script text, which
        // loadKeyScript gives up once the parse is done.
        event.file = std::string(file);
        return true;
    }
    return namedKey(token, event);
}

}  // namespace

bool parseKeyScript(std::string_view text, KeyScript& out, std::string& error) {
    KeyScript script;
    int line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        char c = text[at];
        if (c == '\n') {
            ++line;
            ++at;
            continue;
        }
        // Dropped wherever it stands, so a script with CR LF line ends gives the same events as
        // one with LF alone.
        if (c == '\r') {
            ++at;
            continue;
        }
        ScriptEvent event;
        if (c != '<') {
            // Scripts are UTF-8; a character outside ASCII types its code page 437 byte.
            char32_t codePoint = 0;
            std::size_t length = decodeUtf8(text.substr(at), codePoint);
            int byte = length == 0 ? -1 : unicodeToCp437(codePoint);
            // Besides broken UTF-8 and characters outside the code page (both -1), this refuses a
            // zero byte: in the keyboard queue a 0 announces an extended key.
            if (byte <= 0) {
                error =
                    "key script line " + std::to_string(line) + ": a character that no key types";
                return false;
            }
            event.kind = ScriptEvent::Kind::key;
            event.code = byte;
            script.events.push_back(event);
            at += length;
            continue;
        }
        // The search stops at a line end too, so a forgotten ">" is reported on its own line
        // instead of swallowing the lines below. As no token spans lines, `line` needs counting
        // only in the branch above.
        std::size_t close = text.find_first_of(">\n", at + 1);
        if (close == std::string_view::npos || text[close] != '>') {
            error = "key script line " + std::to_string(line) +
                    ": \"<\" without \">\" (write <lt> for \"<\")";
            return false;
        }
        std::string_view token = text.substr(at + 1, close - at - 1);
        if (!parseToken(token, event)) {
            error = "key script line " + std::to_string(line) + ": unknown or malformed <" +
                    std::string(token) + ">";
            return false;
        }
        script.events.push_back(std::move(event));
        at = close + 1;
    }
    out = std::move(script);
    return true;
}

bool loadKeyScript(const std::string& path, KeyScript& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open key script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no error: copying nothing marks only the string stream as failed, and the
    // parse then yields a script without events.
    if (in.bad()) {
        error = "cannot read key script " + path;
        return false;
    }
    return parseKeyScript(text.str(), out, error);
}

}  // namespace platform
