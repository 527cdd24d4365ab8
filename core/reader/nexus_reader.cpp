// A NEXUS file: its blocks one after another. TAXA and the matrix's block
// (DATA or CHARACTERS) are read as they come; ASSUMPTIONS, SETS and TREES
// once the whole file has been passed, when the matrix they speak of is
// known; every other block is passed over whole and never run. What was
// passed over is told once, in one notice.

#include "core/reader/nexus_read.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/reader/cells.h"

namespace core {

namespace {

std::string shown(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

// «KEY = value» among a command's tokens from position i: the value's token,
// or nullptr (i is left after the value).
const NexusToken* valueAfter(const std::vector<NexusToken>& tokens, std::size_t& i) {
    if (i + 1 < tokens.size() && tokens[i + 1].is('=')) {
        if (i + 2 < tokens.size()) {
            i += 2;
            return &tokens[i];
        }
        ++i;
    }
    return nullptr;
}

// Passes over a block up to and with its END (or ENDBLOCK) and ";"; the
// position where its END stands goes to `end`. False when the text ends
// first (reported).
bool skipBlock(NexusRead& nx, const std::string& name, const char* begun, const char** end) {
    for (;;) {
        const NexusToken t = nexusToken(nx);
        if (nx.ctx.stop) return false;
        if (t.kind == NexusToken::Kind::end) {
            nexusError(nx, Error::eofInData, begun, "BLOCK " + name + " BEGUN HERE HAS NO END");
            return false;
        }
        if (t.isWord("END") || t.isWord("ENDBLOCK")) {
            if (end != nullptr) *end = t.at;
            const NexusToken semicolon = nexusToken(nx);
            if (!semicolon.is(';') && semicolon.kind != NexusToken::Kind::end && !nx.ctx.stop) {
                nexusError(nx, Error::missingSemicolon, semicolon.at, "\";\" EXPECTED AFTER END");
                return false;
            }
            return !nx.ctx.stop;
        }
    }
}

// The matrix of this file sized for its counts: the arrays, the tree
// program's tables, the names a TAXA block gave, the default additivity.
Error sizeMatrix(NexusRead& nx, int ntax, int nchar, const char* at) {
    ReadContext& ctx = nx.ctx;
    DataMatrix& m = ctx.m;
    Reader& r = ctx.r;
    const bool tree = r.flavour == Flavour::tree;
    if (ntax <= 0 || nchar <= 0) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "NTAX=%d NCHAR=%d: A MATRIX NEEDS TAXA AND CHARACTERS",
                      ntax, nchar);
        return nexusError(nx, Error::xread, at, detail);
    }
    Error e = allocateMatrix(m, tree ? CellForm::stateSets : CellForm::codes, ntax, nchar,
                             r.hooks.splitTableWork);
    if (e != Error::none) {
        char detail[96];
        std::snprintf(detail, sizeof detail,
                      "%d TAXA BY %d CHARACTERS ARE MORE THAN THE PROGRAM HOLDS", ntax, nchar);
        return nexusError(nx, e, at, detail);
    }
    nx.matrixSized = true;
    r.lastNamedCharacter = -1;
    if (tree && r.hooks.matrixSized) {
        e = r.hooks.matrixSized(m);
        if (e != Error::none) return nexusError(nx, e, at, {});
    }
    m.readingRules = std::string("NEXUS ") + (r.rules.nonadditive ? "NONADD" : "ADD");
    for (int c = 0; c < nchar; ++c) m.characters[c].nonadditive = r.rules.nonadditive ? 1 : 0;
    nx.wholeNames.assign(static_cast<std::size_t>(ntax), std::string());
    if (nx.taxaBlockRead && static_cast<int>(nx.taxaBlock.size()) == ntax) {
        for (int t = 0; t < ntax; ++t) nameNexusTaxon(nx, t, nx.taxaBlock[t]);
    }
    return Error::none;
}

// DIMENSIONS of the matrix's block: NCHAR, and NTAX unless a TAXA block
// gave the taxa.
Error readDimensions(NexusRead& nx, const char* at) {
    std::vector<NexusToken> tokens;
    if (!nexusCommandTokens(nx, tokens)) return nx.ctx.firstError;
    int ntax = -1, nchar = -1;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const NexusToken& key = tokens[i];
        if (key.isWord("NEWTAXA")) continue;
        const bool isNtax = key.isWord("NTAX");
        const bool isNchar = key.isWord("NCHAR");
        if (!isNtax && !isNchar) {
            nexusIgnore(nx, "DIMENSIONS " + nexusUpper(key.text));
            continue;
        }
        const NexusToken* value = valueAfter(tokens, i);
        int n = 0;
        if (value == nullptr || !nexusWholeNumber(*value, n))
            return nexusError(nx, Error::eofReadingCounts, key.at,
                              nexusUpper(key.text) + "= NEEDS A WHOLE NUMBER");
        (isNtax ? ntax : nchar) = n;
    }
    if (nchar < 0) return nexusError(nx, Error::eofReadingCounts, at, "NCHAR= IS MISSING");
    if (ntax < 0) {
        if (!nx.taxaBlockRead)
            return nexusError(nx, Error::eofReadingCounts, at,
                              "NTAX= IS MISSING AND NO TAXA BLOCK CAME BEFORE");
        ntax = static_cast<int>(nx.taxaBlock.size());
    } else if (nx.taxaBlockRead && ntax != static_cast<int>(nx.taxaBlock.size())) {
        char detail[128];
        std::snprintf(detail, sizeof detail, "NTAX=%d, BUT THE TAXA BLOCK HAS %d TAXA", ntax,
                      static_cast<int>(nx.taxaBlock.size()));
        return nexusError(nx, Error::xread, at, detail);
    }
    return sizeMatrix(nx, ntax, nchar, at);
}

