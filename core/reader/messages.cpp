// The texts of the reader's numbered errors.

#include "core/reader/messages.h"

#include <cstdio>

namespace core {

std::string formatError(Error e, Flavour flavour, std::string_view section, int lookahead) {
    const int n = code(e);
    if (n < 0 || errorText(e, flavour).empty()) return {};
    const std::string text(errorText(e, flavour));
    const std::string sectionText(section);
    // The end of input comes as -1, which is below a blank. Line ends and the other control
    // characters become a blank too, so that none can break the message line.
    const bool control = lookahead < ' ' || lookahead == 0x7f;
    const char at = control ? ' ' : static_cast<char>(lookahead);
    char message[160];
    // A text too long for the buffer is cut to 159 characters, losing its end first: the line end,
    // then the "@" part.
    std::snprintf(message, sizeof message, "ERROR %d: %s : %s @ %c\n", n, text.c_str(),
                  sectionText.c_str(), at);
    return message;
}

std::string shownText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // C1 controls as UTF-8 (U+0080 to U+009F) are controls too.
        const bool c1 = byte == 0xc2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7f || c1) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
            if (c1) {
                // Steps over the second byte, which the loop would otherwise copy unchanged.
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[++i]));
                shown += hex;
            }
            continue;
        }
        shown += text[i];
    }
    return shown;
}

std::string oneRowMessage(std::string_view message) {
    std::string text(message);
    const std::size_t end = text.find('\n');
    // Only the first line end is replaced; a message without one comes back as it was.
    if (end != std::string::npos) text.replace(end, 1, "  ");
    return text;
}

}  // namespace core
