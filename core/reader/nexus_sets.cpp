// The blocks of a NEXUS file read once its matrix is known: ASSUMPTIONS and
// SETS, whose types, weights, exclusions and sets map onto the codes the
// programs have (additive or nonadditive, weight, active; named character
// sets; taxon groups and the outgroup), and TREES, whose trees become the
// kept trees as a tree file's do.

#include "core/reader/nexus_read.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/newick_trees.h"

namespace core {

namespace {

using Tokens = std::vector<NexusToken>;

// Interprets one command of an ASSUMPTIONS or SETS block from its tokens, gathered beforehand
// without the closing ";". The cursor `i` moves forward through `tokens`: `head` takes the name
// and qualifiers, then `list`, `members` or `valueLists` turns the rest into indices from 0, and
// the method for the command writes them into the matrix or the sets in `nx`. A method that fails
// has reported through `nexusError`, which also stops the reading, so callers only pass the
// failure on. `typed` belongs to `nx` and outlives the reader, while `i` and `changed` start anew
// with each command.
struct SetsReader {
    NexusRead& nx;
    const Tokens& tokens;
    std::size_t i = 0;
    bool changed = false;  // codes changed: derived figures are recomputed
    std::vector<std::uint8_t>& typed;

    DataMatrix& m() { return nx.ctx.m; }
    bool atEnd() const { return i >= tokens.size(); }
    const NexusToken& token() const { return tokens[i]; }
    const char* place() const {
        // Past the last token the place is that last token, so an error about something absent
        // still points into the command. With no tokens it is null, and nexusError then leaves the
        // scanner where it stands.
        return i < tokens.size() ? tokens[i].at : tokens.empty() ? nullptr : tokens.back().at;
    }

    Error fail(Error e, const std::string& detail) { return nexusError(nx, e, place(), detail); }

    // The index a name stands for among taxa or characters, or -1.
    int named(const NexusToken& t, bool taxa) {
        // Names are compared in the form nexusName gives them, where an unquoted underscore has
        // become a blank: Homo_sapiens is looked up as "Homo sapiens".
        const std::string name = nexusName(t);
        const std::string key = nexusUpper(name);
        if (taxa) {
            // The exact spelling is tried over the whole list before case is disregarded, so that
            // of two taxa named "Alpha" and "ALPHA" each can still be reached by its own spelling.
            for (std::size_t k = 0; k < nx.wholeNames.size(); ++k)
                if (nx.wholeNames[k] == name) return static_cast<int>(k);
            for (std::size_t k = 0; k < nx.wholeNames.size(); ++k)
                if (nexusUpper(nx.wholeNames[k]) == key) return static_cast<int>(k);
            return -1;
        }
        // The label is looked up in capitals, first with its blanks as underscores and then with
        // the blanks kept, so either way of writing it finds the character.
        std::string underscored = key;
        std::replace(underscored.begin(), underscored.end(), ' ', '_');
        if (auto f = nx.characterByLabel.find(underscored); f != nx.characterByLabel.end())
            return f->second;
        if (auto f = nx.characterByLabel.find(key); f != nx.characterByLabel.end())
            return f->second;
        return -1;
    }

    // A number of a list (from 1) as an index; -1 when reported.
    int number(const NexusToken& t, int limit, bool taxa) {
        // The result has two failures that callers must keep apart: -1 is a number out of bounds,
        // already reported, and -2 is a token that is no number, not reported, which may still be
        // a name. With 10 characters "3" gives 2, "." gives 9, "11" gives -1 and "abc" gives -2.
        int n = 0;
        if (t.kind == NexusToken::Kind::word && t.text == ".") return limit - 1;
        if (!nexusWholeNumber(t, n)) return -2;
        if (n < 1 || n > limit) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "%s %d: THERE ARE %d",
                          taxa ? "TAXON" : "CHARACTER", n, limit);
            nexusError(nx, Error::scopeOutOfBounds, t.at, detail);
            return -1;
        }
        return n - 1;
    }