// TAXLABELS: in a TAXA block before the matrix, the taxa themselves; after
// the matrix, the same taxa again, found by name; inside the matrix's block
// (with NEWTAXA), the names of its rows.
Error readTaxlabels(NexusRead& nx, int declared, const char* at) {
    std::vector<std::string> names;
    for (;;) {
        const NexusToken t = nexusLabel(nx);
        if (nx.ctx.stop) return nx.ctx.firstError;
        if (t.kind == NexusToken::Kind::end)
            return nexusError(nx, Error::missingSemicolon, at, "TAXLABELS HAS NO \";\"");
        if (t.is(';')) break;
        if (t.is(',')) continue;
        names.push_back(nexusName(t));
        if (static_cast<int>(names.size()) > declared) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "MORE THAN THE %d TAXA DECLARED", declared);
            return nexusError(nx, Error::xread, t.at, detail);
        }
        for (std::size_t k = 0; k + 1 < names.size(); ++k)
            if (names[k] == names.back())
                return nexusError(nx, Error::xread, t.at,
                                  "TAXON " + shown(names.back()) + " COMES TWICE");
    }
    if (static_cast<int>(names.size()) != declared) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "%d NAMES FOR THE %d TAXA DECLARED",
                      static_cast<int>(names.size()), declared);
        return nexusError(nx, Error::xread, at, detail);
    }
    if (!nx.matrixSized) {
        nx.taxaBlock = std::move(names);
        nx.taxaBlockRead = true;
        return Error::none;
    }
    DataMatrix& m = nx.ctx.m;
    if (!nx.matrixDone) {
        // Names given inside the matrix's block before its rows.
        for (int t = 0; t < m.ntax; ++t) nameNexusTaxon(nx, t, names[t]);
        nx.taxaBlock = std::move(names);
        nx.taxaBlockRead = true;
        return Error::none;
    }
    // A TAXA block after the matrix names the matrix's taxa again, maybe in
    // another order, which its trees' numbers follow.
    std::vector<int> order;
    bool same = true;
    for (const std::string& name : names) {
        int found = -1;
        for (int t = 0; t < m.ntax && found < 0; ++t)
            if (nx.wholeNames[t] == name) found = t;
        for (int t = 0; t < m.ntax && found < 0; ++t)
            if (nexusUpper(nx.wholeNames[t]) == nexusUpper(name)) found = t;
        if (found < 0)
            return nexusError(
                nx, Error::xread, at,
                "TAXON " + shown(name) + " OF THE TAXA BLOCK HAS NO ROW IN THE MATRIX");
        same = same && found == static_cast<int>(order.size());
        order.push_back(found);
    }
    if (!same) nx.taxaOrder = std::move(order);
    nx.taxaBlock = std::move(names);
    nx.taxaBlockRead = true;
    return Error::none;
}

