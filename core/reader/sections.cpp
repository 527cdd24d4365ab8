// The sections after the matrix: tread, ccode, outgroup, and the editor's
// taxon codes (tt), which share the code-then-scopes syntax of ccode.

#include "core/reader/sections.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/reader/context.h"
#include "core/reader/messages.h"

namespace core {

namespace {

constexpr std::size_t treeNameLength = 254;

void echo(ReadContext& ctx, std::string_view text) {
    if (ctx.r.hooks.console) ctx.r.hooks.console(shownText(text));
}

// Reads the terminal number at the lookahead.
int readTerminal(Scanner& s) {
    const char* first = s.p;
    while (!s.atEnd() && isDigit(s.peek())) s.advance();
    int value = 0;
    leadingNumber(std::string_view(first, static_cast<std::size_t>(s.p - first)), value);
    return value;
}

// A taxon named in a tree instead of numbered: the word at the lookahead,
// up to a separator or a group's bracket, read as taxon names are (an
// underscore a blank, the first 49 characters). -1 when no taxon has it.
int readTerminalName(ReadContext& ctx, std::string& word) {
    Scanner& s = ctx.s;
    word.clear();
    while (!s.atEnd()) {
        const int c = s.peek();
        if (isSeparator(c) || c == '(' || c == ')' || c == ';' || c == '*') break;
        if (word.size() < static_cast<std::size_t>(maxNameLength))
            word.push_back(c == '_' ? ' ' : static_cast<char>(c));
        s.advance();
    }
    for (int t = 0; t < ctx.m.ntax; ++t)
        if (ctx.m.taxonNames[t] == word) return t;
    return -1;
}

}  // namespace

Error readTread(ReadContext& ctx) {
    Scanner& s = ctx.s;
    const int ntax = ctx.m.ntax;
    s.section = Section::tread;
    std::vector<int> tokens;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(ntax), 0);
    // Taxa that some tree of the section leaves out: they go to its root,
    // which costs steps, so the user is told once, by name.
    std::vector<std::uint8_t> leftOut(static_cast<std::size_t>(ntax), 0);
    auto tellLeftOut = [&] {
        std::string names;
        int count = 0;
        for (int t = 0; t < ntax; ++t) {
            if (!leftOut[t]) continue;
            if (++count <= 20) {
                std::string shown = ctx.m.taxonNames[t];
                std::replace(shown.begin(), shown.end(), ' ', '_');
                names += " " + std::to_string(t) + " " + shown;
            }
        }
        if (count > 20) names += " ...";
        if (count > 0) notify(ctx, "TAXA LEFT OUT OF A TREE ARE PLACED AT ITS ROOT:" + names);
    };
    std::string name;
    std::string word;  // a taxon named in the tree
    for (;;) {
        if (!s.skipSeparators()) return report(ctx, Error::tread);
        name.clear();
        if (s.peek() == '\'') {
            readQuotedText(ctx, name, treeNameLength);
            if (ctx.stop) return Error::none;
        }
        tokens.clear();
        std::fill(seen.begin(), seen.end(), 0);
        for (;;) {
            if (!s.skipSeparators()) return report(ctx, Error::tread);
            const int c = s.peek();
            if (c == ';' || c == '*') break;
            if (c == '(') {
                tokens.push_back(openGroupToken);
                echo(ctx, "(");
                s.advance();
            } else if (c == ')') {
                tokens.push_back(closeGroupToken);
                echo(ctx, ")");
                s.advance();
            } else if (isDigit(c)) {
                const int t = readTerminal(s);
                if (t >= ntax || seen[t]) return report(ctx, Error::tread);
                seen[t] = 1;
                tokens.push_back(t);
                char text[16];
                std::snprintf(text, sizeof text, "%i ", t);
                echo(ctx, text);
            } else if (isLetter(c) || c == '_' || c >= 0x80) {
                // Trees written with the taxa's names, as other programs do.
                const int t = readTerminalName(ctx, word);
                std::replace(word.begin(), word.end(), ' ', '_');
                if (t < 0) return reportAt(ctx, Error::tread, "NO TAXON IS NAMED " + word);
                if (seen[t])
                    return reportAt(ctx, Error::tread, "TAXON " + word + " TWICE IN A TREE");
                seen[t] = 1;
                tokens.push_back(t);
                char text[16];
                std::snprintf(text, sizeof text, "%i ", t);
                echo(ctx, text);
            } else {
                s.advance();
            }
        }
        echo(ctx, "\n");
        // An empty tree (a "*" before the closing ";") is no tree at all. A
        // tree that does not open with the group of the whole tree has no
        // root to number from.
        if (!tokens.empty()) {
            if (tokens.front() != openGroupToken) return report(ctx, Error::tread);
            if (ctx.r.hooks.storeTree) {
                const Error e = ctx.r.hooks.storeTree(tokens, name);
                if (e != Error::none) return report(ctx, e);
                for (int t = 0; t < ntax; ++t)
                    if (!seen[t]) leftOut[t] = 1;
            }
        }
        if (s.peek() == '*') {
            s.advance();
            continue;
        }
        tellLeftOut();
        const Error e = skipToSemicolon(s, true);
        if (e != Error::none) return report(ctx, e);
        return Error::none;
    }
}

