// The xread section: title, counts, taxon names and the rows of the matrix.
// The rows are the bulk of any large file, so they are read straight from the
// buffer with one table look-up per character and no calls per cell.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/reader_context.h"

namespace core {

namespace {

// What one character of a row does: a cell stores its set and mask and moves
// to the next column; anything else stores nothing lasting (the column's slot
// is written again by the cell that fills it) and keeps the column. So the
// loop over a row has no branch but the end of input and NON-DATA.
struct CellAction {
    StateSet set = missingSet;
    std::int16_t mask = -1;
    std::uint8_t advance = 0;  // 1 for a cell
    bool nonData = false;      // a letter or ";": the program ends at once
};
using CellTable = std::array<CellAction, 256>;

// Both programs take "*" as a missing entry: the editor writes it for a
// polymorphic entry into its own files, and passing it over would shift the
// rest of the row. With CGAT on, the editor takes the four nucleotide letters
// as cells and passes over every other letter and ";".
constexpr CellTable makeCellTable(bool nucleotides) {
    CellTable t{};
    for (int c = 0; c < 256; ++c) {
        CellAction& a = t[c];
        if (isDigit(c)) {
            a.set = stateBit[c - '0'];
            a.mask = 0;
            a.advance = 1;
        } else if (c == '?' || c == '-' || c == '.' || c == '*') {
            a.advance = 1;
        } else if (isLetter(c) || c == ';') {
            a.nonData = !nucleotides;
        }
    }
    if (nucleotides) {
        for (char c : {'c', 'g', 'a', 't'}) t[static_cast<unsigned char>(c)].advance = 1;
    }
    return t;
}
constexpr CellTable plainCells = makeCellTable(false);
constexpr CellTable nucleotideCells = makeCellTable(true);

// The state an editor cell stands for, -1 for a missing entry, -2 for none.
constexpr int editorCellState(unsigned char c) {
    if (isDigit(c)) return c - '0';
    switch (c) {
        case 'c':
            return 0;
        case 'g':
            return 1;
        case 'a':
            return 2;
        case 't':
            return 3;
        case '?':
        case '-':
        case '.':
        case '*':
            return -1;
        default:
            return -2;
    }
}

void reportNonData(ReadContext& ctx, const char* p, int taxon) {
    ctx.s.p = p;
    char text[96];
    std::snprintf(text, sizeof text, "NON-DATA: '%c' ENCOUNTERED IN DATA FOR TAXON %i\n", *p,
                  taxon);
    ctx.nonData = true;
    ctx.nonDataMessage = text;
    ctx.stop = true;
}

// Reads one row; `stored` counts the cells stored, also when it fails.
template <bool stateSets>
Error readRow(ReadContext& ctx, int taxon, const CellTable& cells, int& stored) {
    Scanner& s = ctx.s;
    DataMatrix& m = ctx.m;
    const char* p = s.p;
    const char* const end = s.end;
    const int nchar = m.nchar;
    int c = 0;
    if constexpr (stateSets) {
        StateSet* const sets = m.nodeStates.row(taxon);
        std::int16_t* const masks = m.nodeStates.ambiguityRow(taxon);
        while (c < nchar && p != end) {
            // Eight digits in a row, the usual run of a coded matrix, go in
            // one step; anything else one character at a time.
            if (std::endian::native == std::endian::little && nchar - c >= 8 && end - p >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p, 8);
                constexpr std::uint64_t highNibbles = 0xF0F0F0F0F0F0F0F0u;
                constexpr std::uint64_t digitHigh = 0x3030303030303030u;
                if ((w & highNibbles) == digitHigh &&
                    ((w + 0x0606060606060606u) & highNibbles) == digitHigh) {
                    for (int i = 0; i < 8; ++i)
                        sets[c + i] = static_cast<StateSet>(1u << ((w >> (8 * i)) & 0xF));
                    std::memset(masks + c, 0, 8 * sizeof(std::int16_t));
                    c += 8;
                    p += 8;
                    continue;
                }
            }
            const CellAction& a = cells[static_cast<unsigned char>(*p)];
            if (a.nonData) break;
            sets[c] = a.set;
            masks[c] = a.mask;
            c += a.advance;
            ++p;
        }
        // A character that stored nothing may have left its mark in the
        // column that waits for a cell.
        if (c < nchar) {
            sets[c] = missingSet;
            masks[c] = -1;
        }
    } else {
        char* const codes = m.codes[taxon].data();
        while (c < nchar && p != end) {
            const auto ch = static_cast<unsigned char>(*p);
            const CellAction& a = cells[ch];
            if (a.nonData) break;
            if (a.advance) codes[c++] = static_cast<char>(ch);
            ++p;
        }
    }
    stored = c;
    if (c < nchar) {
        if (p == end) {
            s.p = p;
            return report(ctx, Error::eofReadingMatrix);
        }
        reportNonData(ctx, p, taxon);
        return Error::none;
    }
    s.p = p;
    // A row must be followed by white space, even before its closing ";".
    if (!isWhite(s.peek())) return report(ctx, Error::eofReadingMatrix);
    return Error::none;
}

// The column figures of the cells read: highest state and missing count per
// character, and the matrix's total. Each row is tallied right after it is
// read, while it is still in the cache, which keeps the row loop free of it.
struct ColumnTally {
    std::vector<StateSet> seen;  // tree program: the states seen in coded cells
    std::vector<int> highest;    // editor
    std::vector<int> missing;
    // Tree program: missing counts four columns to a 64-bit word; a column
    // counts at most treeMaxTaxa, well inside its 16 bits.
    std::vector<std::uint16_t> missing16;
};

void tallyRow(const DataMatrix& m, int taxon, int cells, ColumnTally& tally) {
    if (m.form == CellForm::stateSets) {
        const StateSet* sets = m.nodeStates.row(taxon);
        const std::int16_t* masks = m.nodeStates.ambiguityRow(taxon);
        StateSet* seen = tally.seen.data();
        std::uint16_t* missing = tally.missing16.data();
        // A terminal's mask is 0 for a coded cell and all bits for a missing
        // one, so it both hides missing sets and counts them; four columns
        // are taken at a time.
        constexpr std::uint64_t lowBits = 0x0001000100010001u;
        int c = 0;
        for (; c + 4 <= cells; c += 4) {
            std::uint64_t s4, m4, seen4, missing4;
            std::memcpy(&s4, sets + c, 8);
            std::memcpy(&m4, masks + c, 8);
            std::memcpy(&seen4, seen + c, 8);
            std::memcpy(&missing4, missing + c, 8);
            seen4 |= s4 & ~m4;
            missing4 += m4 & lowBits;
            std::memcpy(seen + c, &seen4, 8);
            std::memcpy(missing + c, &missing4, 8);
        }
        for (; c < cells; ++c) {
            seen[c] |= static_cast<StateSet>(sets[c] & ~masks[c]);
            missing[c] = static_cast<std::uint16_t>(missing[c] + (masks[c] != 0));
        }
    } else {
        const std::string& row = m.codes[taxon];
        for (int c = 0; c < cells; ++c) {
            const int state = editorCellState(static_cast<unsigned char>(row[c]));
            if (state == -1)
                ++tally.missing[c];
            else if (state > tally.highest[c])
                tally.highest[c] = state;
        }
    }
}

void foldTally(DataMatrix& m, const ColumnTally& tally) {
    for (int c = 0; c < m.nchar; ++c) {
        CharacterInfo& info = m.characters[c];
        const int highest =
            m.form == CellForm::stateSets ? highestState(tally.seen[c]) : tally.highest[c];
        info.highestState = std::max(info.highestState, highest);
        const int missing = m.form == CellForm::stateSets ? tally.missing16[c] : tally.missing[c];
        info.missingCount += missing;
        m.totalMissing += missing;
    }
}

// A taxon name runs to white space; an underscore stands for a blank.
void readTaxonName(ReadContext& ctx, int taxon) {
    Scanner& s = ctx.s;
    std::string name;
    while (!s.atEnd() && !isWhite(s.peek())) {
        const char c = static_cast<char>(s.peek());
        if (name.size() < static_cast<std::size_t>(maxNameLength))
            name.push_back(c == '_' ? ' ' : c);
        s.advance();
    }
    setTaxonName(ctx.m, taxon, name);
}

// The editor holds its title as up to 20 lines of 80 places; a line ends
// with its line feed, or without one where it fills all 80 places. What does
// not fit is dropped.
std::vector<std::string> splitTitleLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < static_cast<std::size_t>(editorTitleLines)) {
        std::size_t n = 0;
        while (n < text.size() && n < static_cast<std::size_t>(editorTitleLineLength)) {
            ++n;
            if (text[n - 1] == '\n') break;
        }
        lines.emplace_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return lines;
}