Error readTaxaBlock(NexusRead& nx, const char* begun) {
    int declared = -1;
    if (nx.taxaBlockRead || (nx.ctx.m.matrixRead && !nx.matrixSized)) {
        // A second TAXA block, or one for a matrix already held.
        nexusIgnore(nx, nx.taxaBlockRead ? "A SECOND TAXA BLOCK" : "THE TAXA (A MATRIX IS HELD)");
        skipBlock(nx, "TAXA", begun, nullptr);
        return nx.ctx.firstError;
    }
    for (;;) {
        const NexusToken t = nexusToken(nx);
        if (nx.ctx.stop) return nx.ctx.firstError;
        if (t.kind == NexusToken::Kind::end)
            return nexusError(nx, Error::eofInData, begun, "BLOCK TAXA BEGUN HERE HAS NO END");
        if (t.is(';')) continue;
        if (t.isWord("END") || t.isWord("ENDBLOCK")) {
            if (!skipNexusCommand(nx) && !nx.ctx.stop)
                return nexusError(nx, Error::missingSemicolon, t.at, "\";\" EXPECTED AFTER END");
            break;
        }
        if (t.isWord("DIMENSIONS")) {
            std::vector<NexusToken> tokens;
            if (!nexusCommandTokens(nx, tokens)) return nx.ctx.firstError;
            for (std::size_t i = 0; i < tokens.size(); ++i) {
                if (!tokens[i].isWord("NTAX")) continue;
                const NexusToken* value = valueAfter(tokens, i);
                if (value == nullptr || !nexusWholeNumber(*value, declared))
                    return nexusError(nx, Error::eofReadingCounts, tokens[i].at,
                                      "NTAX= NEEDS A WHOLE NUMBER");
            }
            if (declared < 0)
                return nexusError(nx, Error::eofReadingCounts, t.at, "NTAX= IS MISSING");
            if (nx.matrixSized && declared != nx.ctx.m.ntax) {
                char detail[128];
                std::snprintf(detail, sizeof detail,
                              "THE TAXA BLOCK HAS NTAX=%d, THE MATRIX %d TAXA", declared,
                              nx.ctx.m.ntax);
                return nexusError(nx, Error::xread, t.at, detail);
            }
            if (!nx.matrixSized && declared > treeMaxTaxa) {
                char detail[96];
                std::snprintf(detail, sizeof detail, "NTAX=%d IS MORE THAN THE PROGRAM HOLDS",
                              declared);
                return nexusError(nx, Error::insufficientMemory, t.at, detail);
            }
        } else if (t.isWord("TAXLABELS")) {
            if (declared < 0)
                return nexusError(nx, Error::eofReadingCounts, t.at,
                                  "TAXLABELS BEFORE DIMENSIONS NTAX=");
            const Error e = readTaxlabels(nx, declared, t.at);
            if (e != Error::none || nx.ctx.stop) return e;
        } else {
            if (!t.isWord("TITLE") && !t.isWord("LINK"))
                nexusIgnore(nx, nexusUpper(t.text) + " IN THE TAXA BLOCK");
            if (!skipNexusCommand(nx)) break;
        }
    }
    if (!nx.taxaBlockRead && !nx.ctx.stop)
        return nexusError(nx, Error::eofReadingTaxonName, begun, "THE TAXA BLOCK HAS NO TAXLABELS");
    return nx.ctx.firstError;
}

// The symbols of a SYMBOLS value: blanks left out, «0~9» spelled out.
std::string symbolList(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isWhite(static_cast<unsigned char>(c))) continue;
        if (c == '~' && !out.empty() && i + 1 < text.size()) {
            const char from = out.back();
            const char to = text[++i];
            for (char k = static_cast<char>(from + 1); k <= to && k > from; ++k) out += k;
            continue;
        }
        out += c;
    }
    return out;
}

