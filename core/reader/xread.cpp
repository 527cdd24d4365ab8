// The xread section: title, counts, taxon names and the rows of the matrix.
// The rows are the bulk of any large file, so they are read straight from the
// buffer with one table look-up per character and no calls per cell.

#include "core/reader/cells.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/lanes.h"
#include "core/reader/context.h"
#include "core/reader/sections.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define READER_PLAIN_WINDOWS 1
#endif

// The lane helpers are inlined; no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace core {

namespace {

// Both programs take "*" as a missing entry: the editor writes it for a
// polymorphic entry into its own files, and passing it over would shift the
// rest of the row. With CGAT on, the editor takes the four nucleotide letters
// as cells and passes over every other letter and ";".
constexpr CellTable makeCellTable(bool nucleotides) {
    CellTable t{};
    for (int c = 0; c < 256; ++c) {
        CellAction& a = t[c];
        a.set = missingSet;
        if (isDigit(c)) {
            a.set = stateBit[c - '0'];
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

// The later dialect's table: brackets open a cell, letters are states, and a
// ";" inside a row ends it too soon. The tree program keeps letters up to F
// in the fast path; the editor takes every letter apart, to hold it in upper
// case.
CellTable makeDialectTable(bool nucleotides) {
    CellTable t = makeCellTable(nucleotides);
    t['['].special = t['{'].special = true;
    t[';'].nonData = false;
    t[';'].special = true;
    for (int c = 0; c < 256; ++c) {
        if (!isLetter(c)) continue;
        if (nucleotides && (c == 'c' || c == 'g' || c == 'a' || c == 't')) continue;
        CellAction& a = t[c];
        a.nonData = false;
        a.special = true;
        a.advance = 0;
    }
    return t;
}

constexpr bool isPlain(const CellAction& a) {
    return a.advance == 1 && !a.nonData && !a.special;
}

}  // namespace

PlainWindows makePlainWindows(const CellTable& t, bool stateSets, bool wanted) {
    PlainWindows v{};
#ifdef READER_PLAIN_WINDOWS
    v.on = wanted && base::hasByteLookups();
#else
    (void)wanted;
#endif
    // The plain low nibbles under each high nibble; each different group of
    // them is one class bit, and eight bits hold every table we build.
    std::array<std::uint16_t, 16> lows{};
    std::array<int, 16> sets;
    sets.fill(-1);
    for (int b = 0; b < 256; ++b) {
        if (!isPlain(t[b])) continue;
        lows[b >> 4] = static_cast<std::uint16_t>(lows[b >> 4] | 1u << (b & 15));
        int& set = sets[b & 15];
        if (set >= 0 && set != t[b].set && stateSets) v.on = false;
        set = t[b].set;
    }
    std::array<std::uint16_t, 8> classes{};
    int count = 0;
    for (int h = 0; h < 16; ++h) {
        if (lows[h] == 0) continue;
        int k = 0;
        while (k < count && classes[k] != lows[h]) ++k;
        if (k == 8) return PlainWindows{};
        if (k == count) classes[count++] = lows[h];
        v.byHigh[h] = static_cast<std::uint8_t>(v.byHigh[h] | 1u << k);
        for (int n = 0; n < 16; ++n)
            if (lows[h] >> n & 1) v.byLow[n] = static_cast<std::uint8_t>(v.byLow[n] | 1u << k);
    }
    for (int n = 0; n < 16; ++n) {
        v.setLow[n] = static_cast<std::uint8_t>(sets[n] & 0xFF);
        v.setHigh[n] = static_cast<std::uint8_t>(sets[n] >> 8 & 0xFF);
    }
    return v;
}

#ifdef READER_PLAIN_WINDOWS
// Stores the cells of the leading windows of sixteen plain bytes among the
// `count` bytes at p (sets of the tree program or the editor's codes) and
// returns how many bytes they held: a multiple of 16.
template <bool stateSets>
BASE_TARGET_BYTE_LOOKUPS int readPlainWindows(const PlainWindows& v, const char* p, int count,
                                              void* out) {
    using base::Bytes16;
    using Sets = base::Lanes<StateSet, 16>;
    const Bytes16 byLow = base::load<Bytes16>(v.byLow.data());
    const Bytes16 byHigh = base::load<Bytes16>(v.byHigh.data());
    const Bytes16 setLow = base::load<Bytes16>(v.setLow.data());
    const Bytes16 setHigh = base::load<Bytes16>(v.setHigh.data());
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const Bytes16 bytes = base::load<Bytes16>(reinterpret_cast<const std::uint8_t*>(p + i));
        const Bytes16 low = bytes & 0x0F;
        const Bytes16 high = bytes >> 4;
        const Bytes16 plain = base::lookupBytes(byLow, low) & base::lookupBytes(byHigh, high);
        if (base::anyMaskLane(base::isZero(plain))) break;
        if constexpr (stateSets) {
            // A set's low byte and its high byte, both by the cell's low
            // nibble, in the order of a little-endian StateSet.
            const Bytes16 lowBytes = base::lookupBytes(setLow, low);
            const Bytes16 highBytes = base::lookupBytes(setHigh, low);
            auto* sets = static_cast<StateSet*>(out) + i;
            base::store(sets, base::bitsAs<Sets>(base::interleaveLow(lowBytes, highBytes)));
            base::store(sets + 8, base::bitsAs<Sets>(base::interleaveHigh(lowBytes, highBytes)));
        } else {
            base::store(static_cast<std::uint8_t*>(out) + i, bytes);
        }
    }
    return i;
}
#else
template <bool stateSets>
int readPlainWindows(const PlainWindows&, const char*, int, void*) {
    return 0;
}
#endif

int readPlainSets(const PlainWindows& v, const char* p, int count, StateSet* out) {
    return readPlainWindows<true>(v, p, count, out);
}

int readPlainCodes(const PlainWindows& v, const char* p, int count, char* out) {
    return readPlainWindows<false>(v, p, count, out);
}

namespace {

void reportNonData(ReadContext& ctx, const char* p, int taxon) {
    ctx.s.p = p;
    char text[96];
    std::snprintf(text, sizeof text, "NON-DATA: '%c' ENCOUNTERED IN DATA FOR TAXON %i\n", *p,
                  taxon);
    ctx.nonData = true;
    ctx.nonDataMessage = text;
    ctx.stop = true;
}

// One state character of the dialect: a digit, or a letter within the
// declared number of states. -1 (reported) otherwise.
int dialectState(ReadContext& ctx, const char* p) {
    const int c = static_cast<unsigned char>(*p);
    if (isDigit(c)) return c - '0';
    const int state = letterState(c);
    char detail[96];
    if (state < 0) {
        std::snprintf(detail, sizeof detail, "'%c' IS NO STATE (0-9, THEN A-V UP TO STATE 31)", *p);
    } else if (state >= ctx.r.declaredStates) {
        std::snprintf(detail, sizeof detail,
                      "STATE '%c' (%d) NEEDS \"nstates num %d;\" BEFORE xread", *p, state,
                      state + 1);
    } else {
        return state;
    }
    ctx.s.p = p;
    ctx.rowError = reportAt(ctx, Error::xread, detail);
    return -1;
}

// A cell of the dialect that the table leaves to this reader: a bracketed
// set of states, or a letter. Stores it at column c and returns the position
// after it; nullptr when it was reported as an error.
const char* specialCell(ReadContext& ctx, int taxon, int c, const char* p, const char* end) {
    DataMatrix& m = ctx.m;
    const bool tree = m.form == CellForm::stateSets;
    const char* const first = p;
    std::uint32_t set = 0;
    bool missing = false;
    if (*p == ';') {
        ctx.s.p = p;
        char detail[96];
        std::snprintf(detail, sizeof detail, "THE ROW ENDS AFTER %d OF %d CELLS", c, m.nchar);
        ctx.rowError = reportAt(ctx, Error::eofReadingMatrix, detail);
        return nullptr;
    }
    if (*p == '[' || *p == '{') {
        const char close = *p == '[' ? ']' : '}';
        ++p;
        for (;; ++p) {
            if (p == end || *p == ';' || *p == '\n') {
                ctx.s.p = p;
                ctx.rowError =
                    reportAt(ctx, Error::xread,
                             std::string("A CELL OPENED WITH '") + *first + "' IS NOT CLOSED");
                return nullptr;
            }
            if (*p == close) break;
            const int ch = static_cast<unsigned char>(*p);
            if (isWhite(ch) || ch == ',') continue;
            if (ch == '?' || ch == '-' || ch == '.') {
                missing = true;
                continue;
            }
            const int state = dialectState(ctx, p);
            if (state < 0) return nullptr;
            set |= 1u << state;
        }
        ++p;  // the closing bracket
        if (set == 0) missing = true;
    } else {
        const int state = dialectState(ctx, p);
        if (state < 0) return nullptr;
        set = 1u << state;
        ++p;
    }
    CharacterInfo& info = m.characters[c];
    if (!missing) info.highestState = std::max(info.highestState, 31 - std::countl_zero(set));
    if (tree) {
        const std::size_t at = static_cast<std::size_t>(taxon) * static_cast<std::size_t>(m.nchar) +
                               static_cast<std::size_t>(c);
        const auto narrow = static_cast<StateSet>(set & 0xFFFFu);
        m.nodeStates.row(taxon)[c] = missing || narrow == 0 ? missingSet : narrow;
        if (!missing && set > 0xFFFFu) ctx.wideCells.emplace_back(at, set);
        return p;
    }
    char code = 0;
    if (*first == '[' || *first == '{') {
        const std::string_view text(first, static_cast<std::size_t>(p - first));
        std::size_t i = 0;
        while (i < m.cellTexts.size() && m.cellTexts[i] != text) ++i;
        if (i == m.cellTexts.size()) {
            if (i >= static_cast<std::size_t>(maxBracketTexts)) {
                ctx.s.p = first;
                ctx.rowError =
                    reportAt(ctx, Error::xread, "MORE THAN 128 DIFFERENT BRACKETED CELLS");
                return nullptr;
            }
            m.cellTexts.emplace_back(text);
        }
        code = static_cast<char>(firstBracketCode + i);
    } else {
        code = stateCharacter(letterState(static_cast<unsigned char>(*first)));
    }
    m.codes[taxon][c] = code;
    return p;
}

enum class RowEnd { full, endOfText, nonData, failed };

// Reads cells into columns first to first + count - 1 of the taxon's row from
// the scanner's position, until they are all stored or `end` is reached;
// `stored` counts the cells stored, also when it fails.
template <bool stateSets>
RowEnd readCells(ReadContext& ctx, int taxon, int first, int count, const char* end,
                 const CellTable& cells, const PlainWindows& windows, int& stored) {
    Scanner& s = ctx.s;
    DataMatrix& m = ctx.m;
    const char* p = s.p;
    const int limit = first + count;
    int c = first;
    RowEnd result = RowEnd::full;
    // After a window that is not all plain the next is tried past its end,
    // so that a row of separated cells costs one try per sixteen bytes.
    const char* nextWindow = p;
    // Takes the windows of plain cells from p on; true when it took any.
    auto takeWindows = [&](auto* row) {
        if (!windows.on || p < nextWindow) return false;
        const int taken = readPlainWindows<stateSets>(
            windows, p, static_cast<int>(std::min<std::ptrdiff_t>(limit - c, end - p)), row + c);
        c += taken;
        p += taken;
        nextWindow = p + std::min<std::ptrdiff_t>(16, end - p);
        return taken != 0;
    };
    if constexpr (stateSets) {
        StateSet* const sets = m.nodeStates.row(taxon);
        while (c < limit && p != end) {
            if (takeWindows(sets)) continue;
            // Where no window is taken, eight digits in a row still go in
            // one step; anything else one character at a time.
            if (std::endian::native == std::endian::little && limit - c >= 8 && end - p >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p, 8);
                constexpr std::uint64_t highNibbles = 0xF0F0F0F0F0F0F0F0u;
                constexpr std::uint64_t digitHigh = 0x3030303030303030u;
                if ((w & highNibbles) == digitHigh &&
                    ((w + 0x0606060606060606u) & highNibbles) == digitHigh) {
                    for (int i = 0; i < 8; ++i)
                        sets[c + i] = static_cast<StateSet>(1u << ((w >> (8 * i)) & 0xF));
                    c += 8;
                    p += 8;
                    continue;
                }
            }
            const CellAction& a = cells[static_cast<unsigned char>(*p)];
            if (a.nonData) {
                result = RowEnd::nonData;
                break;
            }
            if (a.special) {
                p = specialCell(ctx, taxon, c, p, end);
                if (p == nullptr) {
                    result = RowEnd::failed;
                    break;
                }
                ++c;
                continue;
            }
            sets[c] = a.set;
            c += a.advance;
            ++p;
        }
        // A character that stored nothing may have left its mark in the
        // column that waits for a cell.
        if (c < limit) {
            sets[c] = missingSet;
        }
    } else {
        char* const codes = m.codes[taxon].data();
        while (c < limit && p != end) {
            if (takeWindows(codes)) continue;
            const auto ch = static_cast<unsigned char>(*p);
            const CellAction& a = cells[ch];
            if (a.nonData) {
                result = RowEnd::nonData;
                break;
            }
            if (a.special) {
                p = specialCell(ctx, taxon, c, p, end);
                if (p == nullptr) {
                    result = RowEnd::failed;
                    break;
                }
                ++c;
                continue;
            }
            if (a.advance) codes[c++] = static_cast<char>(ch);
            ++p;
        }
    }
    stored = c - first;
    if (result == RowEnd::failed) return result;
    if (result == RowEnd::nonData) {
        reportNonData(ctx, p, taxon);
        return result;
    }
    s.p = p;
    return c < limit ? RowEnd::endOfText : RowEnd::full;
}

// Reads one row; `stored` counts the cells stored, also when it fails.
template <bool stateSets>
Error readRow(ReadContext& ctx, int taxon, const CellTable& cells, const PlainWindows& windows,
              int& stored) {
    Scanner& s = ctx.s;
    const RowEnd end =
        readCells<stateSets>(ctx, taxon, 0, ctx.m.nchar, s.end, cells, windows, stored);
    if (end == RowEnd::failed) return ctx.rowError;
    if (end == RowEnd::nonData) return Error::none;
    if (end == RowEnd::endOfText) return report(ctx, Error::eofReadingMatrix);
    // A row must be followed by white space, even before its closing ";".
    if (!isWhite(s.peek())) return report(ctx, Error::eofReadingMatrix);
    return Error::none;
}

}  // namespace

ColumnTally columnTallyFor(const DataMatrix& m) {
    const bool tree = m.form == CellForm::stateSets;
    const auto columns = static_cast<std::size_t>(m.nchar);
    return ColumnTally{std::vector<StateSet>(tree ? columns : 0, 0),
                       std::vector<int>(tree ? 0 : columns, 0),
                       std::vector<int>(tree ? 0 : columns, 0),
                       std::vector<std::uint16_t>(tree ? columns : 0, 0),
                       std::vector<std::uint8_t>(tree ? 0 : columns, 0),
                       std::vector<std::uint8_t>(tree ? 0 : columns, 0)};
}

namespace {

// The editor's tally of one cell, the plain reading of its rule.
void tallyEditorCell(unsigned char cell, std::uint8_t& highest, std::uint8_t& missing) {
    const int state = editorCellState(cell);
    if (state == missingCellState)
        ++missing;
    else if (state > highest)
        highest = static_cast<std::uint8_t>(state);
}

void foldEditorMissing(ColumnTally& tally) {
    for (std::size_t c = 0; c < tally.missing8.size(); ++c) {
        tally.missing[c] += tally.missing8[c];
        tally.missing8[c] = 0;
    }
    tally.rowsInMissing8 = 0;
}

// A row of editor cells, sixteen columns at a time where each cell is a
// digit, a letter state or a missing mark (a compare is all bits, -1, in
// a lane where it holds); a window holding anything else (a nucleotide, a
// blank, a bracketed cell) is tallied cell by cell.
void tallyEditorRow(const std::string& row, int cells, ColumnTally& tally) {
    using Bytes = base::Lanes<std::uint8_t, 16>;
    const auto* p = reinterpret_cast<const unsigned char*>(row.data());
    std::uint8_t* highest = tally.highest8.data();
    std::uint8_t* missing = tally.missing8.data();
    const auto is = [](Bytes b, char c) {
        return base::equal(b, base::splat<Bytes>(static_cast<std::uint8_t>(c)));
    };
    int c = 0;
    for (; c + 16 <= cells; c += 16) {
        const Bytes b = base::load<Bytes>(p + c);
        const Bytes digit = b - '0', letter = b - 'A';
        const Bytes isDigit = base::greater(base::splat<Bytes>(10), digit);
        const Bytes isLetter = base::greater(base::splat<Bytes>(22), letter);
        const Bytes isMissing = is(b, '?') | is(b, '-') | is(b, '.') | is(b, '*');
        if (base::anyLane(~(isDigit | isLetter | isMissing))) {
            for (int i = c; i < c + 16; ++i) tallyEditorCell(p[i], highest[i], missing[i]);
            continue;
        }
        // A missing cell's state reads as 0, which no highest state is below.
        const Bytes state = (digit & isDigit) | ((letter + 10) & isLetter);
        const Bytes h = base::load<Bytes>(highest + c);
        base::store(highest + c, base::select(base::greater(h, state), h, state));
        base::store(missing + c, base::load<Bytes>(missing + c) - isMissing);
    }
    for (; c < cells; ++c) tallyEditorCell(p[c], highest[c], missing[c]);
    if (++tally.rowsInMissing8 == 255) foldEditorMissing(tally);
}

}  // namespace

void tallyRow(const DataMatrix& m, int taxon, int cells, ColumnTally& tally) {
    if (m.form == CellForm::stateSets) {
        const StateSet* sets = m.nodeStates.row(taxon);
        StateSet* seen = tally.seen.data();
        std::uint16_t* missing = tally.missing16.data();
        // A missing cell is the one set with all bits; eight columns are
        // taken at a time, a missing lane's compare being all bits (-1).
        using Lanes = base::Lanes<StateSet, 16>;
        int c = 0;
        for (; c + base::laneCount<Lanes> <= cells; c += base::laneCount<Lanes>) {
            const Lanes s8 = base::load<Lanes>(sets + c);
            const Lanes isMissingLane = base::equal(s8, base::splat<Lanes>(missingSet));
            base::store(seen + c, base::load<Lanes>(seen + c) | (s8 & ~isMissingLane));
            base::store(missing + c, base::load<Lanes>(missing + c) - isMissingLane);
        }
        for (; c < cells; ++c) {
            const bool isMissingCell = isMissing(sets[c]);
            if (!isMissingCell) seen[c] |= sets[c];
            missing[c] = static_cast<std::uint16_t>(missing[c] + isMissingCell);
        }
    } else {
        tallyEditorRow(m.codes[taxon], cells, tally);
    }
}

void foldTally(DataMatrix& m, ColumnTally& tally) {
    if (m.form != CellForm::stateSets) {
        foldEditorMissing(tally);
        for (std::size_t c = 0; c < tally.highest8.size(); ++c)
            tally.highest[c] = tally.highest8[c];
    }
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

namespace {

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

}  // namespace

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

namespace {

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

// The later dialect writes a matrix in blocks when a line "&[num]" (or "&["
// with any kind word) stands among its rows.
bool hasBlocks(const Scanner& s) {
    const char* p = s.p;
    // Only the matrix, up to its ";", is looked at.
    const void* semicolon = std::memchr(p, ';', static_cast<std::size_t>(s.end - p));
    const char* const end = semicolon ? static_cast<const char*>(semicolon) : s.end;
    while (p != end) {
        const void* hit = std::memchr(p, '&', static_cast<std::size_t>(end - p));
        if (hit == nullptr) return false;
        const char* q = static_cast<const char*>(hit);
        if (q + 1 != end && q[1] == '[') return true;
        p = q + 1;
    }
    return false;
}

std::string shownName(const std::string& name) {
    std::string text = name;
    for (char& c : text)
        if (c == ' ') c = '_';
    return text;
}

// An interleaved matrix: each block holds the same taxa, one row to a line,
// and adds its characters after the previous block's; a block is as wide as
// its first row. The first block names the taxa; later blocks find theirs by
// name, and a taxon a later block leaves out has that block's cells missing.
template <bool stateSets>
Error readBlocks(ReadContext& ctx, const CellTable& cells, const PlainWindows& windows) {
    Scanner& s = ctx.s;
    DataMatrix& m = ctx.m;
    const int ntax = m.ntax;
    const int nchar = m.nchar;
    int block = 0;      // 0 for the first block
    int first = 0;      // its first character
    int width = -1;     // its width, once its first row is read
    int rows = 0;       // rows read in it
    int firstRows = 0;  // taxa named by the first block
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(ntax), 0);
    std::unordered_map<std::string, int> byName;
    std::string name;
    char detail[160];
    auto fail = [&](Error e, const std::string& text) { return reportAt(ctx, e, text); };
    // Closes the block being read: the taxa it left out are told once.
    auto closeBlock = [&]() -> Error {
        if (rows == 0) return Error::none;
        if (block == 0) {
            firstRows = rows;
            if (rows < ntax) {
                std::snprintf(detail, sizeof detail, "THE FIRST BLOCK HAS %d TAXA, %d ARE DECLARED",
                              rows, ntax);
                return fail(Error::xread, detail);
            }
            for (int t = 0; t < ntax; ++t) byName.emplace(m.taxonNames[t], t);
        } else {
            std::string missing;
            for (int t = 0; t < ntax; ++t) {
                if (seen[t]) continue;
                if (!stateSets)
                    for (int c = first; c < first + width; ++c) m.codes[t][c] = '?';
                if (!missing.empty()) missing += ", ";
                missing += shownName(m.taxonNames[t]);
            }
            if (!missing.empty()) {
                std::snprintf(detail, sizeof detail, "BLOCK %d (CHARACTERS %d.%d) LEAVES OUT ",
                              block + 1, first, first + width - 1);
                notify(ctx, std::string(detail) + missing + ": THEIR CELLS THERE ARE MISSING");
            }
        }
        first += width;
        width = -1;
        rows = 0;
        ++block;
        std::fill(seen.begin(), seen.end(), 0);
        return Error::none;
    };
    for (;;) {
        if (!s.skipSeparators()) return report(ctx, Error::eofReadingMatrix);
        const int c = s.peek();
        if (c == ';') break;
        if (c == '&') {
            // "&[num]" and the rest of its line.
            while (!s.atEnd() && s.peek() != '\n') s.advance();
            const Error e = closeBlock();
            if (e != Error::none) return e;
            continue;
        }
        name.clear();
        while (!s.atEnd() && !isWhite(s.peek())) {
            const char ch = static_cast<char>(s.peek());
            if (name.size() < static_cast<std::size_t>(maxNameLength))
                name.push_back(ch == '_' ? ' ' : ch);
            s.advance();
        }
        int taxon = rows;
        ctx.taxon = nullptr;
        if (block == 0) {
            if (rows >= ntax) {
                std::snprintf(detail, sizeof detail, "%s: MORE THAN THE %d TAXA DECLARED",
                              shownName(name).c_str(), ntax);
                return fail(Error::xread, detail);
            }
            setTaxonName(m, taxon, name);
        } else {
            const auto found = byName.find(name);
            if (found == byName.end()) {
                std::snprintf(detail, sizeof detail,
                              "TAXON %s OF BLOCK %d IS NOT AMONG THE FIRST BLOCK'S TAXA",
                              shownName(name).c_str(), block + 1);
                return fail(Error::xread, detail);
            }
            taxon = found->second;
        }
        ctx.taxon = &m.taxonNames[taxon];
        if (seen[taxon]) {
            std::snprintf(detail, sizeof detail, "TAXON %s COMES TWICE IN BLOCK %d",
                          shownName(name).c_str(), block + 1);
            return fail(Error::xread, detail);
        }
        seen[taxon] = 1;
        while (!s.atEnd() && (s.peek() == ' ' || s.peek() == '\t')) s.advance();
        const char* lineEnd =
            static_cast<const char*>(std::memchr(s.p, '\n', static_cast<std::size_t>(s.end - s.p)));
        if (lineEnd == nullptr) lineEnd = s.end;
        int stored = 0;
        const int room = nchar - first;
        const RowEnd end =
            readCells<stateSets>(ctx, taxon, first, room, lineEnd, cells, windows, stored);
        if (end == RowEnd::failed) return ctx.rowError;
        if (end == RowEnd::nonData) return Error::none;
        if (end == RowEnd::full) {
            // Cells beyond the declared characters on the same line.
            while (s.p != lineEnd && (isWhite(s.peek()) || s.peek() == ',')) s.advance();
            if (s.p != lineEnd && s.peek() != ';') {
                std::snprintf(detail, sizeof detail,
                              "BLOCKS ADD UP TO MORE THAN THE %d CHARACTERS DECLARED", nchar);
                return fail(Error::xread, detail);
            }
        }
        if (width < 0) {
            if (stored == 0) {
                std::snprintf(detail, sizeof detail, "THE FIRST ROW OF BLOCK %d HAS NO CELLS",
                              block + 1);
                return fail(Error::xread, detail);
            }
            width = stored;
        } else if (stored != width) {
            std::snprintf(detail, sizeof detail,
                          "THE ROW HAS %d CELLS, BLOCK %d HAS %d (THE WIDTH OF ITS FIRST ROW)",
                          stored, block + 1, width);
            return fail(Error::xread, detail);
        }
        ++rows;
        releaseReadText(ctx);
    }
    ctx.taxon = nullptr;
    Error e = closeBlock();
    if (e != Error::none) return e;
    if (firstRows == 0) {
        std::snprintf(detail, sizeof detail, "NO ROWS; %d TAXA ARE DECLARED", ntax);
        return fail(Error::xread, detail);
    }
    if (first != nchar) {
        std::snprintf(detail, sizeof detail, "BLOCKS ADD UP TO %d CHARACTERS, %d ARE DECLARED",
                      first, nchar);
        return fail(Error::xread, detail);
    }
    return Error::none;
}

}  // namespace

Error storeWideCells(ReadContext& ctx) {
    DataMatrix& m = ctx.m;
    if (ctx.wideCells.empty()) return Error::none;
    // States above 15: the whole terminal table again in 32 bits.
    const auto columns = static_cast<std::size_t>(m.nchar);
    if (allocateWideSets(m) != Error::none) return report(ctx, Error::insufficientMemory);
    for (int t = 0; t < m.ntax; ++t) {
        const StateSet* sets = m.nodeStates.row(t);
        std::uint32_t* wide = m.wideSets.data() + static_cast<std::size_t>(t) * columns;
        for (std::size_t c = 0; c < columns; ++c)
            wide[c] = sets[c] == missingSet ? wideMissingSet : sets[c];
    }
    for (const auto& [at, set] : ctx.wideCells) m.wideSets[at] = set;
    m.wideStates = true;
    return Error::none;
}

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