namespace {

// One code of a ccode or tt command.
struct Code {
    char mark;       // "/", "+", "-", "[", "]", "(", ")", "{", "}"
    int weight = 0;  // for "/"
};

// Codes written together apply to every scope that follows them; a code
// after a scope starts a new group.
struct CodeGroup {
    std::vector<Code> codes;
    bool scopeSeen = false;

    void add(Code c) {
        if (scopeSeen) codes.clear();
        scopeSeen = false;
        codes.push_back(c);
    }
    // "(" and ")" are both codes and the scopes "selected" and "unselected":
    // they are scopes while codes wait for their first scope, codes otherwise.
    bool awaitsScope() const { return !codes.empty() && !scopeSeen; }
};

bool isCodeMark(int c, Flavour flavour) {
    switch (c) {
        case '/':
        case '+':
        case '-':
        case '[':
        case ']':
            return true;
        case '(':
        case ')':
            return flavour == Flavour::editor;
        default:
            return false;
    }
}

// Which items a scope word covers: a numeric range, or (editor) the selected
// or unselected ones.
struct Scope {
    enum Kind { range, selected, unselected } kind = range;
    int first = 0;
    int last = -1;
};

bool readScope(std::string_view word, int limit, Flavour flavour, Scope& scope) {
    if (flavour == Flavour::editor && (word == "(" || word == ")")) {
        scope.kind = word == "(" ? Scope::selected : Scope::unselected;
        scope.first = 0;
        scope.last = limit - 1;
        return true;
    }
    scope.kind = Scope::range;
    return parseScope(word, limit, scope.first, scope.last);
}

bool inScope(const Scope& scope, std::uint8_t selected) {
    if (scope.kind == Scope::selected) return selected != 0;
    if (scope.kind == Scope::unselected) return selected == 0;
    return true;
}

void applyCharacterCodes(ReadContext& ctx, const CodeGroup& group, const Scope& scope) {
    DataMatrix& m = ctx.m;
    const bool tree = ctx.r.flavour == Flavour::tree;
    for (int c = scope.first; c <= scope.last; ++c) {
        CharacterInfo& info = m.characters[c];
        if (!inScope(scope, info.selected)) continue;
        for (const Code& code : group.codes) {
            switch (code.mark) {
                case '/': {
                    const int old = info.weight;
                    info.weight = static_cast<std::uint8_t>(code.weight);
                    if (tree && old != code.weight && ctx.r.hooks.weightChanged)
                        ctx.r.hooks.weightChanged(c, old, code.weight);
                    break;
                }
                case '+':
                    info.nonadditive = 0;
                    break;
                case '-':
                    info.nonadditive = 1;
                    break;
                case '[':
                    info.deactivated = 0;
                    break;
                case ']':
                    info.deactivated = 1;
                    break;
                case '(':
                    if (scope.kind == Scope::range) info.selected = 1;
                    break;
                case ')':
                    if (scope.kind == Scope::range) info.selected = 0;
                    break;
                case 'S':
                    markStepMatrix(ctx, c);
                    break;
                default:
                    break;
            }
        }
    }
}

bool isTaxonCodeMark(int c) {
    switch (c) {
        case '[':
        case ']':
        case '(':
        case ')':
        case '{':
        case '}':
        case '/':
        case '+':
        case '-':
            return true;
        default:
            return false;
    }
}

enum class CodeItem { end, code, scopeWord, failed };

// The next item of a ccode or tt list: its closing ";" (consumed, in string
// mode left), a code (added to the group) or a scope word. A scope before
// any code, a bad weight and the end of input are error 12.
CodeItem nextCodeItem(ReadContext& ctx, CodeGroup& group, bool taxonCodes, std::string& word,
                      Error& error) {
    Scanner& s = ctx.s;
    const Flavour flavour = ctx.r.flavour;
    if (!s.skipSeparators()) {
        error = report(ctx, Error::ccode);
        return CodeItem::failed;
    }
    const int c = s.peek();
    if (c == ';') {
        if (!s.stringMode) s.advance();
        return CodeItem::end;
    }
    // In a data file of the later dialect "(" gives characters step
    // matrices and ")" takes them away.
    const bool stepCode = !taxonCodes && ctx.dialect && !s.stringMode && (c == '(' || c == ')');
    const bool mark = stepCode || (taxonCodes ? isTaxonCodeMark(c) : isCodeMark(c, flavour));
    if (stepCode || (mark && !((c == '(' || c == ')') && group.awaitsScope()))) {
        s.advance();
        Code code{stepCode ? (c == '(' ? 'S' : 's') : static_cast<char>(c)};
        if (c == '/') {
            int weight = 0;
            const Error e = readInteger(s, flavour, weight);
            if (e != Error::none) {
                report(ctx, e);
                error = report(ctx, Error::ccode);
                return CodeItem::failed;
            }
            // Weights are bytes; a heavier one is held at the heaviest.
            code.weight = std::min(weight, 255);
        }
        group.add(code);
        return CodeItem::code;
    }
    const Error e = readWord(s, word, false);
    if (e != Error::none) {
        error = report(ctx, e);
        return CodeItem::failed;
    }
    if (group.codes.empty()) {
        error = report(ctx, Error::ccode);
        return CodeItem::failed;
    }
    return CodeItem::scopeWord;
}

Error ccodeBody(ReadContext& ctx) {
    CodeGroup group;
    std::string word;
    for (;;) {
        Error e = Error::none;
        switch (nextCodeItem(ctx, group, false, word, e)) {
            case CodeItem::end:
                return Error::none;
            case CodeItem::failed:
                return e;
            case CodeItem::code:
                continue;
            case CodeItem::scopeWord:
                break;
        }
        Scope scope;
        if (!readScope(word, ctx.m.nchar, ctx.r.flavour, scope))
            return report(ctx, Error::scopeOutOfBounds);
        applyCharacterCodes(ctx, group, scope);
        group.scopeSeen = true;
    }
}

// Editor: the first taxon whose name begins with the word; an underscore in
// the word stands for the blank it is in the name.
int taxonByName(const DataMatrix& m, std::string word) {
    std::replace(word.begin(), word.end(), '_', ' ');
    for (int t = 0; t < m.ntax; ++t) {
        if (m.taxonNames[t].starts_with(word)) return t;
    }
    return -1;
}

}  // namespace