    // One list, up to a "," or the end of the command: numbers, ranges
    // «3-7», «3-.», steps «1-9\2», ALL, REMAINDER, and the names of sets,
    // characters or taxa. `done` marks what earlier lists of the command
    // took, for REMAINDER.
    bool list(bool taxa, std::vector<int>& out, const std::vector<std::uint8_t>& done) {
        // The loop stops on a "," without taking it; the caller decides whether another list may
        // follow. An empty list is no error and leaves `out` empty.
        const int limit = taxa ? m().ntax : m().nchar;
        out.clear();
        while (!atEnd() && !token().is(',')) {
            const NexusToken& t = token();
            ++i;
            if (t.isWord("ALL")) {
                for (int k = 0; k < limit; ++k) out.push_back(k);
                continue;
            }
            if (t.isWord("REMAINDER")) {
                // An index beyond the end of `done` counts as not taken, so a caller that passes
                // an empty vector gets the same from REMAINDER as from ALL.
                for (int k = 0; k < limit; ++k)
                    if (k >= static_cast<int>(done.size()) || !done[k]) out.push_back(k);
                continue;
            }
            // Numbers are tried before names, so a set, character or taxon whose name is made of
            // digits alone is not reached here by that name when it has nine digits or fewer.
            const int first = number(t, limit, taxa);
            if (first == -1) return false;
            if (first >= 0) {
                int last = first;
                int step = 1;
                // The scanner makes "-" and "\" tokens of their own, so "3-7" arrives as three
                // tokens, the same as "3 - 7".
                if (!atEnd() && token().is('-')) {
                    ++i;
                    if (atEnd()) {
                        fail(Error::ccode, "A RANGE WITHOUT ITS END");
                        return false;
                    }
                    // The end is read before `i` moves on, so the error for a word that is no
                    // number points at that word. An end out of bounds was reported by `number`
                    // itself.
                    last = number(token(), limit, taxa);
                    if (last == -1) return false;
                    if (last == -2) {
                        fail(Error::ccode, "'" + token().text + "' IS NO END OF A RANGE");
                        return false;
                    }
                    ++i;
                }
                // The step is looked for whether or not a range came before it. After a lone
                // number it changes nothing, since `last` equals `first`.
                if (!atEnd() && token().is('\\')) {
                    ++i;
                    if (atEnd() || !nexusWholeNumber(token(), step) || step < 1) {
                        fail(Error::ccode, "A STEP \\N NEEDS A WHOLE NUMBER ABOVE 0");
                        return false;
                    }
                    ++i;
                }
                // Both ends are included: "1-9\3" has first 0, last 8 and step 3, and gives 0, 3
                // and 6, the characters 1, 4 and 7. A range written backwards, such as "7-3", adds
                // nothing.
                for (int k = first; k <= last; k += step) out.push_back(k);
                continue;
            }
            // A name: of a set, else of a character or taxon.
            auto& sets = taxa ? nx.taxsets : nx.charsets;
            // A set is preferred to a character or taxon of the same name. Its members are already
            // indices and are copied in as they are.
            if (auto s = sets.find(nexusUpper(t.text)); s != sets.end()) {
                out.insert(out.end(), s->second.begin(), s->second.end());
                continue;
            }
            const int k = named(t, taxa);
            if (k < 0) {
                // The cursor was moved past the name above; it goes back one so that the error
                // points at the name and not at what follows it.
                i -= 1;
                fail(Error::ccode, std::string("NO ") +
                                       (taxa ? "TAXON OR TAXSET" : "CHARACTER OR CHARSET") +
                                       " NAMED " + t.text);
                return false;
            }
            out.push_back(k);
        }
        // Sorting and dropping duplicates means that overlapping items count once: "3 1-3" gives
        // 0, 1, 2. The order written is lost here, which is why `taxset` looks at the tokens again
        // for the first taxon.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return true;
    }

