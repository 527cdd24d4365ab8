// The tokens of a NEXUS file: words, quoted words, punctuation, and
// comments (nested, "[!...]" and "[&...]" alike) passed over wherever they
// stand.

#include "core/reader/nexus_read.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace core {

namespace {

// The format's punctuation, each a token of its own in a command ("[" opens
// a comment and the quotes open words, so they are not among them).
constexpr bool isPunctuation(int c) {
    switch (c) {
        // clang-format off
        case '(': case ')': case '{': case '}': case '/': case '\\': case ',': case ';':
        case ':': case '=': case '*': case '`': case '+': case '-': case '<': case '>':
        // clang-format on
        case ']':
            return true;
        default:
            return false;
    }
}

// A quoted word from its opening quote (single or double); a doubled quote
// stands for one. False when the text ends first.
bool quotedWord(Scanner& s, std::string& out) {
    const char quote = *s.p;
    ++s.p;
    while (s.p < s.end) {
        const char c = *s.p;
        if (c == quote) {
            if (s.p + 1 < s.end && s.p[1] == quote) {
                out += quote;
                s.p += 2;
                continue;
            }
            ++s.p;
            return true;
        }
        out += c;
        ++s.p;
    }
    return false;
}

NexusToken quotedToken(NexusRead& nx) {
    NexusToken t;
    t.kind = NexusToken::Kind::quoted;
    t.at = nx.ctx.s.p;
    if (!quotedWord(nx.ctx.s, t.text)) {
        nexusError(nx, Error::eofInData, t.at, "A QUOTED WORD OPENED HERE IS NOT CLOSED");
        return NexusToken{};
    }
    return t;
}

}  // namespace

bool NexusToken::isWord(std::string_view upper) const {
    if (kind != Kind::word || text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < upper.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i]) return false;
    return true;
}

std::string nexusUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool nexusWholeNumber(const NexusToken& t, int& value) {
    if (t.kind != NexusToken::Kind::word || t.text.empty() || t.text.size() > 9) return false;
    for (char c : t.text)
        if (!isDigit(static_cast<unsigned char>(c))) return false;
    value = std::atoi(t.text.c_str());
    return true;
}

void nexusIgnore(NexusRead& nx, std::string what) {
    if (std::find(nx.ignored.begin(), nx.ignored.end(), what) == nx.ignored.end())
        nx.ignored.push_back(std::move(what));
}

std::string nexusName(const NexusToken& t) {
    std::string out = t.text;
    const bool quoted = t.kind == NexusToken::Kind::quoted;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        // A control byte in a name would travel into the saved file's name
        // words, where the readers take it for the end of the text or of
        // a word: a blank is what it stands nearest to. A quoted name may
        // hold what ends a command or opens a block in a Hennig86 file.
        if ((!quoted && c == '_') || u < 0x20 || u == 0x7F)
            c = ' ';
        else if (c == ';' || c == '$' || c == '#')
            c = '_';
    }
    return out;
}

Error nexusError(NexusRead& nx, Error e, const char* at, std::string_view detail) {
    ReadContext& ctx = nx.ctx;
    if (at != nullptr && at >= ctx.s.begin && at <= ctx.s.end) ctx.s.p = at;
    const Error reported = reportAt(ctx, e, detail);
    // A NEXUS file that goes wrong is read no further, whether the program
    // is starting or running: what follows depends on what failed.
    ctx.stop = true;
    return reported;
}

bool skipNexusSpace(NexusRead& nx) {
    Scanner& s = nx.ctx.s;
    for (;;) {
        while (s.p < s.end && isWhite(static_cast<unsigned char>(*s.p))) ++s.p;
        if (s.p == s.end) return false;
        if (*s.p != '[') return true;
        const char* open = s.p;
        int depth = 0;
        while (s.p < s.end) {
            if (*s.p == '[') ++depth;
            if (*s.p == ']' && --depth == 0) break;
            ++s.p;
        }
        if (s.p == s.end) {
            nexusError(nx, Error::eofInData, open, "A COMMENT OPENED HERE IS NOT CLOSED");
            return false;
        }
        ++s.p;
    }
}

namespace {

// A token from the next character that is no space: a quoted word, one
// character that `alone` says stands by itself, or a word up to the first
// that `ends` says ends it.
template <typename Alone, typename Ends>
NexusToken nextToken(NexusRead& nx, Alone alone, Ends ends) {
    Scanner& s = nx.ctx.s;
    if (!skipNexusSpace(nx)) return NexusToken{};
    const char c = *s.p;
    if (c == '\'' || c == '"') return quotedToken(nx);
    NexusToken t;
    t.at = s.p;
    if (alone(static_cast<unsigned char>(c))) {
        t.kind = NexusToken::Kind::punctuation;
        t.text.assign(1, c);
        ++s.p;
        return t;
    }
    t.kind = NexusToken::Kind::word;
    while (s.p < s.end && !ends(static_cast<unsigned char>(*s.p))) ++s.p;
    t.text.assign(t.at, static_cast<std::size_t>(s.p - t.at));
    return t;
}

}  // namespace

NexusToken nexusToken(NexusRead& nx) {
    return nextToken(nx, isPunctuation, [](int ch) {
        return isWhite(ch) || isPunctuation(ch) || ch == '[' || ch == '\'' || ch == '"';
    });
}

NexusToken nexusLabel(NexusRead& nx, LabelStop stop) {
    auto ends = [stop](int ch) {
        return isWhite(ch) || ch == ';' || ch == ',' || ch == '[' ||
               (stop == LabelStop::slash && ch == '/');
    };
    return nextToken(nx, ends, ends);
}

bool skipNexusCommand(NexusRead& nx) {
    for (;;) {
        const NexusToken t = nexusToken(nx);
        if (t.kind == NexusToken::Kind::end) return false;
        if (t.is(';')) return true;
    }
}

bool nexusCommandTokens(NexusRead& nx, std::vector<NexusToken>& out) {
    out.clear();
    const char* start = nx.ctx.s.p;
    for (;;) {
        NexusToken t = nexusToken(nx);
        if (t.kind == NexusToken::Kind::end) {
            if (!nx.ctx.stop)
                nexusError(nx, Error::missingSemicolon, start, "THE COMMAND HAS NO \";\"");
            return false;
        }
        if (t.is(';')) return true;
        out.push_back(std::move(t));
    }
}

}  // namespace core
