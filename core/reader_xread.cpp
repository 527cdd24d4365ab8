// The xread section: title, counts, taxon names and the rows of the matrix.
// The rows are the bulk of any large file, so they are read straight from the
// buffer with one table look-up per character and no calls per cell.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/reader_context.h"

namespace core {

namespace {

enum CellClass : std::uint8_t { passedOver, separator, digit, missing, nonData, nucleotide };
using CellTable = std::array<std::uint8_t, 256>;

// Both programs take "*" as a missing entry: the editor writes it for a
// polymorphic entry into its own files, and passing it over would shift the
// rest of the row. With CGAT on, the editor takes the four nucleotide letters
// as cells and passes over every other letter and ";".
constexpr CellTable makeCellTable(bool nucleotides) {
    CellTable t{};
    for (int c = 0; c < 256; ++c) {
        if (isSeparator(c))
            t[c] = separator;
        else if (isDigit(c))
            t[c] = digit;
        else if (c == '?' || c == '-' || c == '.' || c == '*')
            t[c] = missing;
        else if (isLetter(c) || c == ';')
            t[c] = nucleotides ? passedOver : nonData;
        else
            t[c] = passedOver;
    }
    if (nucleotides) {
        for (char c : {'c', 'g', 'a', 't'}) t[static_cast<unsigned char>(c)] = nucleotide;
    }
    return t;
}
constexpr CellTable plainCells = makeCellTable(false);
constexpr CellTable nucleotideCells = makeCellTable(true);

constexpr int nucleotideState(unsigned char c) {
    return c == 'c' ? 0 : c == 'g' ? 1 : c == 'a' ? 2 : 3;
}

// Per-column figures gathered while the rows are read, folded into the
// CharacterInfo entries once at the end (they are large and far apart).
struct ColumnTally {
    std::vector<int> highest;
    std::vector<int> missing;
};

template <bool stateSets>
Error readRow(ReadContext& ctx, int taxon, const CellTable& cells, ColumnTally& tally) {
    Scanner& s = ctx.s;
    DataMatrix& m = ctx.m;
    const char* p = s.p;
    const char* const end = s.end;
    const int nchar = m.nchar;
    StateSet* sets = nullptr;
    std::int16_t* masks = nullptr;
    char* codes = nullptr;
    if constexpr (stateSets) {
        sets = m.nodeStates.row(taxon);
        masks = m.nodeStates.ambiguityRow(taxon);
    } else {
        codes = m.codes[taxon].data();
    }
    int* highest = tally.highest.data();
    int* missingCount = tally.missing.data();
    int c = 0;
    while (c < nchar) {
        while (p < end && cells[static_cast<unsigned char>(*p)] == separator) ++p;
        if (p == end) {
            s.p = p;
            return report(ctx, Error::eofReadingMatrix);
        }
        const auto ch = static_cast<unsigned char>(*p);
        switch (cells[ch]) {
            case digit: {
                const int k = ch - '0';
                if constexpr (stateSets) {
                    sets[c] = stateBit[k];
                    masks[c] = 0;
                } else {
                    codes[c] = static_cast<char>(ch);
                }
                if (k > highest[c]) highest[c] = k;
                ++c;
                break;
            }
            case missing:
                if constexpr (stateSets) {
                    sets[c] = missingSet;
                    masks[c] = -1;
                } else {
                    codes[c] = static_cast<char>(ch);
                }
                ++missingCount[c];
                ++c;
                break;
            case nucleotide: {
                const int k = nucleotideState(ch);
                if constexpr (!stateSets) codes[c] = static_cast<char>(ch);
                if (k > highest[c]) highest[c] = k;
                ++c;
                break;
            }
            case nonData: {
                s.p = p;
                char text[96];
                std::snprintf(text, sizeof text,
                              "NON-DATA: '%c' ENCOUNTERED IN DATA FOR TAXON %i\n",
                              static_cast<char>(ch), taxon);
                ctx.nonData = true;
                ctx.nonDataMessage = text;
                ctx.stop = true;
                return Error::none;
            }
            default:
                break;
        }
        ++p;
    }
    s.p = p;
    // A row must be followed by white space, even before its closing ";".
    if (!isWhite(s.peek())) return report(ctx, Error::eofReadingMatrix);
    return Error::none;
}

void foldTally(DataMatrix& m, const ColumnTally& tally) {
    for (int c = 0; c < m.nchar; ++c) {
        CharacterInfo& info = m.characters[c];
        info.highestState = std::max(info.highestState, tally.highest[c]);
        info.missingCount += tally.missing[c];
        m.totalMissing += tally.missing[c];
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
    ColumnTally tally{std::vector<int>(static_cast<std::size_t>(nchar), 0),
                      std::vector<int>(static_cast<std::size_t>(nchar), 0)};
    e = Error::none;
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
        e = tree ? readRow<true>(ctx, t, cells, tally) : readRow<false>(ctx, t, cells, tally);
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