// A matrix is already held: pass over this one, its quoted title included,
// since a ";" in the title must not end the section early.
Error skipXread(ReadContext& ctx) {
    Scanner& s = ctx.s;
    if (s.skipSeparators() && s.peek() == '\'') {
        s.advance();
        while (!s.atEnd() && s.peek() != '\'') s.advance();
        s.advance();
    }
    const Error e = skipToSemicolon(s, false);
    if (e != Error::none) return report(ctx, e);
    return Error::none;
}

}  // namespace

Error readXread(ReadContext& ctx) {
    Scanner& s = ctx.s;
    DataMatrix& m = ctx.m;
    Reader& r = ctx.r;
    const bool tree = r.flavour == Flavour::tree;
    s.section = Section::xread;
    if (m.matrixRead) return skipXread(ctx);

    if (!s.skipSeparators()) return report(ctx, Error::eofInData);
    std::string title;
    bool hasTitle = false;
    if (s.peek() == '\'') {
        const std::size_t keep =
            tree ? std::size_t{254} : std::size_t{editorTitleLines} * editorTitleLineLength;
        readQuotedText(ctx, title, keep);
        if (ctx.stop) return Error::none;
        hasTitle = true;
    }

    int nchar = 0;
    int ntax = 0;
    Error e = readInteger(s, r.flavour, nchar);
    if (e != Error::none) return report(ctx, e);
    if (!s.skipSeparators()) return report(ctx, Error::eofReadingCounts);
    e = readInteger(s, r.flavour, ntax);
    if (e != Error::none) return report(ctx, e);
    if (!tree && r.hooks.console) {
        char text[48];
        std::snprintf(text, sizeof text, "%d %d\n", nchar, ntax);
        r.hooks.console(text);
    }

    e = allocateMatrix(m, tree ? CellForm::stateSets : CellForm::codes, ntax, nchar);
    if (e != Error::none) return report(ctx, e);
    r.lastNamedCharacter = -1;  // a cnames "{+" counts from the new matrix's first character
    if (hasTitle) {
        if (tree)
            m.title = std::move(title);
        else
            m.titleLines = splitTitleLines(title);
    }
    if (tree && r.hooks.matrixSized) {
        e = r.hooks.matrixSized(m);
        if (e != Error::none) return report(ctx, e);
    }

    const bool nucleotides = !tree && r.hooks.cgatOn && r.hooks.cgatOn();
    const CellTable& cells = nucleotides ? nucleotideCells : plainCells;
    e = Error::none;
    const auto columns = static_cast<std::size_t>(nchar);
    ColumnTally tally{
        std::vector<StateSet>(tree ? columns : 0, 0), std::vector<int>(tree ? 0 : columns, 0),
        std::vector<int>(tree ? 0 : columns, 0), std::vector<std::uint16_t>(tree ? columns : 0, 0)};
    for (int t = 0; t < ntax && e == Error::none && !ctx.stop; ++t) {
        if (!s.skipSeparators()) {
            e = report(ctx, Error::eofReadingTaxonName);
            break;
        }
        if (tree && s.peek() == '\'') {
            readQuotedText(ctx, m.title, 254);
            if (ctx.stop) break;
            if (!s.skipSeparators()) {
                e = report(ctx, Error::eofReadingTaxonName);
                break;
            }
        }
        readTaxonName(ctx, t);
        if (!s.skipSeparators()) {
            e = report(ctx, Error::eofReadingMatrix);
            break;
        }
        int stored = 0;
        e = tree ? readRow<true>(ctx, t, cells, stored) : readRow<false>(ctx, t, cells, stored);
        tallyRow(m, t, stored, tally);
    }
    foldTally(m, tally);
    if (e != Error::none || ctx.stop) return e;

    if (s.peek() == ';') {
        s.advance();
    } else {
        e = skipToSemicolon(s, true);
        if (e != Error::none) return report(ctx, e);
    }
    m.matrixRead = true;
    return Error::none;
}

}  // namespace core