    // The head of a set command: «[*] name [(QUALIFIER ...)] =». `starred`
    // and `vector` say what it held; false when it was reported.
    bool head(std::string& name, bool& starred, bool& vector, bool needsName = true) {
        starred = false;
        vector = false;
        // The "*" is taken from any command that has a head, but only `applies` acts on it.
        if (!atEnd() && token().is('*')) {
            starred = true;
            ++i;
        }
        if (needsName) {
            if (atEnd() || token().kind == NexusToken::Kind::punctuation) {
                fail(Error::ccode, "A NAME IS EXPECTED");
                return false;
            }
            name = nexusName(token());
            ++i;
        }
        if (!atEnd() && token().is('(')) {
            // Of the words in the parentheses only VECTOR has an effect; the rest are passed over.
            // The loop ends on the ")" or at the end of the command, and only a ")" is stepped
            // over.
            for (++i; !atEnd() && !token().is(')'); ++i) {
                if (token().isWord("VECTOR")) vector = true;
                if (token().isWord("TOKENS") || token().isWord("NOTOKENS") ||
                    token().isWord("STANDARD") || token().isWord("CHARACTERS") ||
                    token().isWord("TAXA") || token().isWord("VECTOR"))
                    continue;
            }
            if (!atEnd()) ++i;
        }
        // The commands that apply at once (CTYPE, WEIGHTS, EXCLUDE) name no
        // set and need no "=".
        if (!needsName) {
            // Without a name the "=" is optional, so the cursor is left on the first value or list
            // item in either case.
            if (!atEnd() && token().is('=')) ++i;
            return true;
        }
        if (atEnd() || !token().is('=')) {
            fail(Error::ccode, "\"=\" IS EXPECTED");
            return false;
        }
        ++i;
        return true;
    }

    // `type` must be in capitals, as the callers pass it. The old code is compared with the new
    // one, so that setting a type the character already has does not ask for the derived figures
    // again.
    void setType(int c, const std::string& type) {
        CharacterInfo& info = m().characters[c];
        const std::uint8_t was = info.nonadditive;
        if (type == "ORD") {
            info.nonadditive = 0;
        } else if (type == "UNORD") {
            info.nonadditive = 1;
        } else {
            info.nonadditive = 1;
            nexusIgnore(nx, "TYPE " + type + " (READ AS UNORD)");
        }
        // Marks the type as given explicitly, which keeps a later DEFTYPE from replacing it.
        typed[c] = 1;
        changed = changed || was != info.nonadditive;
    }

    // `weight` must be within 0 to 255, as weightOf leaves it: the field holds eight bits, and 300
    // would be stored as 44.
    void setWeight(int c, int weight) {
        CharacterInfo& info = m().characters[c];
        if (info.weight == weight) return;
        const int old = info.weight;
        info.weight = static_cast<std::uint8_t>(weight);
        // The matrix already holds the new weight when the hook runs, so the old one is passed
        // along with it.
        if (nx.ctx.r.hooks.weightChanged) nx.ctx.r.hooks.weightChanged(c, old, weight);
        changed = true;
    }

    void setExcluded(int c, bool excluded) {
        CharacterInfo& info = m().characters[c];
        // The flag is compared as 0 or 1, and a character already in the wanted state does not set
        // `changed`.
        if (info.deactivated == (excluded ? 1 : 0)) return;
        info.deactivated = excluded ? 1 : 0;
        changed = true;
    }

    // A weight as the programs hold it: a whole number 0 to 255.
    bool weightOf(const NexusToken& t, int& weight) {
        char* end = nullptr;
        const double value = std::strtod(t.text.c_str(), &end);
        // The whole token must be a number: "2x" leaves `end` on the "x" and is refused. An empty
        // text needs its own test, because there `end` stands on the closing null at once. Writing
        // the comparison as !(value >= 0) refuses a NaN as well as a negative number.
        if (t.text.empty() || end == nullptr || *end != '\0' || !(value >= 0)) {
            fail(Error::ccode, "'" + t.text + "' IS NO WEIGHT");
            return false;
        }
        // The value is capped before it is rounded, so a huge one cannot overflow the conversion.
        // 2.5 becomes 3 and 1000 becomes 255, and both leave a note because the result differs
        // from what was written.
        weight = static_cast<int>(std::lround(std::min(value, 255.0)));
        if (weight != value)
            nexusIgnore(nx, "WEIGHTS NOT WHOLE OR ABOVE 255 (ROUNDED, AT MOST 255)");
        return true;
    }

