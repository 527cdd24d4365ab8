// cnames entries: «{scope name state0 state1 ...;», reaching the reader from
// settings text and from the editor's command text.

#include "core/reader/cnames.h"

#include <algorithm>

#include "core/reader/context.h"

namespace core {

namespace {

// The next word of an entry: entries are split at white space only, so
// names may hold any other character; the entry ends at its first ";".
bool nextEntryWord(Scanner& s, std::string& word) {
    word.clear();
    while (!s.atEnd() && isWhite(s.peek())) s.advance();
    if (s.atEnd() || s.peek() == ';') return false;
    while (!s.atEnd() && !isWhite(s.peek()) && s.peek() != ';') {
        if (word.size() < maxWordLength) word.push_back(static_cast<char>(s.peek()));
        s.advance();
    }
    return true;
}

Error cnamesEntry(ReadContext& ctx, std::string_view entry) {
    Scanner& s = ctx.s;
    DataMatrix& m = ctx.m;
    Reader& r = ctx.r;
    if (!m.matrixRead) return report(ctx, Error::cnamesWithoutMatrix);
    if (s.peek() != '{') return report(ctx, Error::cnamesBadEntry);
    s.advance();
    // The later dialect's writers put a blank after the brace.
    if (r.rules.dialect)
        while (!s.atEnd() && (s.peek() == ' ' || s.peek() == '\t')) s.advance();
    int first = 0;
    int last = 0;
    if (isDigit(s.peek()) || s.peek() == '.') {
        const char* start = s.p;
        while (!s.atEnd() && (isDigit(s.peek()) || s.peek() == '.')) s.advance();
        // A scope glued to what follows is no scope: the entry is dropped.
        if (s.atEnd() || !isWhite(s.peek())) return Error::none;
        const std::string_view scope(start, static_cast<std::size_t>(s.p - start));
        if (!parseScope(scope, m.nchar, first, last)) return report(ctx, Error::scopeOutOfBounds);
    } else if (s.peek() == '+' && !s.atEnd()) {
        s.advance();
        first = last = r.lastNamedCharacter + 1;
        if (first < 0 || first >= m.nchar) return report(ctx, Error::scopeOutOfBounds);
    } else {
        return report(ctx, Error::cnamesBadEntry);
    }

    std::string word;
    // A word beginning with a double quote leaves its name as it was.
    if (nextEntryWord(s, word) && !word.starts_with('"')) {
        for (int c = first; c <= last; ++c) m.characters[c].name = word;
    }
    // States beyond the tenth have no room and are dropped.
    int state = 0;
    while (nextEntryWord(s, word)) {
        if (state < maxStates) {
            for (int c = first; c <= last; ++c) {
                CharacterInfo& info = m.characters[c];
                if (!word.starts_with('"')) info.stateNames[state] = word;
                info.namedStateCount = std::max(info.namedStateCount, state);
            }
        }
        ++state;
    }
    if (first <= last) r.lastNamedCharacter = last;

    if (r.running) {
        ++r.editedNames;
        if (r.flavour == Flavour::tree) {
            const std::string_view text = entry.substr(0, entry.find(';'));
            r.editedNameLines.push_back(std::string(text) + ";");
        }
    }
    return Error::none;
}

}  // namespace

Error readCnamesEntry(Reader& r, DataMatrix& m, std::string_view entry) {
    Scanner s(entry, true);
    s.section = Section::cnames;
    ReadContext ctx{r, m, s};
    return cnamesEntry(ctx, entry);
}

}  // namespace core