char singleCharacter(const NexusToken* value) {
    if (value == nullptr || value->text.size() != 1) return 0;
    return value->text[0];
}

Error readFormat(NexusRead& nx, const char* at) {
    std::vector<NexusToken> tokens;
    if (!nexusCommandTokens(nx, tokens)) return nx.ctx.firstError;
    NexusFormat f;
    std::string extraSymbols;
    bool symbolsGiven = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const NexusToken& key = tokens[i];
        const std::string word = nexusUpper(key.text);
        if (word == "DATATYPE") {
            const NexusToken* value = valueAfter(tokens, i);
            const std::string type = value ? nexusUpper(value->text) : std::string();
            if (type == "STANDARD") {
                f.type = NexusFormat::Type::standard;
            } else if (type == "RESTRICTION") {
                f.type = NexusFormat::Type::standard;
                f.symbols = "01";
            } else if (type == "DNA") {
                f.type = NexusFormat::Type::dna;
            } else if (type == "RNA") {
                f.type = NexusFormat::Type::rna;
            } else if (type == "NUCLEOTIDE") {
                f.type = NexusFormat::Type::nucleotide;
            } else if (type == "PROTEIN") {
                f.type = NexusFormat::Type::protein;
            } else {
                return nexusError(nx, Error::xread, key.at,
                                  "DATATYPE=" + type +
                                      ": THE PROGRAMS HOLD DISCRETE STATES (STANDARD, DNA, RNA, "
                                      "NUCLEOTIDE, PROTEIN) ONLY");
            }
            if (f.type == NexusFormat::Type::dna || f.type == NexusFormat::Type::nucleotide)
                f.symbols = "ACGT";
            else if (f.type == NexusFormat::Type::rna)
                f.symbols = "ACGU";
            else if (f.type == NexusFormat::Type::protein)
                f.symbols = "ACDEFGHIKLMNPQRSTVWY*";
        } else if (word == "SYMBOLS") {
            const NexusToken* value = valueAfter(tokens, i);
            if (value == nullptr)
                return nexusError(nx, Error::xread, key.at, "SYMBOLS= NEEDS A LIST OF SYMBOLS");
            extraSymbols = symbolList(value->text);
            symbolsGiven = true;
        } else if (word == "MISSING" || word == "GAP" || word == "MATCHCHAR") {
            const NexusToken* value = valueAfter(tokens, i);
            const char c = singleCharacter(value);
            if (c == 0) return nexusError(nx, Error::xread, key.at, word + "= NEEDS ONE CHARACTER");
            (word == "MISSING" ? f.missing : word == "GAP" ? f.gap : f.match) = c;
        } else if (word == "RESPECTCASE") {
            f.respectCase = true;
        } else if (word == "INTERLEAVE") {
            f.interleave = true;
            if (i + 1 < tokens.size() && tokens[i + 1].is('=')) {
                const NexusToken* value = valueAfter(tokens, i);
                f.interleave = value == nullptr || !value->isWord("NO");
            }
        } else if (word == "NOINTERLEAVE") {
            f.interleave = false;
        } else if (word == "TRANSPOSE") {
            f.transpose = true;
        } else if (word == "NOTRANSPOSE") {
            f.transpose = false;
        } else if (word == "LABELS") {
            f.labels = true;
        } else if (word == "NOLABELS") {
            f.labels = false;
        } else if (word == "NOTOKENS") {
            continue;
        } else if (word == "TOKENS") {
            return nexusError(nx, Error::xread, key.at,
                              "FORMAT TOKENS: THE PROGRAMS READ STATES WRITTEN ONE SYMBOL A CELL");
        } else if (word == "EQUATE") {
            const NexusToken* value = valueAfter(tokens, i);
            if (value == nullptr)
                return nexusError(nx, Error::xread, key.at, "EQUATE= NEEDS \"SYMBOL=CELL ...\"");
            // «X=(01) Y={12} Z=?»: each a symbol, "=", and the cell it stands for.
            const std::string& text = value->text;
            std::size_t k = 0;
            while (k < text.size()) {
                while (k < text.size() && isWhite(static_cast<unsigned char>(text[k]))) ++k;
                if (k >= text.size()) break;
                const char symbol = text[k++];
                while (k < text.size() && isWhite(static_cast<unsigned char>(text[k]))) ++k;
                if (k >= text.size() || text[k] != '=')
                    return nexusError(nx, Error::xread, value->at,
                                      std::string("EQUATE: '=' EXPECTED AFTER '") + symbol + "'");
                ++k;
                while (k < text.size() && isWhite(static_cast<unsigned char>(text[k]))) ++k;
                std::size_t end = k;
                if (end < text.size() && (text[end] == '(' || text[end] == '{')) {
                    const char close = text[end] == '(' ? ')' : '}';
                    end = text.find(close, end);
                    if (end == std::string::npos)
                        return nexusError(
                            nx, Error::xread, value->at,
                            std::string("EQUATE: THE SET FOR '") + symbol + "' IS NOT CLOSED");
                    ++end;
                } else {
                    while (end < text.size() && !isWhite(static_cast<unsigned char>(text[end])))
                        ++end;
                }
                f.equates.emplace_back(symbol, text.substr(k, end - k));
                k = end;
            }
        } else if (word == "ITEMS" || word == "STATESFORMAT") {
            const NexusToken* value = valueAfter(tokens, i);
            const std::string v = value ? nexusUpper(value->text) : std::string();
            // ITEMS=(STATES) comes as "(" STATES ")".
            const bool states =
                v == "STATES" || v == "STATESPRESENT" ||
                (v == "(" && i + 1 < tokens.size() && tokens[i + 1].isWord("STATES"));
            if (!states)
                return nexusError(nx, Error::xread, key.at,
                                  word + "=" + v + ": THE PROGRAMS READ ONE STATE SET A CELL");
            if (v == "(")
                while (i < tokens.size() && !tokens[i].is(')')) ++i;
        } else {
            nexusIgnore(nx, "FORMAT " + word);
            if (i + 1 < tokens.size() && tokens[i + 1].is('=')) (void)valueAfter(tokens, i);
        }
    }
    if (symbolsGiven) {
        if (f.type == NexusFormat::Type::standard) {
            f.symbols = extraSymbols;
        } else {
            for (char c : extraSymbols)
                if (f.symbols.find(c) == std::string::npos) f.symbols += c;
        }
    }
    if (!f.respectCase && f.type == NexusFormat::Type::standard) {
        // Letters stand for their own state in either case; where the list
        // holds both cases of a letter, case must be respected.
        for (std::size_t a = 0; a < f.symbols.size(); ++a)
            for (std::size_t b = a + 1; b < f.symbols.size(); ++b)
                if (f.symbols[a] != f.symbols[b] &&
                    std::toupper(static_cast<unsigned char>(f.symbols[a])) ==
                        std::toupper(static_cast<unsigned char>(f.symbols[b])))
                    f.respectCase = true;
    }
    if (f.symbols.empty()) return nexusError(nx, Error::xread, at, "SYMBOLS= LISTS NO SYMBOL");
    if (static_cast<int>(f.symbols.size()) > wideMaxStates) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "%d SYMBOLS: THE PROGRAMS HOLD AT MOST %d STATES",
                      static_cast<int>(f.symbols.size()), wideMaxStates);
        return nexusError(nx, Error::xread, at, detail);
    }
    for (std::size_t a = 0; a < f.symbols.size(); ++a) {
        const char c = f.symbols[a];
        if (f.symbols.find(c, a + 1) != std::string::npos)
            return nexusError(nx, Error::xread, at,
                              std::string("SYMBOL '") + c + "' IS LISTED TWICE");
        const char* role = c == f.missing ? "MISSING"
                           : c == f.gap   ? "GAP"
                           : c == f.match ? "MATCHCHAR"
                                          : nullptr;
        if (role != nullptr)
            return nexusError(
                nx, Error::xread, at,
                std::string("'") + c + "' IS BOTH A STATE AND THE " + role + " SYMBOL");
        if (c == '(' || c == ')' || c == '{' || c == '}' || c == '[' || c == ']' || c == ';' ||
            isWhite(static_cast<unsigned char>(c)))
            return nexusError(nx, Error::xread, at, std::string("'") + c + "' CANNOT BE A SYMBOL");
    }
    nx.format = f;
    return Error::none;
}

