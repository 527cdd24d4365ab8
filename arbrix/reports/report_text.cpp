/*
 * Builds the short strings that reports and writers share, with printf formatting and character
 * replacement. Each function except appendf returns a new string or character and leaves its input
 * as it was. Appendf grows the caller's string in place, and startDateText formats through it.
 */
#include "arbrix/reports/report_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace arbrix {

void appendf(std::string& out, const char* format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass over the same arguments needs its own
    // copy.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
    } else {
        const std::size_t start = out.size();
        // One extra byte holds the terminator vsnprintf writes. The later resize drops it, so a
        // 300-character result adds exactly 300.
        out.resize(start + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + start, static_cast<std::size_t>(n) + 1, format, again);
        out.resize(start + static_cast<std::size_t>(n));
    }
    va_end(again);
}

std::string decimalsOrDash(std::optional<double> v, int places) {
    if (!v) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, *v);
    return text;
}

char stateCharacter(core::StateSet s) {
    if (core::isMissing(s)) return '?';
    return core::stateCharacter(core::lowestState(s));
}

std::string paddedFileName(std::string_view name, int longestNameLength) {
    std::string text(name);
    std::replace(text.begin(), text.end(), ' ', '_');
    // A name longer than the given length stays whole, and the blank after it still separates it
    // from the states.
    if (static_cast<int>(text.size()) < longestNameLength) {
        text.resize(static_cast<std::size_t>(longestNameLength), ' ');
    }
    text += ' ';
    return text;
}

std::string shownName(std::string_view name) {
    std::string text(name);
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

std::string quotedText(std::string_view text) {
    std::string safe(text);
    std::replace(safe.begin(), safe.end(), '\'', '_');
    std::replace(safe.begin(), safe.end(), '$', '_');
    return safe;
}

std::string startDateText(int year, int month, int day) {
    std::string text;
    // Adding 100 before the last remainder keeps a negative year in range: 2026 gives 26 and -1
    // gives 99.
    appendf(text, "%02d/%02d/%02d", month % 100, day % 100, ((year % 100) + 100) % 100);
    return text;
}

}  // namespace arbrix
