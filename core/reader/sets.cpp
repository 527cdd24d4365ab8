// The later dialect's named sets of characters: groups (xgroup) and blocks
// (blocks), read into the matrix's character sets (core/set_commands.cpp
// writes them back in the same commands).

#include "core/reader/sections.h"

#include <algorithm>
#include <string>

#include "core/reader/context.h"

namespace core {

namespace {

// A scope word of the dialect (digits and points), up to white space or
// the next item.
std::string scopeWord(Scanner& s) {
    std::string word;
    // The stop characters are left unread for the caller, so "0.55=1" gives "0.55" and the next
    // turn of the caller's loop starts at "=".
    while (!s.atEnd() && !isSeparator(s.peek()) && s.peek() != ';' && s.peek() != '=' &&
           s.peek() != '(') {
        // A word beyond the limit is cut but still read to its end, so its tail is not taken for
        // another scope.
        if (word.size() < maxWordLength) word.push_back(static_cast<char>(s.peek()));
        s.advance();
    }
    return word;
}

}  // namespace

// Items are handled as they are met: "=N" picks the current set, and titles and scopes go to that
// set until the next "=N". Sets are changed along the way, so an error further on leaves the
// earlier groups in the matrix.
Error readXgroup(ReadContext& ctx) {
    Scanner& s = ctx.s;
    DataMatrix& m = ctx.m;
    s.section = Section::ccode;
    // Stays -1 until "=N" has picked a set; titles and scopes test for this before they use it as
    // an index.
    int set = -1;
    int number = -1;
    for (;;) {
        if (!s.skipSeparators())
            return reportAt(ctx, Error::missingSemicolon, "xgroup HAS NO \";\"");
        const int c = s.peek();
        if (c == ';') {
            s.advance();
            return Error::none;
        }
        if (c == '=') {
            s.advance();
            if (!s.skipSeparators() || !isDigit(s.peek()))
                return reportAt(ctx, Error::ccode, "xgroup: \"=\" NEEDS THE GROUP'S NUMBER");
            const Error e = readInteger(s, Flavour::editor, number);
            if (e != Error::none) return report(ctx, e);
            set = findOrAddCharacterSet(m, xgroupPartition, std::to_string(number));
            continue;
        }
        if (c == '(') {
            s.advance();
            std::string title;
            // Stopping at ";" as well keeps an unclosed title from swallowing the rest of the
            // file.
            while (!s.atEnd() && s.peek() != ')' && s.peek() != ';') {
                if (title.size() < maxWordLength) title.push_back(static_cast<char>(s.peek()));
                s.advance();
            }
            if (s.peek() != ')')
                return reportAt(ctx, Error::ccode, "xgroup: A TITLE IS NOT CLOSED");
            s.advance();
            // Blanks become underscores, which makes the title a single word: "(wing veins)" is
            // stored as "wing_veins".
            std::replace(title.begin(), title.end(), ' ', '_');
            if (set < 0) return reportAt(ctx, Error::ccode, "xgroup: A TITLE BEFORE \"=N\"");
            if (!title.empty()) m.characterSets[static_cast<std::size_t>(set)].name = title;
            continue;
        }
        const std::string word = scopeWord(s);
        if (word.empty()) {
            s.advance();
            continue;
        }
        int first = 0;
        int last = 0;
        // The check below tells the two failures apart: a word with anything but digits and
        // points, such as "5a", is no scope at all, while "80.90" in a matrix of 60 characters is
        // out of bounds.
        if (!parseScope(word, m.nchar, first, last)) {
            if (word.find_first_not_of("0123456789.") != std::string::npos)
                return reportAt(ctx, Error::ccode, "xgroup: '" + word + "' IS NO SCOPE");
            return reportAt(ctx, Error::scopeOutOfBounds, "xgroup: " + word);
        }
        if (set < 0) return reportAt(ctx, Error::ccode, "xgroup: A SCOPE BEFORE \"=N\"");
        // Both ends belong to the scope, so "0.55" adds 56 characters.
        for (int k = first; k <= last; ++k) addToCharacterSet(m, k, set);
    }
}

// The starts are gathered up to the semicolon and the sets are filled afterwards, so an error in
// the list leaves the matrix's sets as they were, unlike in readXgroup.
Error readBlocksCommand(ReadContext& ctx) {
    Scanner& s = ctx.s;
    DataMatrix& m = ctx.m;
    s.section = Section::ccode;
    std::vector<int> starts;
    for (;;) {
        if (!s.skipSeparators())
            return reportAt(ctx, Error::missingSemicolon, "blocks HAS NO \";\"");
        if (s.peek() == ';') {
            s.advance();
            break;
        }
        if (!isDigit(s.peek())) {
            const std::string word = scopeWord(s);
            return reportAt(ctx, Error::ccode, "blocks: '" + word + "' IS NO CHARACTER NUMBER");
        }
        int start = 0;
        const Error e = readInteger(s, Flavour::editor, start);
        if (e != Error::none) return report(ctx, e);
        if (start >= m.nchar)
            return reportAt(ctx, Error::scopeOutOfBounds,
                            "blocks: " + std::to_string(start) + " (THERE ARE " +
                                std::to_string(m.nchar) + " CHARACTERS)");
        starts.push_back(start);
    }
    // A block's end is taken from the next start, so the starts must ascend without repeats. "56 0
    // 56" becomes 0, 56; a repeat would make an empty block and shift the numbers of those after
    // it.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // Block k runs from its start to the character before the next one's.
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const int set = findOrAddCharacterSet(m, blocksPartition, std::to_string(k));
        if (set < 0) break;
        // The last block runs to the end of the matrix: "blocks 0 56;" with 80 characters gives 0
        // to 55 and 56 to 79. Characters before the first start are put in no block.
        const int end = k + 1 < starts.size() ? starts[k + 1] : m.nchar;
        for (int c = starts[k]; c < end; ++c) addToCharacterSet(m, c, set);
    }
    return Error::none;
}

}  // namespace core