Error readCcode(ReadContext& ctx) {
    ctx.s.section = Section::ccode;
    const Error e = ccodeBody(ctx);
    if (ctx.r.flavour == Flavour::tree && ctx.r.hooks.codesChanged) ctx.r.hooks.codesChanged();
    return e;
}

Error readOutgroup(ReadContext& ctx) {
    Scanner& s = ctx.s;
    DataMatrix& m = ctx.m;
    const Flavour flavour = ctx.r.flavour;
    s.section = Section::outgroup;
    enum class Mode { none, adding, removing } mode = Mode::none;
    bool modeWaits = false;  // a mode was chosen and no item has followed it
    bool anyItem = false;
    std::string word;
    for (;;) {
        if (!s.skipSeparators()) return report(ctx, Error::outgroup);
        const int c = s.peek();
        if (c == ';') {
            if (modeWaits || !anyItem) return report(ctx, Error::outgroup);
            if (!s.stringMode) s.advance();
            return Error::none;
        }
        if (c == '[' || c == '=' || c == ']') {
            mode = c == ']' ? Mode::removing : Mode::adding;
            modeWaits = true;
            s.advance();
            continue;
        }
        if (c == '/') {
            s.advance();
            int taxon = 0;
            const Error e = readInteger(s, flavour, taxon);
            if (e != Error::none) {
                report(ctx, e);
                return report(ctx, Error::outgroup);
            }
            if (taxon < 0 || taxon >= m.ntax) return report(ctx, Error::scopeOutOfBounds);
            m.primeOutgroup = taxon;
            m.outgroup[taxon] = 1;
            anyItem = true;
            continue;
        }
        if (mode == Mode::none) {
            if (!isDigit(c)) return report(ctx, Error::outgroup);
            mode = Mode::adding;
        }
        const Error e = readWord(s, word, false);
        if (e != Error::none) return report(ctx, e);
        const std::uint8_t flag = mode == Mode::adding ? 1 : 0;
        if (flavour == Flavour::editor && mode == Mode::adding && !word.empty() &&
            !isDigit(static_cast<unsigned char>(word.front())) && word.front() != '.') {
            const int taxon = taxonByName(m, word);
            if (taxon < 0) return report(ctx, Error::scopeOutOfBounds);
            m.outgroup[taxon] = 1;
        } else {
            int first = 0;
            int last = 0;
            if (!parseScope(word, m.ntax, first, last)) return report(ctx, Error::scopeOutOfBounds);
            for (int t = first; t <= last; ++t) m.outgroup[t] = flag;
        }
        modeWaits = false;
        anyItem = true;
    }
}