    // «value: list, value: list» or, in the VECTOR form, one value an item
    // (a character, or a taxon for `taxa`); `apply` takes each item and the
    // value's token.
    template <typename Apply>
    bool valueLists(bool vector, bool taxa, Apply apply) {
        const int limit = taxa ? m().ntax : m().nchar;
        if (vector) {
            // Values go to the items in order from index 0, with commas skipped and not counted.
            // Too many values are an error, caught before `apply` could get an index out of range;
            // too few leave the remaining items as they were.
            int k = 0;
            for (; !atEnd(); ++i) {
                if (token().is(',')) continue;
                if (k >= limit) {
                    fail(Error::scopeOutOfBounds,
                         "THE VECTOR HAS MORE VALUES THAN THERE ARE ITEMS");
                    return false;
                }
                if (!apply(k++, token())) return false;
            }
            return true;
        }
        // `done` gathers what the lists so far have taken. With 5 characters, "ORD: 1-3, UNORD:
        // REMAINDER" gives 0 to 2 to the first value and 3 and 4 to the second.
        std::vector<std::uint8_t> done(static_cast<std::size_t>(limit), 0);
        std::vector<int> items;
        while (!atEnd()) {
            if (token().is(',')) {
                ++i;
                continue;
            }
            const NexusToken value = token();
            ++i;
            if (atEnd() || !token().is(':')) {
                fail(Error::ccode, "\":\" IS EXPECTED AFTER " + value.text);
                return false;
            }
            ++i;
            if (!list(taxa, items, done)) return false;
            for (int k : items) {
                // Items are applied one at a time, so when a value is refused the items handled
                // before it keep their new codes.
                if (!apply(k, value)) return false;
                done[k] = 1;
            }
        }
        return true;
    }

    // A list of members, or its VECTOR form (1 for a member).
    bool members(bool vector, bool taxa, std::vector<int>& out) {
        if (!vector) {
            std::vector<std::uint8_t> none;
            const bool ok = list(taxa, out, none);
            // `list` succeeds only at a "," or at the end, so tokens left over here mean that a
            // second list was begun.
            if (ok && !atEnd()) {
                fail(Error::ccode, "ONE LIST IS EXPECTED");
                return false;
            }
            return ok;
        }
        out.clear();
        // Only the exact text "1" makes a member; another value just uses up its place. Indices
        // come in rising order, so `out` is sorted as it would be from `list`.
        return valueLists(true, taxa, [&](int k, const NexusToken& value) {
            if (value.text == "1") out.push_back(k);
            return true;
        });
    }

    // The head of a TYPESET, WTSET or EXSET (`named`), or of the CTYPE,
    // WEIGHTS or EXCLUDE that apply at once. True when the rest is to be
    // applied; false when the head was reported or the set, not marked "*",
    // is passed over (and said).
    bool applies(const char* command, bool named, bool& vector) {
        // False stands for both a reported head and a set passed over; the callers return
        // nx.ctx.firstError in either case.
        std::string name;
        bool starred = false;
        if (!head(name, starred, vector, named)) return false;
        if (named && !starred) {
            nexusIgnore(nx, std::string(command) + " " + name + " (NOT MARKED * TO APPLY)");
            return false;
        }
        return true;
    }

    Error typeset(bool named) {
        bool vector = false;
        if (!applies("TYPESET", named, vector)) return nx.ctx.firstError;
        // The type is put in capitals here because setType compares it as it stands. A name it
        // does not know is read as UNORD and noted.
        const bool ok = valueLists(vector, false, [&](int c, const NexusToken& value) {
            setType(c, nexusUpper(value.text));
            return true;
        });
        return ok ? Error::none : nx.ctx.firstError;
    }

    Error wtset(bool named) {
        bool vector = false;
        if (!applies("WTSET", named, vector)) return nx.ctx.firstError;
        const bool ok = valueLists(vector, false, [&](int c, const NexusToken& value) {
            int weight = 1;
            if (!weightOf(value, weight)) return false;
            setWeight(c, weight);
            return true;
        });
        return ok ? Error::none : nx.ctx.firstError;
    }

    Error exset(bool named) {
        bool vector = false;
        if (!applies("EXSET", named, vector)) return nx.ctx.firstError;
        std::vector<int> chars;
        if (!members(vector, false, chars)) return nx.ctx.firstError;
        // Characters not listed keep the state they had: the exclusions add to earlier ones and do
        // not replace them.
        for (int c : chars) setExcluded(c, true);
        return Error::none;
    }

