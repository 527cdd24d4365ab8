// The reading rules a file's name chooses, and the options, settings and
// commands that override them.

#include "core/reader/reader_state.h"

#include "core/reader/scanner.h"

namespace core {

// The name sets both rules first, then a forced choice replaces its own rule and leaves the other
// alone: "x.tnt" read with the dialect forced off is still nonadditive.
ReadingRules rulesFor(std::string_view fileName, ReadChoice dialect, ReadChoice nonadditive) {
    auto endsWith = [&](std::string_view suffix) {
        if (fileName.size() < suffix.size()) return false;
        const std::string_view tail = fileName.substr(fileName.size() - suffix.size());
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            // Only the name's letters are lowered, so the suffixes passed in must be lower case
            // themselves.
            char c = tail[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != suffix[i]) return false;
        }
        return true;
    };
    ReadingRules rules;
    // Without the emptiness test an empty name, which does not end in ".ss", would turn the
    // dialect on. "A.SS" leaves it off, "a.dat" turns it on.
    rules.dialect = !fileName.empty() && !endsWith(".ss");
    rules.nonadditive = endsWith(".tnt");
    if (dialect != ReadChoice::byName) rules.dialect = dialect == ReadChoice::on;
    if (nonadditive != ReadChoice::byName) rules.nonadditive = nonadditive == ReadChoice::on;
    return rules;
}

// An unknown argument leaves both choices as they were; of two opposite options the later call
// wins.
bool applyReadingOption(std::string_view arg, ReadChoice& dialect, ReadChoice& nonadditive) {
    if (arg == "--dialect") {
        dialect = ReadChoice::on;
    } else if (arg == "--hennig86") {
        dialect = ReadChoice::off;
    } else if (arg == "--nonadditive") {
        nonadditive = ReadChoice::on;
    } else if (arg == "--additive") {
        nonadditive = ReadChoice::off;
    } else {
        return false;
    }
    return true;
}

// The caller's choice is written only when the word is recognised, so a false result leaves the
// old setting in force.
bool parseReadChoice(std::string_view value, ReadChoice& choice) {
    while (!value.empty() && isWhite(static_cast<unsigned char>(value.front())))
        value.remove_prefix(1);
    // Blanks and semicolons are taken off the end in any order, so "off ; " becomes "off".
    while (!value.empty() &&
           (isWhite(static_cast<unsigned char>(value.back())) || value.back() == ';'))
        value.remove_suffix(1);
    std::string word(value);
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (word == "ON" || word == "1") {
        choice = ReadChoice::on;
    } else if (word == "OFF" || word == "0") {
        choice = ReadChoice::off;
    } else if (word == "NAME") {
        choice = ReadChoice::byName;
    } else {
        return false;
    }
    return true;
}

std::string readingLabel(const ReadingRules& rules) {
    std::string text = rules.dialect ? "DIALECT" : "HENNIG86";
    text += rules.nonadditive ? " NONADD" : " ADD";
    return text;
}

}  // namespace core
