#include "nuxa/edit/hennig86_cells.h"

#include <bit>
#include <cstdint>

#include "base/lanes.h"

namespace nuxa {

namespace {

// The states of a bracketed cell's text; `missing` for one that holds a
// missing entry, which makes the whole cell missing, as the reader takes it.
std::uint32_t bracket_states(std::string_view text, bool& missing) {
    std::uint32_t states = 0;
    missing = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            states |= 1u << (c - '0');
        } else if (core::letterState(static_cast<unsigned char>(c)) >= 0) {
            states |= 1u << core::letterState(static_cast<unsigned char>(c));
        } else if (c == '?' || c == '-' || c == '.') {
            missing = true;
        }
    }
    return states;
}

bool is_letter_state(char cell) {
    return cell >= 'A' && cell <= 'V';
}

// Whether a row holds any cell that Hennig86's forms write otherwise (a
// bracket code, a letter state); most rows hold none, and this is all a
// save of them costs, sixteen cells at a time.
using Bytes = base::Lanes<std::uint8_t, 16>;

bool any_to_write_otherwise(const char* cells, int count) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(cells);
    const Bytes letterA = base::splat<Bytes>('A');
    const Bytes letters = base::splat<Bytes>('V' - 'A' + 1);
    Bytes hit{};
    int c = 0;
    for (; c + 16 <= count; c += 16) {
        const Bytes b = base::load<Bytes>(bytes + c);
        hit |= (b & 0x80) | base::greater(letters, b - letterA);
    }
    bool any = base::anyLane(hit);
    for (; c < count; ++c) any |= bytes[c] >= core::firstBracketCode || is_letter_state(cells[c]);
    return any;
}

}  // namespace

CellLoss hennig86_loss(const core::DataMatrix& m, char cell) {
    if (is_letter_state(cell)) return CellLoss::highState;
    if (!core::isBracketCode(cell)) return CellLoss::none;
    bool missing = false;
    const std::uint32_t states = bracket_states(core::bracketText(m, cell), missing);
    if (missing || states == 0) return CellLoss::none;
    if (std::popcount(states) > 1) return CellLoss::polymorphic;
    return states >= 1u << core::maxStates ? CellLoss::highState : CellLoss::none;
}

char hennig86_code(const core::DataMatrix& m, char cell) {
    if (is_letter_state(cell)) return '?';
    if (!core::isBracketCode(cell)) return cell;
    bool missing = false;
    const std::uint32_t states = bracket_states(core::bracketText(m, cell), missing);
    if (missing || states == 0 || states >= 1u << core::maxStates) {
        // A set that reaches past 9 is still polymorphic.
        if (!missing && std::popcount(states) > 1) return '*';
        return '?';
    }
    if (std::popcount(states) > 1) return '*';
    return static_cast<char>('0' + std::countr_zero(states));
}

core::Hennig86Misfits hennig86_misfits(const core::DataMatrix& m, bool leaveOutDeactivated,
                                       bool withCommands) {
    core::Hennig86Misfits misfits;
    for (int t = 0; t < m.ntax; ++t) {
        if (leaveOutDeactivated && m.taxonDeactivated[t]) continue;
        const char* cells = m.codes[t].data();
        if (!any_to_write_otherwise(cells, m.nchar)) continue;
        for (int c = 0; c < m.nchar; ++c) {
            switch (hennig86_loss(m, cells[c])) {
                case CellLoss::polymorphic:
                    ++misfits.polymorphicCells;
                    break;
                case CellLoss::highState:
                    ++misfits.highStateCells;
                    break;
                case CellLoss::none:
                    break;
            }
        }
    }
    if (withCommands) core::addCommandMisfits(m, true, misfits);
    return misfits;
}

}  // namespace nuxa
