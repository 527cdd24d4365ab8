/*
 * Reads or changes the matrix column by column or cell by cell, using core::editorCellState to
 * tell what a cell holds. substitute works on the selected characters, and mark_uninformative sets
 * that selection anew, so running one after the other changes which cells are reached. The two
 * bulk edits check their text completely before they touch a cell, and record old and new values
 * when given a log.
 */
#include "nuxa/edit/coding.h"

#include <array>

namespace nuxa {

namespace {

void skip_blanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
}

}  // namespace

// A is state 10, so with 12 declared states A and B pass and C, state 12, does not.
bool is_letter_state(const core::DataMatrix& m, char c) {
    return c >= 'A' && c <= 'V' &&
           core::editorCellState(static_cast<unsigned char>(c)) < m.declaredStates;
}

bool is_cell_symbol(const core::DataMatrix& m, char c) {
    if (c >= 'A' && c <= 'V') return is_letter_state(m, c);
    return core::editorCellState(static_cast<unsigned char>(c)) != core::noCellState;
}

bool weights_by_coding(core::DataMatrix& m, int n) {
    // Without taxa the share below would divide by zero.
    if (n < 2 || m.ntax <= 0) return false;
    if (n > 100) n = 100;
    for (int c = 0; c < m.nchar; ++c) {
        int coded = 0;
        for (int t = 0; t < m.ntax; ++t) {
            const char cell = m.codes[t][c];
            // A "-" counts as coded here, though mark_uninformative does not take it as a state.
            coded += core::editorCellState(static_cast<unsigned char>(cell)) >= 0 || cell == '-';
        }
        // Multiplying first keeps the fraction: 15 coded of 20 taxa with n = 10 gives 150 / 20 =
        // 7. As n is at most 100, the weight is too and fits its byte.
        m.characters[c].weight = static_cast<std::uint8_t>(coded * n / m.ntax);
    }
    return true;
}

void mark_uninformative(core::DataMatrix& m) {
    for (int c = 0; c < m.nchar; ++c) {
        std::array<int, core::wideMaxStates> held{};
        for (int t = 0; t < m.ntax; ++t) {
            const int state = core::editorCellState(static_cast<unsigned char>(m.codes[t][c]));
            if (state >= 0) ++held[state];
        }
        int present = 0, shared = 0;
        for (int count : held) {
            present += count > 0;
            shared += count >= 2;
        }
        core::CharacterInfo& info = m.characters[c];
        // Cells 0012 give present 3 and shared 1, so the character is selected only if it is
        // nonadditive.
        info.selected = present < 2 || (present == 2 && shared < 2) ||
                        (present > 2 && info.nonadditive && shared < 2);
    }
}

bool substitute(core::DataMatrix& m, std::string_view text, ChangeLog* log) {
    std::size_t at = 0;
    skip_blanks(text, at);
    if (at >= text.size() || !is_cell_symbol(m, text[at])) return false;
    const char from = text[at++];
    skip_blanks(text, at);
    if (at >= text.size() || text[at] != '=') return false;
    ++at;
    skip_blanks(text, at);
    if (at >= text.size() || !is_cell_symbol(m, text[at])) return false;
    const char to = text[at++];
    skip_blanks(text, at);
    if (at != text.size()) return false;
    for (int c = 0; c < m.nchar; ++c) {
        if (!m.characters[c].selected) continue;
        for (int t = 0; t < m.ntax; ++t) {
            char& cell = m.codes[t][c];
            // Replacing a symbol by itself succeeds but logs nothing.
            if (cell != from || from == to) continue;
            // cell is a reference, so the old value has to be logged before it is overwritten.
            if (log) log->cells.push_back({t, c, cell, to});
            cell = to;
        }
    }
    return true;
}

bool fill_blanks(core::DataMatrix& m, std::string_view text, ChangeLog* log) {
    if (text.empty() || !is_cell_symbol(m, text.front())) return false;
    const char to = text.front();
    // Selection plays no part here: blanks are filled in unselected characters as well.
    for (int t = 0; t < m.ntax; ++t) {
        for (int c = 0; c < m.nchar; ++c) {
            char& cell = m.codes[t][c];
            if (cell != ' ') continue;
            if (log) log->cells.push_back({t, c, cell, to});
            cell = to;
        }
    }
    return true;
}

}  // namespace nuxa