// One name for a character (blanks as "_": a name is one word in the
// programs' files).
void nameCharacter(NexusRead& nx, int c, const NexusToken& t) {
    // A lone "_" is the format's way of writing no name.
    if (t.kind == NexusToken::Kind::word && t.text == "_") return;
    std::string name = nexusName(t);
    std::replace(name.begin(), name.end(), ' ', '_');
    if (name.size() > maxWordLength) name.resize(maxWordLength);
    CharacterInfo& info = nx.ctx.m.characters[c];
    info.name = name;
    nx.characterByLabel[nexusUpper(name)] = c;
    nx.characterByLabel[nexusUpper(nexusName(t))] = c;
}

void nameState(NexusRead& nx, int c, int state, const NexusToken& t) {
    if (state >= maxStates) {
        nexusIgnore(nx, "STATE NAMES ABOVE STATE 9 (TEN STATES ARE NAMED)");
        return;
    }
    CharacterInfo& info = nx.ctx.m.characters[c];
    // A lone "_" names no state but holds its place.
    if (t.kind == NexusToken::Kind::word && t.text == "_") return;
    std::string name = nexusName(t);
    std::replace(name.begin(), name.end(), ' ', '_');
    info.stateNames[state] = name;
    info.namedStateCount = std::max(info.namedStateCount, state);
}