    // Every cell takes a character of the file at least, so a file shorter
    // than its declared matrix ends before its rows do: it is refused before
    // the tables are made, which a few bytes could otherwise ask to be
    // gigabytes.
    const auto cellCount = static_cast<std::uint64_t>(ntax) * static_cast<std::uint64_t>(nchar);
    const CellForm form = tree ? CellForm::stateSets : CellForm::codes;
    if (withinLimits(form, ntax, nchar) && cellCount > static_cast<std::uint64_t>(s.end - s.p)) {
        s.p = s.end;  // where the rows would have run out
        char detail[96];
        std::snprintf(detail, sizeof detail, "THE FILE ENDS BEFORE ITS %d TAXA BY %d CHARACTERS",
                      ntax, nchar);
        return reportAt(ctx, Error::eofReadingMatrix, detail);
    }
    e = allocateMatrix(m, form, ntax, nchar, r.hooks.splitTableWork);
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
    m.readingRules = readingLabel(r.rules);
    m.declaredStates = r.declaredStates;
    // Characters the codes leave alone keep the default of the file's kind.
    if (r.rules.nonadditive)
        for (CharacterInfo& info : m.characters) info.nonadditive = 1;

    const bool nucleotides = !tree && r.hooks.cgatOn && r.hooks.cgatOn();
    CellTable dialectCells;
    if (ctx.dialect) dialectCells = makeDialectTable(nucleotides);
    const CellTable& cells = ctx.dialect   ? dialectCells
                             : nucleotides ? nucleotideCells
                                           : plainCells;
    const PlainWindows windows = makePlainWindows(cells, tree, r.plainWindows);
    e = Error::none;
    ColumnTally tally = columnTallyFor(m);
    ctx.wideCells.clear();
    const bool blocks = ctx.dialect && hasBlocks(s);
    if (blocks) {
        e = tree ? readBlocks<true>(ctx, cells, windows) : readBlocks<false>(ctx, cells, windows);
        if (e == Error::none && !ctx.stop)
            for (int t = 0; t < ntax; ++t) tallyRow(m, t, nchar, tally);
    }
    for (int t = 0; !blocks && t < ntax && e == Error::none && !ctx.stop; ++t) {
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
        // The ";" that ends the matrix where a taxon's name should stand: the
        // file has fewer rows than it declares, and the ";" is no taxon.
        if (s.peek() == ';') {
            ctx.taxon = nullptr;
            char detail[80];
            std::snprintf(detail, sizeof detail, "THE MATRIX HAS %d TAXA, %d ARE DECLARED", t,
                          ntax);
            e = reportAt(ctx, Error::xread, detail);
            break;
        }
        readTaxonName(ctx, t);
        ctx.taxon = &m.taxonNames[t];
        if (!s.skipSeparators()) {
            e = report(ctx, Error::eofReadingMatrix);
            break;
        }
        int stored = 0;
        e = tree ? readRow<true>(ctx, t, cells, windows, stored)
                 : readRow<false>(ctx, t, cells, windows, stored);
        tallyRow(m, t, stored, tally);
        releaseReadText(ctx);
    }
    foldTally(m, tally);
    if (e != Error::none || ctx.stop) return e;
    ctx.taxon = nullptr;
    e = storeWideCells(ctx);
    if (e != Error::none) return e;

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