    Error charset() {
        std::string name;
        bool starred = false, vector = false;
        if (!head(name, starred, vector)) return nx.ctx.firstError;
        std::vector<int> chars;
        if (!members(vector, false, chars)) return nx.ctx.firstError;
        nx.charsets[nexusUpper(name)] = chars;
        std::replace(name.begin(), name.end(), ' ', '_');
        // The empty partition name marks a set that stands by itself, unlike the parts that
        // `charpartition` adds under the name of their partition.
        return addSet({}, name, chars);
    }

    Error addSet(std::string_view partition, const std::string& name,
                 const std::vector<int>& chars) {
        const int k = findOrAddCharacterSet(m(), partition, name);
        if (k < 0) {
            // Having no room for another set is noted and not treated as an error, so the rest of
            // the file is still read.
            nexusIgnore(nx, "CHARACTER SETS BEYOND THE 1000TH");
            return Error::none;
        }
        for (int c : chars) addToCharacterSet(m(), c, k);
        return Error::none;
    }

    Error charpartition() {
        std::string name;
        bool starred = false, vector = false;
        if (!head(name, starred, vector)) return nx.ctx.firstError;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::vector<std::uint8_t> done(static_cast<std::size_t>(m().nchar), 0);
        std::vector<int> chars;
        while (!atEnd()) {
            if (token().is(',')) {
                ++i;
                continue;
            }
            std::string part = nexusName(token());
            std::replace(part.begin(), part.end(), ' ', '_');
            ++i;
            if (atEnd() || !token().is(':'))
                return fail(Error::ccode, "\":\" IS EXPECTED AFTER " + part);
            ++i;
            if (!list(false, chars, done)) return nx.ctx.firstError;
            // Marked only after the list is read, so REMAINDER in a later part takes just what the
            // parts before it left.
            for (int c : chars) done[c] = 1;
            const Error e = addSet(name, part, chars);
            if (e != Error::none) return e;
        }
        return Error::none;
    }

    Error taxset() {
        std::string name;
        bool starred = false, vector = false;
        if (!head(name, starred, vector)) return nx.ctx.firstError;
        // The order as listed: an outgroup's first taxon is its prime one.
        std::vector<int> taxa;
        if (vector) {
            // In the vector form the members come in matrix order, so the first of them is also
            // the first listed.
            if (!members(true, true, taxa)) return nx.ctx.firstError;
        } else {
            std::vector<std::uint8_t> none;
            if (!list(true, taxa, none)) return nx.ctx.firstError;
        }
        nx.taxsets[nexusUpper(name)] = taxa;
        DataMatrix& mx = m();
        if (nexusUpper(name) == "OUTGROUP") {
            for (int t : taxa) mx.outgroup[t] = 1;
            // For "OUTGROUP = 5 2" the sorted list is 1, 4, but the prime outgroup is 4, the taxon
            // written first. An empty list leaves the prime outgroup as it was.
            if (!taxa.empty()) mx.primeOutgroup = vector ? taxa.front() : firstListed(taxa);
            changed = true;
            return Error::none;
        }
        // A group's name is one word in the editor's tt lines.
        std::replace(name.begin(), name.end(), ' ', '_');
        TaxonGroup* group = nullptr;
        for (TaxonGroup& g : mx.groups)
            if (g.inUse && g.name == name) group = &g;
        if (group == nullptr) {
            mx.groups.push_back(TaxonGroup{true, name, {}});
            // The pointer is taken after push_back, which may move the groups in memory.
            group = &mx.groups.back();
        }
        // The flags are sized to the capacity and not to the present number of taxa, and are
        // cleared first, so a group defined again has only its new members.
        group->members.assign(static_cast<std::size_t>(mx.taxonCapacity), 0);
        for (int t : taxa) group->members[t] = 1;
        return Error::none;
    }

    // The first taxon the list named (the lists are sorted once read).
    int firstListed(const std::vector<int>& sorted) {
        std::size_t k = 0;
        while (k < tokens.size() && !tokens[k].is('=')) ++k;
        // The search starts after the "=", so the set's own name is not mistaken for a taxon. If
        // no token there gives a taxon, as with ALL when no taxon bears that name, the lowest
        // index serves.
        for (++k; k < tokens.size(); ++k) {
            int n = 0;
            if (nexusWholeNumber(tokens[k], n) && n >= 1 && n <= m().ntax) return n - 1;
            const int t = named(tokens[k], true);
            if (t >= 0) return t;
        }
        return sorted.front();
    }