// The character a label list's number stands for (from 1), or -1 (reported).
int characterNumber(NexusRead& nx, const NexusToken& t) {
    int n = 0;
    if (!nexusWholeNumber(t, n)) {
        nexusError(nx, Error::ccode, t.at, "'" + t.text + "' IS NO CHARACTER NUMBER");
        return -1;
    }
    if (n < 1 || n > nx.ctx.m.nchar) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "CHARACTER %d: THERE ARE %d", n, nx.ctx.m.nchar);
        nexusError(nx, Error::scopeOutOfBounds, t.at, detail);
        return -1;
    }
    return n - 1;
}

// CHARSTATELABELS «1 name / state state, 2 name, 3 / state ...;» and
// STATELABELS «1 state state, 2 state ...;».
Error readStateLabels(NexusRead& nx, bool withNames) {
    for (;;) {
        NexusToken t = nexusLabel(nx, LabelStop::slash);
        if (nx.ctx.stop) return nx.ctx.firstError;
        if (t.kind == NexusToken::Kind::end)
            return nexusError(nx, Error::missingSemicolon, nullptr, "THE LABELS HAVE NO \";\"");
        if (t.is(';')) return Error::none;
        if (t.is(',')) continue;
        const int c = characterNumber(nx, t);
        if (c < 0) return nx.ctx.firstError;
        t = nexusLabel(nx, LabelStop::slash);
        if (withNames && !t.is('/') && !t.is(',') && !t.is(';') &&
            t.kind != NexusToken::Kind::end) {
            nameCharacter(nx, c, t);
            t = nexusLabel(nx, LabelStop::slash);
        }
        if (withNames && t.is('/')) t = nexusLabel(nx, LabelStop::slash);
        int state = 0;
        while (!t.is(',') && !t.is(';') && t.kind != NexusToken::Kind::end && !nx.ctx.stop) {
            nameState(nx, c, state++, t);
            t = nexusLabel(nx, LabelStop::slash);
        }
        if (t.is(';')) return Error::none;
    }
}

