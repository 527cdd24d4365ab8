// The MATRIX command of a NEXUS file: rows of cells under the format of its
// block, interleaved or not, transposed or not. Rows are the bulk of a large
// file, so the common form (one row a taxon, one symbol a cell) goes through
// the same windows of sixteen plain cells as a Hennig86 matrix, with one
// table look-up for every other character.

#include "core/reader/nexus_read.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "core/reader/cells.h"

namespace core {

namespace {

// What one byte of the matrix text means. A byte is invalid until makeRules gives it a meaning, so
// an unknown symbol is reported and not passed over.
enum class CellKind : std::uint8_t {
    invalid,
    state,    // a symbol, or a symbol equated to a set of states
    missing,  // the missing symbol, or a symbol equated to it
    gap,
    match,  // the first taxon's cell of the same character
    open,   // "(" or "{": a set of states
    white,
    newline,
    comment,
    end,  // ";"
};

// Bit k of the set is the state of the format's symbol k, so one byte can stand for several
// states: with the symbols ACGT, R is A and G, bits 0 and 2, a set of 5. Kinds other than state
// carry 0.
struct CellRule {
    CellKind kind = CellKind::invalid;
    std::uint32_t set = 0;
};
using CellRules = std::array<CellRule, 256>;

// Defined for states 0 to 31 only, as a shift by 32 or more is undefined in C++; a format's
// symbols have to keep within that.
constexpr std::uint32_t bitOf(int state) {
    return std::uint32_t{1} << state;
}

// The states a text of symbols stands for («AG», «(01)»); 0 when it names
// none, and `missing` when it holds the missing or gap symbol.
std::uint32_t setOfText(const CellRules& rules, std::string_view text, bool& missing) {
    // The text is read by the rules as they stand at the call, so it may use symbols equated
    // earlier. Brackets and unknown symbols add nothing to the set and raise no error.
    std::uint32_t set = 0;
    missing = false;
    for (char c : text) {
        const CellRule& r = rules[static_cast<unsigned char>(c)];
        if (r.kind == CellKind::state) set |= r.set;
        if (r.kind == CellKind::missing || r.kind == CellKind::gap) missing = true;
    }
    return set;
}

// A text that holds the missing or gap symbol, or names no state, makes the symbol missing as a
// whole. With the symbols 01, "01" gives the set 3, while "0?" gives a missing cell and the 0 is
// dropped. The set is worked out before the symbol's own rule is overwritten.
void equate(CellRules& rules, char symbol, std::string_view text) {
    bool missing = false;
    const std::uint32_t set = setOfText(rules, text, missing);
    CellRule& r = rules[static_cast<unsigned char>(symbol)];
    if (missing || set == 0) {
        r.kind = CellKind::missing;
        r.set = 0;
    } else {
        r.kind = CellKind::state;
        r.set = set;
    }
}

// Symbols of either case, where case is not respected.
void setRule(CellRules& rules, char c, CellRule rule, bool respectCase) {
    rules[static_cast<unsigned char>(c)] = rule;
    if (respectCase) return;
    if (c >= 'a' && c <= 'z') rules[static_cast<unsigned char>(c - 'a' + 'A')] = rule;
    if (c >= 'A' && c <= 'Z') rules[static_cast<unsigned char>(c - 'A' + 'a')] = rule;
}

// Builds the table in layers, a later one overwriting an earlier: blanks and punctuation, the
// symbols, the type's ambiguity codes, the missing, gap and match symbols, and last the file's
// equates. The order settles conflicts: in a DNA matrix with MATCHCHAR=N, N is first made missing
// and ends as the matchchar.
CellRules makeRules(const NexusFormat& f) {
    CellRules rules{};
    for (int c = 0; c < 256; ++c) {
        if (isWhite(c)) rules[c].kind = c == '\n' ? CellKind::newline : CellKind::white;
    }
    rules['['].kind = CellKind::comment;
    rules[';'].kind = CellKind::end;
    rules['('].kind = rules['{'].kind = CellKind::open;
    const bool respect = f.respectCase;
    for (std::size_t k = 0; k < f.symbols.size(); ++k)
        setRule(rules, f.symbols[k], {CellKind::state, bitOf(static_cast<int>(k))}, respect);
    // The format's own equates of ambiguity codes, before the file's.
    using Type = NexusFormat::Type;
    if (f.type == Type::dna || f.type == Type::rna || f.type == Type::nucleotide) {
        // The codes are spelled in the format's own symbols, or setOfText would not find them: Y
        // is "CU" for RNA and "CT" otherwise.
        const char t = f.type == Type::rna ? 'U' : 'T';
        const std::string ac = "AC", ag = "AG", at = std::string("A") + t, cg = "CG",
                          ct = std::string("C") + t, gt = std::string("G") + t;
        // clang-format off
        const std::pair<char, std::string> codes[] = {
            {'R', ag}, {'Y', ct}, {'M', ac}, {'K', gt}, {'S', cg}, {'W', at},
            {'H', "AC" + std::string(1, t)}, {'B', "CG" + std::string(1, t)}, {'V', "ACG"},
            {'D', "AG" + std::string(1, t)}};
        // clang-format on
        for (const auto& [symbol, text] : codes) {
            bool missing = false;
            setRule(rules, symbol, {CellKind::state, setOfText(rules, text, missing)}, false);
        }
        setRule(rules, 'N', {CellKind::missing, 0}, false);
        setRule(rules, 'X', {CellKind::missing, 0}, false);
        // Copies the finished rule of T, so it has to come after the symbols have been entered.
        if (f.type == Type::nucleotide) setRule(rules, 'U', rules['T'], false);
    } else if (f.type == Type::protein) {
        bool missing = false;
        setRule(rules, 'B', {CellKind::state, setOfText(rules, "DN", missing)}, false);
        setRule(rules, 'Z', {CellKind::state, setOfText(rules, "EQ", missing)}, false);
        setRule(rules, 'X', {CellKind::missing, 0}, false);
    }
    rules[static_cast<unsigned char>(f.missing)] = {CellKind::missing, 0};
    if (f.gap != 0) rules[static_cast<unsigned char>(f.gap)] = {CellKind::gap, 0};
    // Files that give no GAP still write "-" for one, as every program's
    // files do; where "-" means nothing else it is read as the gap.
    if (f.gap == 0 && rules['-'].kind == CellKind::invalid && f.match != '-')
        rules['-'] = {CellKind::gap, 0};
    if (f.match != 0) rules[static_cast<unsigned char>(f.match)] = {CellKind::match, 0};
    // Equates are taken in the file's order, so one may build on those before it. Blanks, "[" and
    // ";" keep their meaning, since comments and the end of the matrix are found by them.
    for (const auto& [symbol, text] : f.equates) {
        CellRule& r = rules[static_cast<unsigned char>(symbol)];
        if (r.kind == CellKind::white || r.kind == CellKind::comment || r.kind == CellKind::end)
            continue;
        if (text.size() >= 2 && (text.front() == '(' || text.front() == '{'))
            equate(rules, symbol, text.substr(1, text.size() - 2));
        else
            equate(rules, symbol, text);
        if (!respect) {
            const auto u = static_cast<unsigned char>(symbol);
            if (u >= 'a' && u <= 'z') rules[u - 'a' + 'A'] = rules[u];
            if (u >= 'A' && u <= 'Z') rules[u - 'A' + 'a'] = rules[u];
        }
    }
    return rules;
}

// The Hennig86 reader's table of the same bytes, for its windows: a byte is
// plain where it is one whole cell whose stored value the windows can make
// (the tree program's set from its low nibble, the editor's code the byte
// itself).
CellTable windowTable(const CellRules& rules, bool stateSets) {
    // Bytes left special go through readCells one at a time. In the tree program a plain state
    // must be single and no higher than 15, to fit the sixteen bits kept in the row. The editor
    // stores the byte itself, so there it must already equal the code to be stored: a symbol A for
    // state 0 stays special unless it is stateCharacter(0).
    CellTable t{};
    for (int c = 0; c < 256; ++c) {
        const CellRule& r = rules[c];
        CellAction& a = t[c];
        a.special = true;
        if (r.kind == CellKind::state && std::has_single_bit(r.set) && r.set <= 0xFFFFu) {
            const int state = std::countr_zero(r.set);
            if (stateSets || c == stateCharacter(state)) {
                a = CellAction{static_cast<StateSet>(r.set), 1, false, false};
            }
        } else if (r.kind == CellKind::missing || r.kind == CellKind::gap) {
            const char code = r.kind == CellKind::missing ? '?' : '-';
            if (stateSets || c == code) a = CellAction{missingSet, 1, false, false};
        }
    }
    return t;
}

std::string shownName(std::string_view name) {
    // Shows a name as one word in messages, with underscores for blanks as an unquoted NEXUS name
    // has them.
    std::string out(name);
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

std::string symbolsShown(const NexusFormat& f) {
    std::string text = "\"" + f.symbols + "\"";
    text += std::string(" (MISSING ") + f.missing;
    if (f.gap != 0) text += std::string(", GAP ") + f.gap;
    if (f.match != 0) text += std::string(", MATCHCHAR ") + f.match;
    return text + ")";
}

// Reads the cells of one row at a time for readNexusMatrix. readCells walks the text and hands
// what it cannot store directly to store, copyFirst or readSet. They work on a position of their
// own and report errors at it; the scanner moves on when a row or line is done. The references to
// nx and the format must outlive this object.
struct MatrixReader {
    NexusRead& nx;
    const NexusFormat& format;
    CellRules rules;
    PlainWindows windows;
    ColumnTally tally;
    // Tree program: the first taxon's cells of states above 15, for a
    // matchchar in a later row.
    std::unordered_map<int, std::uint32_t> firstRowWide;

    DataMatrix& m() { return nx.ctx.m; }
    bool tree() const { return nx.ctx.m.form == CellForm::stateSets; }

    // Stores a set (or a missing or gap cell) at (taxon, character).
    Error store(int taxon, int c, std::uint32_t set, CellKind kind, const char* at) {
        DataMatrix& mx = m();
        CharacterInfo& info = mx.characters[c];
        // The top bit of a set gives its highest state: states 0 and 2 make the set 5, with 29
        // leading zeros, and 31 - 29 = 2. A single state is not counted at this point.
        const bool missing = kind != CellKind::state || set == 0;
        if (!missing && !std::has_single_bit(set))
            info.highestState = std::max(info.highestState, 31 - std::countl_zero(set));
        if (tree()) {
            // The row keeps states 0 to 15 only. States 0 and 16 leave the set 1 there, and state
            // 16 alone leaves missingSet; the full set goes to wideCells, for storeWideCells once
            // the matrix has been read.
            const auto narrow = static_cast<StateSet>(set & 0xFFFFu);
            mx.nodeStates.row(taxon)[c] = missing || narrow == 0 ? missingSet : narrow;
            if (!missing && set > 0xFFFFu) {
                info.highestState = std::max(info.highestState, 31 - std::countl_zero(set));
                // The cell's number counting along the rows: with 100 characters, taxon 2 and
                // character 5 give 205. Each factor is widened first, so that a large matrix
                // cannot overflow an int.
                const std::size_t place =
                    static_cast<std::size_t>(taxon) * static_cast<std::size_t>(mx.nchar) +
                    static_cast<std::size_t>(c);
                nx.ctx.wideCells.emplace_back(place, set);
                if (taxon == 0) firstRowWide[c] = set;
            }
            return Error::none;
        }
        char code = '?';
        // The editor keeps a gap apart from a missing cell, where the tree program stores
        // missingSet for both.
        if (kind == CellKind::gap) {
            code = '-';
        } else if (!missing && std::has_single_bit(set)) {
            code = stateCharacter(std::countr_zero(set));
        } else if (!missing) {
            std::string text = "[";
            // The states are written in rising order, so "(01)" and "{10}" become the same text
            // and share one code.
            for (int k = 0; k < wideMaxStates; ++k)
                if (set & bitOf(k)) text += stateCharacter(k);
            text += ']';
            std::size_t i = 0;
            while (i < mx.cellTexts.size() && mx.cellTexts[i] != text) ++i;
            if (i == mx.cellTexts.size()) {
                // A code is a single byte, which bounds how many texts can be told apart. A set
                // already listed can still be stored once the list is full.
                if (i >= static_cast<std::size_t>(maxBracketTexts))
                    return nexusError(nx, Error::xread, at,
                                      "MORE THAN 128 DIFFERENT SETS OF STATES IN CELLS");
                mx.cellTexts.push_back(std::move(text));
            }
            code = static_cast<char>(firstBracketCode + i);
        }
        mx.codes[taxon][c] = code;
        return Error::none;
    }

    // The first taxon's cell, for a matchchar.
    Error copyFirst(int taxon, int c, const char* at) {
        DataMatrix& mx = m();
        if (taxon == 0)
            return nexusError(nx, Error::xread, at,
                              std::string("THE MATCHCHAR '") + format.match +
                                  "' STANDS IN THE FIRST TAXON'S ROW, WHICH IT WOULD COPY");
        if (tree()) {
            mx.nodeStates.row(taxon)[c] = mx.nodeStates.row(0)[c];
            // The row copied above lacks states above 15, so the first taxon's full set is entered
            // again under this taxon's place.
            if (const auto wide = firstRowWide.find(c); wide != firstRowWide.end())
                nx.ctx.wideCells.emplace_back(
                    static_cast<std::size_t>(taxon) * static_cast<std::size_t>(mx.nchar) +
                        static_cast<std::size_t>(c),
                    wide->second);
        } else {
            mx.codes[taxon][c] = mx.codes[0][c];
        }
        return Error::none;
    }

    // A comment from its "[" (nested); the position after it, or nullptr.
    const char* pastComment(const char* p) {
        const char* open = p;
        const char* end = nx.ctx.s.end;
        int depth = 0;
        for (; p != end; ++p) {
            // The walk starts on the opening "[", so the depth is 1 from the first step and
            // returns to 0 at the matching "]": "[a [b] c]" is passed whole.
            if (*p == '[') ++depth;
            if (*p == ']' && --depth == 0) return p + 1;
        }
        // A caller that gets nullptr returns ctx.firstError, so the error has to be reported
        // before leaving.
        nexusError(nx, Error::eofInData, open, "A COMMENT OPENED HERE IS NOT CLOSED");
        return nullptr;
    }

    // A set of states from its "(" or "{"; the position after it, or
    // nullptr (reported).
    const char* readSet(const char* p, std::uint32_t& set, CellKind& kind) {
        const char* const first = p;
        const char close = *p == '(' ? ')' : '}';
        const char* end = nx.ctx.s.end;
        set = 0;
        bool missing = false;
        for (++p;; ++p) {
            // A ";" stops the search as the end of the text does, so that a forgotten bracket is
            // reported where it opened and does not swallow the rest of the file.
            if (p == end || *p == ';') {
                nexusError(nx, Error::xread, first,
                           std::string("A CELL OPENED WITH '") + *first + "' IS NOT CLOSED");
                return nullptr;
            }
            if (*p == close) break;
            const CellRule& r = rules[static_cast<unsigned char>(*p)];
            switch (r.kind) {
                case CellKind::state:
                    set |= r.set;
                    break;
                case CellKind::missing:
                case CellKind::gap:
                    missing = true;
                    break;
                case CellKind::white:
                    break;
                case CellKind::newline:
                    nexusError(nx, Error::xread, first,
                               std::string("A CELL OPENED WITH '") + *first + "' IS NOT CLOSED");
                    return nullptr;
                case CellKind::comment:
                    p = pastComment(p);
                    if (p == nullptr) return nullptr;
                    // pastComment returns the place after the "]"; the loop's own step would pass
                    // over one character more.
                    --p;
                    break;
                default:
                    // Commas may part the states, as in "(0,1)", unless the format gives the comma
                    // a meaning of its own.
                    if (*p == ',') break;
                    nexusError(nx, Error::xread, p,
                               std::string("'") + *p +
                                   "' IN A SET OF STATES IS NONE OF THE SYMBOLS " +
                                   symbolsShown(format));
                    return nullptr;
            }
        }
        // A missing or gap symbol makes the whole cell missing, whatever states stand beside it:
        // "(0?)" is read like "()".
        kind = missing || set == 0 ? CellKind::missing : CellKind::state;
        return p + 1;
    }

    // Reads cells of one row (a taxon's, or in a transposed matrix a
    // character's) into places next to limit - 1, until they are all read,
    // or in a line of an interleaved matrix until the line ends. `crossed`
    // tells whether the row went on past a line end.
    template <bool stateSets, bool transposed>
    Error readCells(int entity, int& next, int limit, bool lineMode, bool& crossed) {
        Scanner& s = nx.ctx.s;
        DataMatrix& mx = m();
        const char* p = s.p;
        const char* const end = s.end;
        // Where a window is next worth trying. After each try the following sixteen characters
        // take the table look-up, so that text full of special characters does not pay for a
        // failed window at every cell.
        const char* nextWindow = p;
        crossed = false;
        while (next < limit) {
            if (p == end) {
                s.p = p;
                // Not an error yet: readNexusMatrix goes on to look for the next row and reports
                // the missing ";".
                if (lineMode) return Error::none;
                char detail[96];
                std::snprintf(detail, sizeof detail, "THE TEXT ENDS AFTER %d OF %d CELLS", next,
                              limit);
                return nexusError(nx, Error::eofReadingMatrix, p, detail);
            }
            // A window fills neighbouring cells of one taxon's row; in a transposed matrix the
            // cells read in turn belong to different taxa.
            if constexpr (!transposed) {
                if (windows.on && p >= nextWindow) {
                    // Bounded by the cells still wanted and by the text left, so that a window
                    // neither writes past the row nor reads past the end. A plain cell is one
                    // character, so next and p advance by the same count.
                    const int room =
                        static_cast<int>(std::min<std::ptrdiff_t>(limit - next, end - p));
                    const int taken =
                        stateSets
                            ? readPlainSets(windows, p, room, mx.nodeStates.row(entity) + next)
                            : readPlainCodes(windows, p, room, mx.codes[entity].data() + next);
                    next += taken;
                    p += taken;
                    nextWindow = p + std::min<std::ptrdiff_t>(16, end - p);
                    if (taken != 0) continue;
                }
            }
            const int taxon = transposed ? next : entity;
            const int c = transposed ? entity : next;
            const CellRule& r = rules[static_cast<unsigned char>(*p)];
            Error e = Error::none;
            switch (r.kind) {
                case CellKind::white:
                    ++p;
                    continue;
                case CellKind::newline:
                    ++p;
                    // In an interleaved matrix the line end closes this part of the row, and the
                    // rest comes in a later block. Otherwise the row runs on over as many lines as
                    // it needs.
                    if (lineMode) {
                        s.p = p;
                        return Error::none;
                    }
                    crossed = true;
                    continue;
                case CellKind::comment:
                    p = pastComment(p);
                    if (p == nullptr) return nx.ctx.firstError;
                    continue;
                case CellKind::state:
                    if constexpr (stateSets) {
                        // A set within the first sixteen states needs no entry in wideCells and is
                        // stored at once; one with higher states goes on to store.
                        if (r.set <= 0xFFFFu) {
                            mx.nodeStates.row(taxon)[c] = static_cast<StateSet>(r.set);
                            if (!std::has_single_bit(r.set))
                                mx.characters[c].highestState = std::max(
                                    mx.characters[c].highestState, 31 - std::countl_zero(r.set));
                            ++next;
                            ++p;
                            continue;
                        }
                    }
                    e = store(taxon, c, r.set, CellKind::state, p);
                    ++p;
                    break;
                case CellKind::missing:
                case CellKind::gap:
                    e = store(taxon, c, 0, r.kind, p);
                    ++p;
                    break;
                case CellKind::match:
                    e = copyFirst(taxon, c, p);
                    ++p;
                    break;
                case CellKind::open: {
                    std::uint32_t set = 0;
                    CellKind kind = CellKind::missing;
                    const char* after = readSet(p, set, kind);
                    if (after == nullptr) return nx.ctx.firstError;
                    e = store(taxon, c, set, kind, p);
                    p = after;
                    break;
                }
                case CellKind::end: {
                    // The ";" is left unread, so that the loop in readNexusMatrix meets it and
                    // ends the matrix there. A row that is not interleaved has to be full by then.
                    if (lineMode) {
                        s.p = p;
                        return Error::none;
                    }
                    char detail[96];
                    std::snprintf(detail, sizeof detail, "THE ROW ENDS AFTER %d OF %d CELLS", next,
                                  limit);
                    return nexusError(nx, Error::eofReadingMatrix, p, detail);
                }
                case CellKind::invalid: {
                    std::string detail =
                        std::string("'") + *p + "' IS NONE OF THE SYMBOLS " + symbolsShown(format);
                    // After a line end, a character that is no symbol is often part of the next
                    // row's label, read as cells because this row came short. The count of cells
                    // points to that.
                    if (crossed) {
                        char shortRow[96];
                        std::snprintf(shortRow, sizeof shortRow,
                                      "THE ROW HAS %d OF %d CELLS WHERE ITS LINE ENDS; ", next,
                                      limit);
                        detail = shortRow + detail;
                    }
                    return nexusError(nx, Error::xread, p, detail);
                }
            }
            if (e != Error::none) return e;
            ++next;
        }
        s.p = p;
        return Error::none;
    }

    template <bool stateSets>
    Error cells(int entity, int& next, int limit, bool lineMode, bool& crossed) {
        // Settles the orientation once a row, so that the loop over the cells does not test it for
        // each one.
        return format.transpose
                   ? readCells<stateSets, true>(entity, next, limit, lineMode, crossed)
                   : readCells<stateSets, false>(entity, next, limit, lineMode, crossed);
    }

    // After a row or a line of cells: nothing more may stand on the line in
    // an interleaved matrix, nor glued to the last cell in any.
    Error restOfRow(bool lineMode, int limit, const std::string& what) {
        Scanner& s = nx.ctx.s;
        const char* p = s.p;
        if (!lineMode) {
            // Only the next character is looked at, so rows may share a line: with four
            // characters, "A 0101 B 0110" holds two rows, while "01011" is refused.
            if (p == s.end || isWhite(static_cast<unsigned char>(*p)) || *p == ';' || *p == '[')
                return Error::none;
        } else {
            while (p != s.end && *p != '\n') {
                const CellRule& r = rules[static_cast<unsigned char>(*p)];
                if (r.kind == CellKind::white) {
                    ++p;
                } else if (r.kind == CellKind::comment) {
                    p = pastComment(p);
                    if (p == nullptr) return nx.ctx.firstError;
                } else {
                    break;
                }
            }
            s.p = p;
            // A ";" may stand on the line of the last cells; the scanner is left on it for the
            // caller.
            if (p == s.end || *p == '\n' || *p == ';') return Error::none;
        }
        char detail[128];
        std::snprintf(detail, sizeof detail, "%s HAS MORE THAN THE %d CELLS DECLARED", what.c_str(),
                      limit);
        return nexusError(nx, Error::xread, p, detail);
    }
};

// Taxa looked up by name: as named, then with case ignored.
struct NameIndex {
    std::unordered_map<std::string, int> exact;
    std::unordered_map<std::string, int> anyCase;
    // emplace leaves an earlier entry in place. With "Rana" as taxon 0 and "RANA" as taxon 4,
    // "RANA" is found exactly as 4, while "rana" falls back on the other map and gives 0.
    void add(const std::string& name, int k) {
        exact.emplace(name, k);
        anyCase.emplace(nexusUpper(name), k);
    }
    int find(const std::string& name) const {
        if (auto e = exact.find(name); e != exact.end()) return e->second;
        if (auto a = anyCase.find(nexusUpper(name)); a != anyCase.end()) return a->second;
        return -1;
    }
};

// The whole name is kept for look-ups and messages, beside the form setTaxonName puts in the
// matrix. A name over the limit is also listed with that shorter form, which is why setTaxonName
// has to come first.
void nameTaxon(NexusRead& nx, int t, const std::string& name) {
    DataMatrix& m = nx.ctx.m;
    nx.wholeNames[t] = name;
    setTaxonName(m, t, name);
    if (name.size() > static_cast<std::size_t>(maxNameLength))
        m.longTaxonNames.emplace_back(m.taxonNames[t], name);
}

}  // namespace

void nameNexusTaxon(NexusRead& nx, int t, const std::string& name) {
    nameTaxon(nx, t, name);
}

// Each turn of the loop finds the taxon or character a row belongs to and has its cells read from
// where that row last stopped. After the ";" short rows are looked for, the columns tallied and
// the wide cells stored. The matrix must already have its form, its dimensions and room for its
// cells.
Error readNexusMatrix(NexusRead& nx) {
    ReadContext& ctx = nx.ctx;
    DataMatrix& m = ctx.m;
    const NexusFormat& f = nx.format;
    const bool tree = m.form == CellForm::stateSets;
    const bool namesKnown = nx.taxaBlockRead;
    if ((f.transpose || !f.labels) && !namesKnown)
        return nexusError(nx, Error::xread, ctx.s.p,
                          f.transpose
                              ? "A TRANSPOSED MATRIX NEEDS ITS TAXA NAMED BEFORE IT (TAXLABELS)"
                              : "A MATRIX WITHOUT LABELS NEEDS ITS TAXA NAMED BEFORE IT");
    MatrixReader mr{nx, f, makeRules(f), {}, {}, {}};
    const CellTable table = windowTable(mr.rules, tree);
    mr.windows = makePlainWindows(table, tree, ctx.r.plainWindows);
    if (f.transpose) mr.windows.on = false;
    mr.tally = columnTallyFor(m);
    // Entries left from an earlier matrix would otherwise be stored into this one at the end.
    ctx.wideCells.clear();

    // Rows are taxa, or in a transposed matrix characters.
    const int rowsDeclared = f.transpose ? m.nchar : m.ntax;
    const int cellsDeclared = f.transpose ? m.ntax : m.nchar;
    NameIndex taxa;
    if (namesKnown)
        for (int t = 0; t < m.ntax; ++t) taxa.add(nx.wholeNames[t], t);
    // Cells read so far in each row. An interleaved row goes on from here: after a first line of
    // 60 cells, its next line starts at place 60.
    std::vector<int> filled(static_cast<std::size_t>(rowsDeclared), 0);
    std::vector<std::uint8_t> rowSeen(static_cast<std::size_t>(rowsDeclared), 0);
    int named = 0;  // rows named so far (taxa without a TAXA block)
    int lines = 0;  // lines read (rows without labels)
    const bool lineMode = f.interleave;
    // A row can be tallied as soon as it is read only if it is one taxon's and comes whole.
    // Interleaved and transposed matrices are tallied after the last row, so that no taxon counts
    // twice.
    const bool tallyEachRow = !f.interleave && !f.transpose;
    char detail[160];
    for (;;) {
        if (!skipNexusSpace(nx)) {
            // Tells an error already reported while skipping, such as an unclosed comment, from a
            // text that simply ends.
            if (ctx.stop) return ctx.firstError;
            return nexusError(nx, Error::eofReadingMatrix, ctx.s.p, "THE MATRIX HAS NO \";\"");
        }
        const char* rowStart = ctx.s.p;
        if (*rowStart == ';') {
            ++ctx.s.p;
            break;
        }
        int entity = -1;
        // Cleared for each row, so that it does not still point at the previous taxon while the
        // next label is read.
        ctx.taxon = nullptr;
        if (!f.labels) {
            // Without labels the rows come round in order: with 3 taxa the fifth line, where lines
            // is 4, belongs to taxon 4 % 3 = 1. The declared count must not be 0.
            entity = lines % rowsDeclared;
            if (!lineMode && lines >= rowsDeclared) {
                std::snprintf(detail, sizeof detail, "MORE THAN THE %d ROWS DECLARED",
                              rowsDeclared);
                return nexusError(nx, Error::xread, rowStart, detail);
            }
        } else {
            const NexusToken label = nexusLabel(nx);
            if (ctx.stop) return ctx.firstError;
            const std::string name = nexusName(label);
            if (f.transpose) {
                const auto found = nx.characterByLabel.find(nexusUpper(name));
                if (found != nx.characterByLabel.end()) {
                    entity = found->second;
                } else if (named < rowsDeclared && !lineMode) {
                    // An unknown label takes the next number but is not entered in
                    // characterByLabel. An interleaved matrix could not find it again on a later
                    // line, hence the test of lineMode.
                    entity = named++;
                } else {
                    std::snprintf(detail, sizeof detail,
                                  "CHARACTER %s IS NOT AMONG THE %d CHARACTERS",
                                  shownName(name).c_str(), rowsDeclared);
                    return nexusError(nx, Error::xread, rowStart, detail);
                }
                // A name the character already has stays; the row's label fills only an empty one.
                if (m.characters[entity].name.empty()) {
                    std::string kept = name;
                    std::replace(kept.begin(), kept.end(), ' ', '_');
                    m.characters[entity].name = kept;
                }
            } else if (namesKnown) {
                entity = taxa.find(name);
                if (entity < 0) {
                    std::snprintf(detail, sizeof detail,
                                  "TAXON %s IS NOT AMONG THE TAXA NAMED BEFORE",
                                  shownName(name).c_str());
                    return nexusError(nx, Error::xread, rowStart, detail);
                }
            } else {
                // With no names given before, taxa are numbered as they first appear. A name met
                // again is a later line of an interleaved row, or else a second row, which is
                // refused below.
                entity = taxa.find(name);
                if (entity < 0) {
                    if (named >= rowsDeclared) {
                        std::snprintf(detail, sizeof detail,
                                      "TAXON %s: MORE THAN THE %d TAXA DECLARED",
                                      shownName(name).c_str(), rowsDeclared);
                        return nexusError(nx, Error::xread, rowStart, detail);
                    }
                    entity = named++;
                    nameTaxon(nx, entity, name);
                    taxa.add(name, entity);
                }
            }
        }
        if (!f.transpose) ctx.taxon = &m.taxonNames[entity];
        const std::string what =
            f.transpose ? "CHARACTER " + std::to_string(entity + 1) : "THE ROW";
        if (!lineMode && rowSeen[entity]) {
            std::snprintf(detail, sizeof detail, "%s %s HAS TWO ROWS",
                          f.transpose ? "CHARACTER" : "TAXON",
                          f.transpose ? std::to_string(entity + 1).c_str()
                                      : shownName(nx.wholeNames[entity]).c_str());
            return nexusError(nx, Error::xread, rowStart, detail);
        }
        // readCells would take nothing for a row already full, so the line is refused at its
        // start.
        if (lineMode && filled[entity] == cellsDeclared) {
            std::snprintf(detail, sizeof detail, "%s HAS MORE THAN THE %d CELLS DECLARED",
                          f.transpose ? what.c_str() : "THE ROW", cellsDeclared);
            return nexusError(nx, Error::xread, rowStart, detail);
        }
        rowSeen[entity] = 1;
        ++lines;
        // The cells start after the label's blanks, on the same line.
        while (ctx.s.p < ctx.s.end && (*ctx.s.p == ' ' || *ctx.s.p == '\t')) ++ctx.s.p;
        int next = filled[entity];
        bool crossed = false;
        const Error e = tree ? mr.cells<true>(entity, next, cellsDeclared, lineMode, crossed)
                             : mr.cells<false>(entity, next, cellsDeclared, lineMode, crossed);
        if (e != Error::none || ctx.stop) return e;
        filled[entity] = next;
        // A line that leaves its row short is no error here, as an interleaved row may go on in a
        // later block; what is still short after the ";" is found below.
        if (next == cellsDeclared) {
            const Error rest = mr.restOfRow(lineMode, cellsDeclared, what);
            if (rest != Error::none) return rest;
        }
        if (tallyEachRow) tallyRow(m, entity, m.nchar, mr.tally);
        releaseReadText(ctx);
    }
    ctx.taxon = nullptr;
    // Rows that came short, and taxa that had no row at all.
    std::string without;
    int withoutCount = 0;
    for (int k = 0; k < rowsDeclared; ++k) {
        if (filled[k] == cellsDeclared) continue;
        if (filled[k] == 0 && !f.transpose && namesKnown) {
            // Named in the TAXA block, but no row: its cells are missing.
            if (!tree)
                for (int c = 0; c < m.nchar; ++c) m.codes[k][c] = '?';
            // Every such taxon is counted but only ten are named: with 12, the notice lists ten
            // names and ends in " ...".
            if (++withoutCount <= 10) without += " " + shownName(nx.wholeNames[k]);
            continue;
        }
        if (!f.transpose) ctx.taxon = &m.taxonNames[k];
        // The taxa were named by their rows here, so a number not below named had no row: with 5
        // declared and 3 named, k = 3 gives this message and not one about its cells.
        if (!f.transpose && filled[k] == 0 && named <= k) {
            std::snprintf(detail, sizeof detail, "THE MATRIX HAS %d OF THE %d TAXA DECLARED", named,
                          rowsDeclared);
        } else {
            std::snprintf(
                detail, sizeof detail, "%s %s HAS %d OF THE %d CELLS DECLARED",
                f.transpose ? "CHARACTER" : "TAXON",
                f.transpose ? std::to_string(k + 1).c_str() : shownName(nx.wholeNames[k]).c_str(),
                filled[k], cellsDeclared);
        }
        // The loop has stepped past the ";", so one back puts the error on it.
        return nexusError(nx, Error::eofReadingMatrix, ctx.s.p - 1, detail);
    }
    if (withoutCount > 0) {
        std::snprintf(detail, sizeof detail,
                      "%d TAXA HAVE NO ROW, THEIR CELLS ARE MISSING:", withoutCount);
        notify(ctx, detail + without + (withoutCount > 10 ? " ..." : ""));
    }
    if (!tallyEachRow)
        for (int t = 0; t < m.ntax; ++t) tallyRow(m, t, m.nchar, mr.tally);
    foldTally(m, mr.tally);
    // Comes last, once the rows have all added their entries to wideCells; the tallies above were
    // made from the cells as the rows stored them.
    return storeWideCells(ctx);
}

}  // namespace core
