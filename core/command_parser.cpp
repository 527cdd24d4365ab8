/*
 * Splits command text into key and value pairs and passes them to hooks. Text from a file or from
 * memory runs through one line loop, which sends brace lines to the names hook and the rest to the
 * line splitter. Keys leave the splitter as written, so a dispatcher normalises them with
 * prepareCommand before looking them up with keyMatches. The parser keeps no state between calls,
 * and its views mostly point into the text being parsed, so a hook that keeps one must copy it.
 */
#include "core/command_parser.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace core {

namespace {

constexpr std::string_view parsingBanner = "PARSING ARBRIX COMMANDS ...\r\n";
constexpr std::size_t upperCasedKeyLength = 30;

bool isKeyEnd(char c) {
    return c == ' ' || c == '=' || c == '[' || c == ']' || c == '+' || c == '/';
}

// A value that starts at one of these keeps it, and is shown before it runs.
bool isShownSeparator(char c) {
    return c == '[' || c == ']' || c == '+' || c == '/';
}

// Whatever follows the first CR or LF is dropped, not run as a second line.
std::string_view cutAtLineEnd(std::string_view line) {
    const std::size_t end = line.find_first_of("\r\n");
    return end == std::string_view::npos ? line : line.substr(0, end);
}

// Runs one line of a settings file; returns the result that stops the file.
int parseSettingsLine(std::string_view line, const CommandHooks& hooks) {
    // Only the very first character counts, so a blank before the brace sends the line to the
    // splitter. An entry is never split, so its ";" stays in it.
    if (!line.empty() && line.front() == '{') {
        if (hooks.cnamesEntry) hooks.cnamesEntry(cutAtLineEnd(line));
        return 0;
    }
    return parseCommandLine(line, hooks);
}

SettingsParse parseLines(std::string_view text, const CommandHooks& hooks) {
    SettingsParse outcome;
    outcome.opened = true;
    if (hooks.console) hooks.console(parsingBanner);
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line =
            newline == std::string_view::npos ? text : text.substr(0, newline + 1);
        // The line includes its newline, so each pass consumes at least one character and the loop
        // ends.
        text.remove_prefix(line.size());
        outcome.result = parseSettingsLine(line, hooks);
        if (outcome.result != 0) break;
    }
    return outcome;
}

}  // namespace

std::size_t keyEnd(std::string_view command) {
    for (std::size_t i = 0; i < command.size(); ++i)
        if (isKeyEnd(command[i])) return i;
    return command.size();
}

std::string_view typedCommand(std::string_view line, std::span<const TableKey> verbatim) {
    // For a blank line the search gives npos; min turns that into the size, so substr returns an
    // empty word instead of throwing.
    std::string_view word = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    PreparedCommand first;
    if (prepareCommand(word.substr(0, keyEnd(word)), "", first)) {
        for (const TableKey& k : verbatim)
            if (keyMatches(first.key, k.key, k.matchLength)) return line;
    }
    const auto trimBlanks = [&line] {
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    };
    trimBlanks();
    // Blanks go first so that "copy.ss ;  " shows its ";" at the end, then again for the blank
    // before it. Only one ";" is removed.
    if (!line.empty() && line.back() == ';') {
        line.remove_suffix(1);
        trimBlanks();
    }
    return line;
}

int parseCommandLine(std::string_view line, const CommandHooks& hooks) {
    if (!line.empty() && line.front() == '#') return 0;
    line = cutAtLineEnd(line);
    int result = 0;
    for (std::size_t semicolon = line.find(';'); semicolon != std::string_view::npos;
         semicolon = line.find(';')) {
        const std::string_view command = line.substr(0, semicolon);
        line.remove_prefix(semicolon + 1);

        // Blanks are not skipped here, so in "NAKED 1; ALIGN 1;" the second key is empty and that
        // command is dropped.
        const std::size_t end = keyEnd(command);
        const std::string_view key = command.substr(0, end);
        if (key.empty()) continue;
        // A bare key reads as "0", so that «NAKED;» in a file switches NAKED off.
        std::string_view value = "0";
        if (end < command.size()) {
            const char separator = command[end];
            // "CCODE+0.3" gives "+0.3", while "CFOR=lred" gives "lred".
            value = isShownSeparator(separator) ? command.substr(end) : command.substr(end + 1);
            if (isShownSeparator(separator) && hooks.showAndWaitEnter)
                hooks.showAndWaitEnter(value);
        }
        if (hooks.dispatch) result = hooks.dispatch(key, value);
    }
    return result;
}

SettingsParse parseSettingsFile(const std::string& path, const CommandHooks& hooks) {
    std::ifstream in(path, std::ios::binary);
    // Returning before parseLines also keeps the banner off the console.
    if (!in) return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseLines(text, hooks);
}

SettingsParse parseSettingsText(std::string_view text, const CommandHooks& hooks) {
    return parseLines(text, hooks);
}

bool prepareCommand(std::string_view key, std::string_view value, PreparedCommand& out) {
    while (!key.empty() && key.front() == ' ') key.remove_prefix(1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // The key is copied because it is changed in place; the value stays a view and must not
    // outlive its text.
    out.key.assign(key);
    out.value = value;
    if (out.key.empty()) return false;
    const std::size_t n =
        out.key.size() < upperCasedKeyLength ? out.key.size() : upperCasedKeyLength;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = out.key[i];
        if (c >= 'a' && c <= 'z') out.key[i] = static_cast<char>(c - 'a' + 'A');
    }
    return true;
}

bool keyMatches(std::string_view key, std::string_view tableKey, int n) {
    // Either text's end counts as a terminating character, so a key shorter
    // than n only ever equals a table key of its own length.
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const char k = at < key.size() ? key[at] : '\0';
        const char t = at < tableKey.size() ? tableKey[at] : '\0';
        if (k != t) return false;
        // Both ended together: "PINIT" against "PINIT" with n 8 matches at index 5, while "PINITX"
        // has already failed there, its X against the end.
        if (k == '\0') return true;
    }
    return true;
}

}  // namespace core
