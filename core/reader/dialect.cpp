// The sections only the later dialect has: nstates, a cnames block standing
// among the keywords, and step matrices (read as nonadditive characters).

#include "core/reader/sections.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/reader/cnames.h"
#include "core/reader/context.h"

namespace core {

// «nstates num 32;» (or «nstates 32;»): states up to 31 may stand in the
// rows as letters A-V. Kinds without a count (dna, prot, ...) change nothing.
Error readNstates(ReadContext& ctx) {
    Scanner& s = ctx.s;
    std::string word;
    for (;;) {
        if (!s.skipSeparators()) return report(ctx, Error::missingSemicolon);
        if (s.peek() == ';') {
            s.advance();
            return Error::none;
        }
        const Error e = readWord(s, word, true);
        if (e != Error::none) return report(ctx, e);
        int states = 0;
        if (!leadingNumber(word, states)) continue;
        if (states > wideMaxStates) {
            char detail[80];
            std::snprintf(detail, sizeof detail, "nstates %d: AT MOST %d STATES (0-9, A-V)", states,
                          wideMaxStates);
            return reportAt(ctx, Error::xread, detail);
        }
        ctx.r.declaredStates = states > maxStates ? states : maxStates;
    }
}

namespace {

// An entry as one line of a settings block: its words as read, one blank
// between each, since the settings parser takes a name entry to its line end.
void keepNamesBeforeProc(ReadContext& ctx, std::string_view entry) {
    std::string line;
    bool blank = false;
    for (const char c : entry) {
        if (isWhite(static_cast<unsigned char>(c))) {
            blank = !line.empty();
            continue;
        }
        if (blank) line += ' ';
        blank = false;
        line += c;
    }
    ctx.namesBeforeProc += line + "\n";
}

}  // namespace

// «cnames {0 name state0 state1 ...; {1 ...; ;»: the entries are read as
// those after proc are; the block ends at a ";" of its own.
Error readCnamesSection(ReadContext& ctx) {
    Scanner& s = ctx.s;
    s.section = Section::cnames;
    std::string word;
    for (;;) {
        if (!s.skipSeparators()) return report(ctx, Error::missingSemicolon);
        if (s.peek() == ';') {
            s.advance();
            return Error::none;
        }
        if (s.peek() == '{') {
            const char* start = s.p;
            while (!s.atEnd() && s.peek() != ';') s.advance();
            if (s.atEnd()) return report(ctx, Error::missingSemicolon);
            s.advance();
            // "$" and "#" mark the programs' own text after proc, where these
            // names are written back; in a name they would cut it short.
            std::string entry(start, static_cast<std::size_t>(s.p - start));
            std::replace(entry.begin(), entry.end(), '$', '_');
            std::replace(entry.begin(), entry.end(), '#', '_');
            const Error e = readCnamesEntry(ctx.r, ctx.m, entry);
            if (e != Error::none) {
                takeHookResult(ctx, 0);
                if (ctx.stop) return e;
            } else if (ctx.r.flavour == Flavour::tree) {
                keepNamesBeforeProc(ctx, entry);
            }
            continue;
        }
        const Error e = readWord(s, word, false);
        if (e != Error::none) return report(ctx, e);
    }
}

// «smatrix =N (name) 0>1 1 ...;» defines a step matrix, which this program
// does not weigh; «smatrix +N scopes;» gives it to characters, which are
// then read as nonadditive.
Error readSmatrix(ReadContext& ctx) {
    Scanner& s = ctx.s;
    if (!s.skipSeparators()) return report(ctx, Error::missingSemicolon);
    if (s.peek() != '+') {
        const Error e = skipToSemicolon(s, false);
        return e == Error::none ? e : report(ctx, e);
    }
    s.advance();
    int matrix = 0;
    Error e = readInteger(s, ctx.r.flavour, matrix);
    if (e != Error::none) return report(ctx, e);
    std::string word;
    for (;;) {
        if (!s.skipSeparators()) return report(ctx, Error::missingSemicolon);
        if (s.peek() == ';') {
            s.advance();
            return Error::none;
        }
        e = readWord(s, word, false);
        if (e != Error::none) return report(ctx, e);
        int first = 0;
        int last = 0;
        if (word.empty() || !parseScope(word, ctx.m.nchar, first, last)) continue;
        for (int c = first; c <= last; ++c) markStepMatrix(ctx, c);
    }
}

void markStepMatrix(ReadContext& ctx, int character) {
    ctx.m.characters[character].nonadditive = 1;
    for (int c : ctx.stepCharacters)
        if (c == character) return;
    ctx.stepCharacters.push_back(character);
}

void tellStepMatrices(ReadContext& ctx) {
    if (ctx.stepCharacters.empty()) return;
    std::sort(ctx.stepCharacters.begin(), ctx.stepCharacters.end());
    std::string text = "STEP MATRICES ARE NOT WEIGHED: CHARACTER";
    if (ctx.stepCharacters.size() > 1) text += "S";
    for (std::size_t i = 0; i < ctx.stepCharacters.size() && i < 20; ++i)
        text += " " + std::to_string(ctx.stepCharacters[i]);
    if (ctx.stepCharacters.size() > 20) text += " ...";
    text += " READ AS NONADDITIVE";
    notify(ctx, text);
    ctx.stepCharacters.clear();
}

}  // namespace core
