/*
 * Turns a line of search options into a SearchOptions, and the options back into text for a
 * report. The line is cut at blanks, tabs and commas; each word is put in upper case, split at its
 * "=" and matched against the known names, and its number is checked before a field is set. Words
 * are applied in order, so a later one overrides an earlier one for the same field.
 */
#include "arbrix/search/search_options.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

namespace arbrix::search {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The whole text must be one number, so "10x" fails. The last test also turns away NaN, while
// infinity passes here and is stopped by the limit in apply.
bool number(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc{} && r.ptr == end && out >= 0;
}

// A name typed matches when it is at least three letters and a start of
// the full name.
bool named(const std::string& typed, std::string_view full) {
    return typed.size() >= 3 && typed.size() <= full.size() &&
           full.substr(0, typed.size()) == typed;
}

// The names differ within their first three letters (SEC and SEE, for instance), so the order of
// the tests does not matter; a new name must keep to that.
bool apply(const std::string& word, SearchOptions& o) {
    const std::size_t eq = word.find('=');
    const std::string name = upper(word.substr(0, eq));
    if (eq == std::string::npos) {
        if (named(name, "EXACT") || name == "BB") return o.exact = true;
        if (name == "SPR") return (o.spr = true), true;
        if (name == "TBR") return (o.spr = false), true;
        return false;
    }
    double v = 0;
    // The limit keeps v within the range of an int. The conversion drops fractions: HITS=2.9 gives
    // 2 and FUSE=0.5 turns fusing off, while TIME takes v itself.
    if (!number(word.substr(eq + 1), v) || v > 1e9) return false;
    const int n = static_cast<int>(v);
    if (named(name, "REPLICATES")) return (o.replicates = n), true;
    if (named(name, "HITS")) return (o.hits = n), true;
    if (named(name, "RATCHET")) return (o.ratchet = n), true;
    if (named(name, "DRIFT")) return (o.drift = n), true;
    if (named(name, "SECTORS")) return (o.sectors = n), true;
    if (named(name, "FUSE")) return (o.fuse = n != 0), true;
    if (named(name, "TIME")) return (o.seconds = v), true;
    if (named(name, "SEED")) return (o.seed = static_cast<std::uint64_t>(v)), true;
    // Out of range, the && stops before the assignment and the word counts as not understood.
    if (named(name, "THREADS")) return n >= 1 && n <= 64 && ((o.threads = n), true);
    if (named(name, "KEEP")) return n >= 1 && ((o.keep = n), true);
    if (named(name, "TARGET")) return (o.target = static_cast<std::int64_t>(v)), true;
    return false;
}

}  // namespace

bool parseSearchOptions(std::string_view text, SearchOptions& options, std::string& wrong) {
    // Words change this copy, so a bad word after good ones leaves the caller's options untouched.
    SearchOptions o = options;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == ',')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ',')
            ++end;
        if (end > at) {
            const std::string word(text.substr(at, end - at));
            if (!apply(word, o)) {
                wrong = word;
                return false;
            }
        }
        at = end;
    }
    options = o;
    return true;
}

std::string describeSearch(const SearchOptions& o) {
    if (o.exact) return "EXACT (BRANCH AND BOUND)";
    std::string s = o.spr ? "SPR" : "TBR";
    s += ", RATCHET " + std::to_string(o.ratchet) + ", DRIFT " + std::to_string(o.drift);
    if (o.sectors >= 0) s += ", SECTORS " + std::to_string(o.sectors);
    s += o.fuse ? ", FUSING" : ", NO FUSING";
    if (o.hits > 0) s += ", " + std::to_string(o.hits) + " HITS";
    if (o.replicates > 0) s += ", " + std::to_string(o.replicates) + " REPLICATES";
    if (o.target >= 0) s += ", TARGET " + std::to_string(o.target);
    if (o.seconds > 0) {
        char t[32];
        std::snprintf(t, sizeof t, ", %g S", o.seconds);
        s += t;
    }
    s += ", SEED " + std::to_string(o.seed) + ", " + std::to_string(o.threads) +
         (o.threads == 1 ? " THREAD" : " THREADS");
    return s;
}

}  // namespace arbrix::search