    Error options() {
        for (; !atEnd(); ++i) {
            const std::string key = nexusUpper(token().text);
            // An option takes three tokens: key, "=" and value. A word without the other two is
            // noted and only that word is passed over.
            if (i + 2 >= tokens.size() || !tokens[i + 1].is('=')) {
                nexusIgnore(nx, "OPTIONS " + key);
                continue;
            }
            const std::string value = nexusUpper(tokens[i + 2].text);
            // The loop's own step then moves past the value to the next key.
            i += 2;
            if (key == "DEFTYPE") {
                for (int c = 0; c < m().nchar; ++c) {
                    if (typed[c]) continue;
                    setType(c, value);
                    // setType has marked the character as typed, and the mark is taken off again:
                    // a default is not an explicit type, so a later DEFTYPE may still replace it.
                    typed[c] = 0;
                }
            } else if (key == "GAPMODE") {
                if (value != "MISSING")
                    nexusIgnore(nx, "OPTIONS GAPMODE=" + value + " (GAPS READ AS MISSING)");
            } else {
                nexusIgnore(nx, "OPTIONS " + key);
            }
        }
        return Error::none;
    }
};

}  // namespace

Error readNexusSets(NexusRead& nx, const NexusRead::Deferred& block) {
    ReadContext& ctx = nx.ctx;
    Scanner& s = ctx.s;
    s.p = block.begin;
    // Resizing keeps the marks already there, so a type set explicitly in one block still holds
    // against a DEFTYPE in a later one.
    nx.typed.resize(static_cast<std::size_t>(ctx.m.nchar), 0);
    bool changed = false;
    Tokens tokens;
    while (s.p < block.end && !ctx.stop) {
        const NexusToken t = nexusToken(nx);
        // The scanner knows nothing of the block's end, so a token may be read from beyond it; its
        // position tells, and it is not taken as a command.
        if (t.kind == NexusToken::Kind::end || t.at >= block.end) break;
        if (t.is(';')) continue;
        const std::string command = nexusUpper(t.text);
        ctx.keyword = command;
        if (!nexusCommandTokens(nx, tokens)) return ctx.firstError;
        // The values follow the order in which the fields are declared, so a field moved or added
        // in SetsReader must be matched here.
        SetsReader sr{nx, tokens, 0, false, nx.typed};
        Error e = Error::none;
        if (command == "TYPESET") {
            e = sr.typeset(true);
        } else if (command == "CTYPE") {
            e = sr.typeset(false);
        } else if (command == "WTSET") {
            e = sr.wtset(true);
        } else if (command == "WEIGHTS") {
            e = sr.wtset(false);
        } else if (command == "EXSET") {
            e = sr.exset(true);
        } else if (command == "EXCLUDE") {
            e = sr.exset(false);
        } else if (command == "CHARSET") {
            e = sr.charset();
        } else if (command == "CHARPARTITION") {
            e = sr.charpartition();
        } else if (command == "TAXSET") {
            e = sr.taxset();
        } else if (command == "OPTIONS") {
            e = sr.options();
        } else if (command == "USERTYPE") {
            // The definition itself is not used. Characters given this type later reach the last
            // branch of setType and become nonadditive.
            nexusIgnore(nx, "USERTYPE " + (tokens.empty() ? std::string() : tokens[0].text) +
                                " (ITS CHARACTERS READ AS UNORD)");
        } else if (command != "TITLE" && command != "LINK") {
            nexusIgnore(nx, command + " IN THE " + block.name + " BLOCK");
        }
        changed = changed || sr.changed;
        ctx.keyword.clear();
        if (e != Error::none || ctx.stop) return e;
    }
    // Called once after the last command and not after each, as one recomputation covers the
    // changes of the whole block. A return on an error above skips it.
    if (changed && ctx.r.hooks.codesChanged) ctx.r.hooks.codesChanged();
    return Error::none;
}