Error readCharlabels(NexusRead& nx) {
    int c = 0;
    for (;;) {
        const NexusToken t = nexusLabel(nx);
        if (nx.ctx.stop) return nx.ctx.firstError;
        if (t.kind == NexusToken::Kind::end)
            return nexusError(nx, Error::missingSemicolon, nullptr, "CHARLABELS HAS NO \";\"");
        if (t.is(';')) return Error::none;
        if (t.is(',')) continue;
        if (c >= nx.ctx.m.nchar) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "MORE LABELS THAN THE %d CHARACTERS",
                          nx.ctx.m.nchar);
            return nexusError(nx, Error::scopeOutOfBounds, t.at, detail);
        }
        nameCharacter(nx, c, t);
        ++c;
    }
}

// The editor holds its title as lines, the tree program as one text.
void takeTitle(NexusRead& nx, const std::string& title) {
    DataMatrix& m = nx.ctx.m;
    if (nx.ctx.r.flavour == Flavour::tree)
        m.title = title.substr(0, 254);
    else
        m.titleLines = splitTitleLines(title);
}

Error readCharactersBlock(NexusRead& nx, const std::string& name, const char* begun) {
    DataMatrix& m = nx.ctx.m;
    if (nx.charactersSeen || m.matrixRead) {
        nexusIgnore(nx, nx.charactersSeen ? "A SECOND MATRIX (BLOCK " + name + ")"
                                          : "THE MATRIX (ONE IS HELD)");
        skipBlock(nx, name, begun, nullptr);
        return nx.ctx.firstError;
    }
    nx.charactersSeen = true;
    for (;;) {
        const NexusToken t = nexusToken(nx);
        if (nx.ctx.stop) return nx.ctx.firstError;
        if (t.kind == NexusToken::Kind::end)
            return nexusError(nx, Error::eofInData, begun,
                              "BLOCK " + name + " BEGUN HERE HAS NO END");
        if (t.is(';')) continue;
        if (t.isWord("END") || t.isWord("ENDBLOCK")) {
            if (!skipNexusCommand(nx) && !nx.ctx.stop)
                return nexusError(nx, Error::missingSemicolon, t.at, "\";\" EXPECTED AFTER END");
            break;
        }
        nx.ctx.keyword = nexusUpper(t.text);
        Error e = Error::none;
        const bool needsMatrix = t.isWord("CHARSTATELABELS") || t.isWord("CHARLABELS") ||
                                 t.isWord("STATELABELS") || t.isWord("MATRIX") ||
                                 t.isWord("TAXLABELS");
        if (needsMatrix && !nx.matrixSized)
            return nexusError(nx, Error::eofReadingCounts, t.at,
                              nexusUpper(t.text) + " BEFORE DIMENSIONS");
        if (t.isWord("DIMENSIONS")) {
            if (nx.matrixSized) return nexusError(nx, Error::xread, t.at, "DIMENSIONS GIVEN TWICE");
            e = readDimensions(nx, t.at);
        } else if (t.isWord("FORMAT")) {
            e = readFormat(nx, t.at);
        } else if (t.isWord("CHARSTATELABELS")) {
            e = readStateLabels(nx, true);
        } else if (t.isWord("STATELABELS")) {
            e = readStateLabels(nx, false);
        } else if (t.isWord("CHARLABELS")) {
            e = readCharlabels(nx);
        } else if (t.isWord("TAXLABELS")) {
            e = readTaxlabels(nx, m.ntax, t.at);
        } else if (t.isWord("TITLE")) {
            const NexusToken title = nexusLabel(nx);
            if (title.kind == NexusToken::Kind::word || title.kind == NexusToken::Kind::quoted)
                takeTitle(nx, title.text);
            if (!title.is(';')) (void)skipNexusCommand(nx);
        } else if (t.isWord("MATRIX")) {
            if (nx.matrixDone)
                return nexusError(nx, Error::xread, t.at, "A SECOND MATRIX IN THE BLOCK");
            e = readNexusMatrix(nx);
            if (e == Error::none && !nx.ctx.stop) {
                nx.matrixDone = true;
                m.matrixRead = true;
            }
        } else {
            nexusIgnore(nx, nexusUpper(t.text) + " IN THE " + name + " BLOCK");
            (void)skipNexusCommand(nx);
        }
        nx.ctx.keyword.clear();
        if (e != Error::none || nx.ctx.stop) return e;
    }
    if (!nx.matrixDone)
        return nexusError(nx, Error::noXread, begun, "BLOCK " + name + " HAS NO MATRIX");
    return Error::none;
}

