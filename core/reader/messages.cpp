// The texts of the reader's numbered errors.

#include "core/reader/messages.h"

#include <cstdio>

namespace core {

std::string formatError(Error e, Flavour flavour, std::string_view section, int lookahead) {
    const int n = code(e);
    if (n < 0 || errorText(e, flavour).empty()) return {};
    const std::string text(errorText(e, flavour));
    const std::string sectionText(section);
    const char at = lookahead <= 0 ? ' ' : static_cast<char>(lookahead);
    char message[160];
    std::snprintf(message, sizeof message, "ERROR %d: %s : %s @ %c\n", n, text.c_str(),
                  sectionText.c_str(), at);
    return message;
}

std::string oneRowMessage(std::string_view message) {
    std::string text(message);
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) text.replace(end, 1, "  ");
    return text;
}

}  // namespace core