namespace {

int groupNamed(DataMatrix& m, std::string_view name) {
    for (std::size_t g = 0; g < m.groups.size(); ++g) {
        if (m.groups[g].name == name) return static_cast<int>(g);
    }
    TaxonGroup group;
    group.name = std::string(name);
    group.members.assign(static_cast<std::size_t>(m.taxonCapacity), 0);
    m.groups.push_back(std::move(group));
    return static_cast<int>(m.groups.size()) - 1;
}

bool looksLikeScope(std::string_view word) {
    if (word.empty()) return false;
    const auto c = static_cast<unsigned char>(word.front());
    return isDigit(c) || c == '.' || word == "(" || word == ")";
}

void applyTaxonCodes(DataMatrix& m, const CodeGroup& group, const Scope& scope, int groupIndex) {
    for (int t = scope.first; t <= scope.last; ++t) {
        if (!inScope(scope, m.taxonSelected[t])) continue;
        for (const Code& code : group.codes) {
            switch (code.mark) {
                case '[':
                    m.taxonDeactivated[t] = 0;
                    break;
                case ']':
                    m.taxonDeactivated[t] = 1;
                    break;
                case '(':
                    if (scope.kind == Scope::range) m.taxonSelected[t] = 1;
                    break;
                case ')':
                    if (scope.kind == Scope::range) m.taxonSelected[t] = 0;
                    break;
                case '{':
                    if (scope.kind == Scope::range && groupIndex >= 0)
                        m.groups[groupIndex].members[t] = 1;
                    break;
                default:
                    break;
            }
        }
    }
}

}  // namespace

Error readTaxonCodes(ReadContext& ctx) {
    Scanner& s = ctx.s;
    DataMatrix& m = ctx.m;
    const Flavour flavour = ctx.r.flavour;
    s.section = Section::ccode;  // taxon codes report as CCODE
    CodeGroup group;
    int groupIndex = -1;
    bool nameNext = false;  // the word after a "{" names the group
    bool firstBrace = true;
    std::string word;
    for (;;) {
        Error e = Error::none;
        switch (nextCodeItem(ctx, group, true, word, e)) {
            case CodeItem::end:
                return Error::none;
            case CodeItem::failed:
                return e;
            case CodeItem::code:
                if (group.codes.back().mark == '{') nameNext = true;
                continue;
            case CodeItem::scopeWord:
                break;
        }
        // The word after the first "{" always names the group; after a later
        // "{", a word that is no scope names the group that follows.
        if (nameNext && (firstBrace || !looksLikeScope(word))) {
            groupIndex = groupNamed(m, word);
            nameNext = false;
            firstBrace = false;
            continue;
        }
        nameNext = false;
        Scope scope;
        if (!readScope(word, m.ntax, flavour, scope)) return report(ctx, Error::scopeOutOfBounds);
        applyTaxonCodes(m, group, scope, groupIndex);
        group.scopeSeen = true;
    }
}

}  // namespace core
