/*
 * Adds command macros and key macros to the caller's tables from text of the form name, blank,
 * file. Both define functions check for a full table first, then split the text at its first
 * blank, and append an entry only when a file name is left, so a failure changes nothing.
 */
#include "nuxa/utils/macros.h"

#include <algorithm>
#include <cctype>

namespace nuxa {

namespace {

std::string_view skip_blanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

std::string_view trim_trailing(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string command_macro_name(std::string_view text) {
    text = skip_blanks(text);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return {};
    std::string name;
    // A longer name is cut to the length commands compare.
    for (const char c : text.substr(0, std::min(blank, macroNameLength)))
        name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return name;
}

core::Error define_command_macro(std::vector<CommandMacro>& macros, std::string_view text,
                                 bool fromDataFile) {
    if (macros.size() >= maxCommandMacros) return core::Error::macroTableFull;
    text = skip_blanks(text);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return core::Error::macroNoBlank;
    const std::string_view file = trim_trailing(skip_blanks(text.substr(blank)));
    // Catches a name followed by blanks alone, which has passed the search for a blank.
    if (file.empty()) return core::Error::macroNoBlank;
    CommandMacro macro;
    macro.name = command_macro_name(text);
    macro.file = std::string(file);
    macro.definedByDataFile = fromDataFile;
    macros.push_back(std::move(macro));
    return core::Error::none;
}

KeyMacroResult define_key_macro(std::vector<KeyMacro>& macros, std::string_view text,
                                bool fromDataFile) {
    if (macros.size() >= maxKeyMacros) return KeyMacroResult::tooMany;
    text = skip_blanks(text);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return KeyMacroResult::noFile;
    std::string_view file = trim_trailing(skip_blanks(text.substr(blank)));
    if (file.empty()) return KeyMacroResult::noFile;
    // The cut comes before the search for a capital, so one beyond the 59th character does not
    // count.
    file = file.substr(0, maxKeyMacroFileLength);
    KeyMacro macro;
    macro.label = std::string(text.substr(0, blank));
    macro.file = std::string(file);
    // Stays when the name has no capital: first.nux gives f, while secondB.nux gives b.
    macro.hotLetter = file.front();
    for (const char c : file)
        if (c >= 'A' && c <= 'Z') {
            macro.hotLetter = static_cast<char>(c - 'A' + 'a');
            break;
        }
    macro.definedByDataFile = fromDataFile;
    macros.push_back(std::move(macro));
    return KeyMacroResult::defined;
}

}  // namespace nuxa