// The block's name after BEGIN and its ";".
bool blockName(NexusRead& nx, std::string& name, const char* at) {
    const NexusToken t = nexusToken(nx);
    if (nx.ctx.stop) return false;
    if (t.kind != NexusToken::Kind::word && t.kind != NexusToken::Kind::quoted) {
        nexusError(nx, Error::eofInData, at, "BEGIN NEEDS THE NAME OF A BLOCK");
        return false;
    }
    name = nexusUpper(t.text);
    const NexusToken semicolon = nexusToken(nx);
    if (!semicolon.is(';')) {
        if (!nx.ctx.stop)
            nexusError(nx, Error::missingSemicolon, semicolon.at ? semicolon.at : at,
                       "\";\" EXPECTED AFTER BEGIN " + name);
        return false;
    }
    return true;
}

void tellIgnored(NexusRead& nx) {
    if (nx.ignored.empty()) return;
    std::string text = "NEXUS: PASSED OVER ";
    for (std::size_t i = 0; i < nx.ignored.size(); ++i) {
        if (i > 0) text += "; ";
        text += nx.ignored[i];
    }
    notify(nx.ctx, text);
}

}  // namespace

void readNexus(ReadContext& ctx) {
    NexusRead nx(ctx);
    Reader& r = ctx.r;
    ctx.s.section = Section::nexus;
    // Characters a NEXUS file does not type are unordered, the format's
    // rule, unless the user chose otherwise.
    r.rules.dialect = true;
    r.rules.nonadditive = r.nonadditiveChoice != ReadChoice::off;
    ctx.dialect = true;
    if (ctx.m.matrixRead) {
        // A matrix is held (the editor's READ): the file's sets and trees
        // are taken for it.
        for (int t = 0; t < ctx.m.ntax; ++t) nx.wholeNames.push_back(wholeTaxonName(ctx.m, t));
        for (int c = 0; c < ctx.m.nchar; ++c)
            if (!ctx.m.characters[c].name.empty())
                nx.characterByLabel[nexusUpper(ctx.m.characters[c].name)] = c;
    }
    (void)nexusToken(nx);  // #NEXUS
    while (!ctx.stop) {
        const NexusToken t = nexusToken(nx);
        if (t.kind == NexusToken::Kind::end || ctx.stop) break;
        if (t.is(';')) continue;
        if (!t.isWord("BEGIN")) {
            nexusIgnore(nx, "COMMAND " + nexusUpper(t.text) + " OUTSIDE A BLOCK");
            if (!t.isWord("END") && !t.isWord("ENDBLOCK")) (void)skipNexusCommand(nx);
            continue;
        }
        std::string name;
        if (!blockName(nx, name, t.at)) break;
        const char* body = ctx.s.p;
        if (name == "TAXA") {
            (void)readTaxaBlock(nx, t.at);
        } else if (name == "DATA" || name == "CHARACTERS") {
            (void)readCharactersBlock(nx, name, t.at);
        } else if (name == "ASSUMPTIONS" || name == "SETS" || name == "TREES") {
            const char* end = nullptr;
            if (skipBlock(nx, name, t.at, &end)) nx.deferred.push_back({name, body, end});
        } else {
            if (skipBlock(nx, name, t.at, nullptr)) nexusIgnore(nx, "BLOCK " + name);
        }
    }
    if (ctx.stop) return;
    if (!ctx.m.matrixRead) {
        // No matrix: the programs say so as for a file without xread.
        tellIgnored(nx);
        return;
    }
    const char* end = ctx.s.p;
    for (const NexusRead::Deferred& block : nx.deferred) {
        if (block.name == "TREES") continue;
        if (readNexusSets(nx, block) != Error::none || ctx.stop) return;
    }
    for (const NexusRead::Deferred& block : nx.deferred) {
        if (block.name != "TREES") continue;
        if (readNexusTrees(nx, block) != Error::none || ctx.stop) return;
    }
    ctx.s.p = end;
    tellIgnored(nx);
}

}  // namespace core