namespace {

// A tree as tread text, as the tree program writes it: «(0(1 2))».
std::string treadText(const std::vector<int>& tokens) {
    std::string out;
    bool number = false;
    for (int t : tokens) {
        if (t == openGroupToken) {
            out += '(';
            number = false;
        } else if (t == closeGroupToken) {
            out += ')';
            number = false;
        } else {
            // A blank is needed only between two numbers, where "1 2" would otherwise read as 12;
            // parentheses separate by themselves.
            if (number) out += ' ';
            out += std::to_string(t);
            number = true;
        }
    }
    return out;
}

// A name kept in quotes in tread text: no quote, and no "$", which would
// open a settings block there.
std::string quotedTreeName(std::string_view name) {
    // The cut comes first, and each replacement is one character for one, so the result is at most
    // 256 characters with its quotes.
    std::string out(name.substr(0, 254));
    for (char& c : out)
        if (c == '\'' || c == '$') c = '_';
    return "'" + out + "'";
}

}  // namespace

Error readNexusTrees(NexusRead& nx, const NexusRead::Deferred& block) {
    ReadContext& ctx = nx.ctx;
    DataMatrix& m = ctx.m;
    // Section and keyword are set for the whole block and put back only on success; the error
    // returns leave them, and nexusError has then stopped the reading.
    ctx.s.section = Section::tread;
    ctx.keyword = "TREE";
    const int ntax = m.ntax;
    std::vector<std::string> names = nx.wholeNames;
    if (!nx.taxaOrder.empty()) {
        names.clear();
        // When the file lists the taxa in an order of its own, the names are handed over in that
        // order, so that numbers in the trees count by it.
        for (int k : nx.taxaOrder) names.push_back(nx.wholeNames[k]);
    }
    const std::string_view body(block.begin, static_cast<std::size_t>(block.end - block.begin));
    ParsedTrees read = readTreesBlock(body, names, ntax);
    std::vector<std::uint8_t> leftOut(static_cast<std::size_t>(ntax), 0);
    std::string section;
    for (ParsedTree& tree : read.trees) {
        if (!nx.taxaOrder.empty()) {
            // Turns positions in the file's order back into matrix indices: with taxaOrder 2, 0, 1
            // a 0 in the tree becomes taxon 2. Negative tokens are the group marks and stay as
            // they are.
            for (int& t : tree.tokens)
                if (t >= 0) t = nx.taxaOrder[t];
            for (int& t : tree.missingTaxa) t = nx.taxaOrder[t];
        }
        for (int t : tree.missingTaxa) leftOut[t] = 1;
        // The tree program takes each tree through its hook, and an error from the hook ends the
        // block. Otherwise the trees are gathered as text.
        if (ctx.r.flavour == Flavour::tree) {
            if (ctx.r.hooks.storeTree) {
                const Error e = ctx.r.hooks.storeTree(tree.tokens, tree.name);
                if (e != Error::none) return nexusError(nx, e, block.begin, "TREE " + tree.name);
            }
        } else {
            // "*" separates one tree from the next, and the ";" added after the loop closes the
            // section.
            section += section.empty() ? " " : "\n* ";
            section += quotedTreeName(tree.name) + " " + treadText(tree.tokens);
        }
    }
    if (!section.empty()) {
        // The editor keeps the trees for the tree program, as it keeps a
        // tread section, with the names its numbers stand for.
        m.treadSections.push_back(section + "\n;");
        // One list of names goes in for each section, so the two vectors must grow together. The
        // names are copied as they are now, since the trees hold only numbers.
        m.treadTaxonNames.emplace_back(m.taxonNames.begin(), m.taxonNames.begin() + ntax);
    }
    std::string shown;
    int count = 0;
    for (int t = 0; t < ntax; ++t) {
        if (!leftOut[t]) continue;
        // Counting goes on past the twentieth taxon, as the count decides whether "..." is added.
        // Numbers are shown from 0.
        if (++count <= 20) {
            std::string name = m.taxonNames[t];
            std::replace(name.begin(), name.end(), ' ', '_');
            shown += " " + std::to_string(t) + " " + name;
        }
    }
    if (count > 20) shown += " ...";
    if (count > 0) notify(ctx, "TAXA LEFT OUT OF A TREE ARE PLACED AT ITS ROOT:" + shown);
    // Reported last, so the trees that could be read are already stored. `errorAt` counts from the
    // start of the block, hence the addition to reach a place in the file.
    if (!read.error.empty())
        return nexusError(nx, Error::tread, block.begin + read.errorAt, read.error);
    ctx.keyword.clear();
    ctx.s.section = Section::nexus;
    return Error::none;
}

}  // namespace core
