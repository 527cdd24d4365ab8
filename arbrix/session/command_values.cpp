/*
 * Helpers that test for a held matrix and cut command values into trimmed words, splitting at
 * blanks only.
 */
#include "arbrix/session/command_values.h"

namespace arbrix {

bool haveMatrix(const Session& s) {
    return s.matrix.matrixRead && s.matrix.ntax > 0;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    return std::string(text);
}

std::pair<std::string, std::string> firstWord(std::string_view value) {
    // Trimming first keeps a leading blank from giving an empty first word: " KEEP  a.csv" gives
    // KEEP and a.csv.
    const std::string text = trimmed(value);
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return {text, {}};
    return {text.substr(0, blank), trimmed(std::string_view(text).substr(blank))};
}

}  // namespace arbrix
