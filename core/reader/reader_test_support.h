#pragma once
// A reader wired to hooks that record what the reader hands out, for tests.

#include <string>
#include <string_view>
#include <vector>

#include "core/reader/reader.h"

namespace core {

struct RecordingReader {
    Reader reader;
    DataMatrix matrix;
    std::vector<std::string> settingsTexts;
    std::vector<std::string> commands;
    std::vector<std::string> messages;
    std::vector<std::vector<int>> trees;
    std::vector<std::string> treeNames;
    std::vector<int> bugchecks;
    std::vector<std::string> notices;
    std::string console;
    bool cgat = false;

    explicit RecordingReader(Flavour flavour, bool running = false) {
        reader.flavour = flavour;
        reader.running = running;
        matrix.form = flavour == Flavour::tree ? CellForm::stateSets : CellForm::codes;
        ReaderHooks& h = reader.hooks;
        h.runSettingsText = [this](std::string_view t) {
            settingsTexts.emplace_back(t);
            return 0;
        };
        h.runCommand = [this](std::string_view t) {
            commands.emplace_back(t);
            return 0;
        };
        h.showMessage = [this](std::string_view t) { messages.emplace_back(t); };
        h.console = [this](std::string_view t) { console += t; };
        h.bugcheck = [this](int n) { bugchecks.push_back(n); };
        h.cgatOn = [this] { return cgat; };
        h.notice = [this](std::string_view t) { notices.emplace_back(t); };
        h.storeTree = [this](const std::vector<int>& tokens, std::string_view name) {
            trees.push_back(tokens);
            treeNames.emplace_back(name);
            return Error::none;
        };
    }
    // Not copyable: the hooks point back at this object.
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    ReadOutcome read(std::string_view text) { return readDataText(reader, matrix, text); }
    // Read by the rules the file name gives ("x.tnt": the later dialect,
    // nonadditive; "x.ss": Hennig86's).
    ReadOutcome readAs(std::string_view text, std::string_view fileName) {
        return readDataText(reader, matrix, text, fileName);
    }
};

// Cell (taxon, character) as the tree program holds it, or the editor's code.
inline StateSet treeCell(const DataMatrix& m, int t, int c) {
    return stateCell(m, t, c);
}
inline char editorCell(const DataMatrix& m, int t, int c) {
    return m.codes[t][c];
}

// A cell written as the later dialect writes it: "0", "[01]", "?" (and the
// editor's own codes, "-" for a gap), whichever program holds it.
inline std::string cellText(const DataMatrix& m, int t, int c) {
    if (m.form == CellForm::codes) {
        const char code = m.codes[t][c];
        if (isBracketCode(code)) return std::string(bracketText(m, code));
        return std::string(1, code);
    }
    const std::uint32_t set = m.wideStates ? wideCell(m, t, c) : stateCell(m, t, c);
    if ((!m.wideStates && set == missingSet) || set == wideMissingSet) return "?";
    std::string states;
    for (int s = 0; s < 32; ++s)
        if (set & (1u << s)) states.push_back(stateCharacter(s));
    return states.size() == 1 ? states : "[" + states + "]";
}

inline std::string rowText(const DataMatrix& m, int t) {
    std::string row;
    for (int c = 0; c < m.nchar; ++c) row += cellText(m, t, c);
    return row;
}

}  // namespace core
