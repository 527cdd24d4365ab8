/*
 * Turns Newick lists and NEXUS trees blocks into tree tokens with taxon numbers, and writes names
 * as labels such text can carry. A Scanner steps through the text once and hands out characters
 * and words with blanks and comments gone; readOneTree draws one tree from it and asks a
 * TaxonLookup for the number behind each label. In NEXUS text treesCommand fills that lookup's
 * translate table, so a TRANSLATE command has to stand before the trees that use its keys. An
 * error stops the reading where the scanner stands, and the tree in hand is dropped.
 */
#include "core/newick_trees.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "core/tree_tokens.h"

namespace core {

namespace {

// Writing and reading both rest on this test: newickLabel quotes a name that fails it, and
// Scanner::word ends an unquoted word where it fails. Bytes from 0x7f up fail too, so a name with
// accented letters in UTF-8 is written in quotes.
bool plainLabelCharacter(unsigned char ch) {
    // What a Newick label may hold without quotes: no punctuation that the
    // format gives a meaning, no blank.
    if (ch <= ' ' || ch >= 0x7f) return false;
    return std::string_view("()[]':;,").find(static_cast<char>(ch)) == std::string_view::npos;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

// Names compare with "_" and blank alike.
std::string comparable(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

}  // namespace

std::string newickLabel(std::string_view name) {
    std::string plain = comparable(name);
    // The test runs on the form with "_" for blanks, so a blank alone calls for no quotes: "Homo
    // sapiens" gives Homo_sapiens, while "sp. (a)" gives 'sp. (a)' with its blank kept. An empty
    // name needs the quotes to show as a word.
    const bool needsQuotes = plain.empty() || !std::all_of(plain.begin(), plain.end(), [](char ch) {
                                 return plainLabelCharacter(static_cast<unsigned char>(ch));
                             });
    if (!needsQuotes) return plain;
    std::string quoted = "'";
    for (const char ch : name) {
        if (ch == '\'') quoted += '\'';
        quoted += ch;
    }
    return quoted + "'";
}

bool isNexusText(std::string_view text) {
    std::size_t at = 0;
    if (text.starts_with("\xEF\xBB\xBF")) at = 3;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return upper(text.substr(at, 6)) == "#NEXUS";
}

bool isNewickText(std::string_view text) {
    std::size_t at = 0;
    if (text.starts_with("\xEF\xBB\xBF")) at = 3;
    for (;;) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (at < text.size() && text[at] == '[') {
            const std::size_t end = text.find(']', at);
            // A comment with no end leaves nothing after it that could be a tree.
            if (end == std::string_view::npos) return false;
            at = end + 1;
            continue;
        }
        break;
    }
    return at < text.size() && text[at] == '(';
}

namespace {

// Reads the tokens of Newick and NEXUS text: labels (quoted or plain),
// punctuation, and nothing of comments.
struct Scanner {
    std::string_view text;
    std::size_t at = 0;
    bool lastQuoted = false;  // the last word came in quotes

    void skipBlanksAndComments() {
        for (;;) {
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
            if (at < text.size() && text[at] == '[') {
                // Comments may nest: in "[a [b] c]" depth goes 1, 2, 1, 0 and the scan stops on
                // the last bracket, which the step after the loop passes. A comment never closed
                // runs to the end of the text.
                int depth = 0;
                while (at < text.size()) {
                    if (text[at] == '[') ++depth;
                    if (text[at] == ']' && --depth == 0) break;
                    ++at;
                }
                if (at < text.size()) ++at;
                continue;
            }
            return;
        }
    }
    bool atEnd() {
        skipBlanksAndComments();
        return at >= text.size();
    }
    char peek() {
        skipBlanksAndComments();
        return at < text.size() ? text[at] : '\0';
    }
    // A label, or a word of a command; quotes taken off.
    std::string word() {
        skipBlanksAndComments();
        std::string out;
        lastQuoted = at < text.size() && text[at] == '\'';
        if (lastQuoted) {
            ++at;
            while (at < text.size()) {
                if (text[at] == '\'') {
                    // A doubled quote is one quote of the label, so 'O''Brien' reads as O'Brien; a
                    // single one ends it.
                    if (at + 1 < text.size() && text[at + 1] == '\'') {
                        out += '\'';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                out += text[at++];
            }
            return out;
        }
        // When the next character cannot stand in a word, nothing is read and the position stays
        // on it, so a caller that loops must step past it or stop. "=" ends a word so that "TREE
        // a=(1,2);" gives the name a and leaves the sign for treesCommand.
        while (at < text.size() && plainLabelCharacter(static_cast<unsigned char>(text[at])) &&
               text[at] != '=')
            out += text[at++];
        return out;
    }
};

struct TaxonLookup {
    std::map<std::string, int> exact;
    std::map<std::string, int> anyCase;
    std::map<std::string, std::string> translate;  // NEXUS: key to label
    int count = 0;

    // The order settles ties: a translate key comes before a taxon name, the exact spelling before
    // one in another case, and a plain number last. A taxon named "3" is therefore found by its
    // name, not as the third.
    int find(const std::string& label) const {
        std::string name = label;
        if (auto t = translate.find(label); t != translate.end()) name = t->second;
        const std::string key = comparable(name);
        if (auto e = exact.find(key); e != exact.end()) return e->second;
        if (auto a = anyCase.find(upper(key)); a != anyCase.end()) return a->second;
        // A bare number in a file without a translate table counts the taxa
        // from 1, as the files of other programs do.
        if (translate.empty() && !name.empty() && name.size() < 10 &&
            std::all_of(name.begin(), name.end(),
                        [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); })) {
            // Nine digits at most, so the value fits a long of 32 bits. "1" gives taxon 0; "0" or
            // a number above count finds nothing.
            const long n = std::strtol(name.c_str(), nullptr, 10);
            if (n >= 1 && n <= static_cast<long>(count)) return static_cast<int>(n - 1);
        }
        return -1;
    }
};

TaxonLookup lookupOf(const std::vector<std::string>& taxonNames, int ntax) {
    TaxonLookup lookup;
    for (int k = 0; k < ntax && k < static_cast<int>(taxonNames.size()); ++k) {
        // emplace keeps an entry already there, so of two names that compare alike the first in
        // the matrix is the one found.
        lookup.exact.emplace(comparable(taxonNames[k]), k);
        lookup.anyCase.emplace(upper(comparable(taxonNames[k])), k);
    }
    lookup.count = ntax;
    return lookup;
}

// One tree from "(" to ";", into tokens. False with a message. The nesting
// is counted, never followed by recursion, so any depth reads.
bool readOneTree(Scanner& sc, const TaxonLookup& lookup, int ntax, ParsedTree& tree,
                 std::string& error) {
    std::vector<char> seen(static_cast<std::size_t>(ntax), 0);
    int depth = 0;
    bool any = false;
    while (!sc.atEnd()) {
        const char ch = sc.peek();
        // ";" ends the tree at any depth, and the depth check after the loop refuses one that
        // comes too early. A last tree without its ";" is still taken, as the end of the text ends
        // the loop too.
        if (ch == ';') {
            ++sc.at;
            break;
        }
        if (ch == '(') {
            ++sc.at;
            tree.tokens.push_back(openGroupToken);
            ++depth;
        } else if (ch == ')') {
            ++sc.at;
            if (depth == 0) {
                error = "TREE " + tree.name + ": A \")\" CLOSES NO GROUP";
                return false;
            }
            tree.tokens.push_back(closeGroupToken);
            --depth;
            // An internal node's label (support values and the like) says
            // nothing of the taxa.
            if (sc.peek() != ':' && sc.peek() != ',' && sc.peek() != ')' && sc.peek() != ';')
                (void)sc.word();
        } else if (ch == ',') {
            // Commas leave no token, since groups and taxa alone give the shape: "(a,(b,c));" with
            // a, b, c as taxa 0 to 2 becomes open 0 open 1 2 close close.
            ++sc.at;
        } else if (ch == ':') {
            ++sc.at;
            (void)sc.word();  // branch length
        } else {
            const std::string label = sc.word();
            // The character begins no word, as with "=" or "]"; going on would leave the loop
            // standing on it.
            if (label.empty()) {
                error = std::string("TREE ") + tree.name + ": UNEXPECTED \"" + ch + "\"";
                return false;
            }
            const int taxon = lookup.find(label);
            if (taxon < 0 || taxon >= ntax) {
                error = "TREE " + tree.name + ": NO TAXON NAMED " + label;
                return false;
            }
            if (seen[taxon]) {
                error = "TREE " + tree.name + ": TAXON " + label + " NAMED TWICE";
                return false;
            }
            seen[taxon] = 1;
            tree.tokens.push_back(taxon);
            any = true;
        }
    }
    // Refuses a tree with no taxon, such as "();", and one that does not begin with a group, such
    // as a lone name.
    if (!any || tree.tokens.empty() || tree.tokens.front() != openGroupToken) {
        error = "TREE " + tree.name + ": NOT A TREE";
        return false;
    }
    if (depth != 0) {
        error = "TREE " + tree.name + ": A GROUP IS NOT CLOSED";
        return false;
    }
    for (int k = 0; k < ntax; ++k)
        if (!seen[k]) tree.missingTaxa.push_back(k);
    return true;
}

// Passes over a NEXUS command up to and with its ";".
void skipCommand(Scanner& sc) {
    while (!sc.atEnd()) {
        const char ch = sc.peek();
        if (ch == ';') {
            ++sc.at;
            return;
        }
        // A quoted word is taken whole, since a ";" inside it does not end the command.
        if (ch == '\'')
            (void)sc.word();
        else
            ++sc.at;
    }
}

// One command of a trees block (TRANSLATE, TREE, UTREE; any other is passed
// over). False when it ended the reading with an error.
bool treesCommand(Scanner& sc, const std::string& command, TaxonLookup& lookup, int ntax,
                  ParsedTrees& out) {
    if (command == "TRANSLATE") {
        while (!sc.atEnd() && sc.peek() != ';') {
            const std::string key = sc.word();
            const std::string label = sc.word();
            // Either word is empty when punctuation stands in its place, as in "1 ,". A comma
            // after the last pair does no harm, because the loop looks for ";" before each pair.
            if (key.empty() || label.empty()) {
                out.error = "TRANSLATE TABLE NOT UNDERSTOOD";
                return false;
            }
            lookup.translate[key] = label;
            if (sc.peek() == ',') ++sc.at;
        }
        if (sc.peek() == ';') ++sc.at;
    } else if (command == "TREE" || command == "UTREE") {
        if (sc.peek() == '*') ++sc.at;
        ParsedTree tree;
        tree.name = sc.word();
        // In a plain label "_" stands for a blank.
        if (!sc.lastQuoted) std::replace(tree.name.begin(), tree.name.end(), '_', ' ');
        if (sc.peek() != '=') {
            out.error = "TREE " + tree.name + ": \"=\" EXPECTED";
            return false;
        }
        ++sc.at;
        if (!readOneTree(sc, lookup, ntax, tree, out.error)) return false;
        out.trees.push_back(std::move(tree));
    } else {
        skipCommand(sc);
    }
    return true;
}

// The next command's word, upper-cased, past stray ";" and anything that
// is no word; false at the end.
bool nextCommand(Scanner& sc, std::string& command) {
    while (!sc.atEnd()) {
        if (sc.peek() == ';') {
            ++sc.at;
            continue;
        }
        command = upper(sc.word());
        if (!command.empty()) return true;
        // word() took nothing, so one character is passed by hand; otherwise a stray "=" or ","
        // would hold the loop here for ever.
        ++sc.at;
    }
    return false;
}

}  // namespace

ParsedTrees readTreesBlock(std::string_view body, const std::vector<std::string>& taxonNames,
                           int ntax) {
    ParsedTrees out;
    TaxonLookup lookup = lookupOf(taxonNames, ntax);
    Scanner sc{body, 0};
    std::string command;
    while (nextCommand(sc, command)) {
        if (!treesCommand(sc, command, lookup, ntax, out)) {
            // Counted from the start of body, not of the file it was cut from, and it may lie just
            // past the word that was wrong.
            out.errorAt = sc.at;
            return out;
        }
    }
    return out;
}

ParsedTrees readTreeText(std::string_view text, const std::vector<std::string>& taxonNames,
                         int ntax) {
    ParsedTrees out;
    TaxonLookup lookup = lookupOf(taxonNames, ntax);
    Scanner sc{text, 0};
    if (text.starts_with("\xEF\xBB\xBF")) sc.at = 3;

    if (!isNexusText(text)) {
        while (!sc.atEnd()) {
            ParsedTree tree;
            tree.name = "NEWICK " + std::to_string(out.trees.size());
            if (!readOneTree(sc, lookup, ntax, tree, out.error)) {
                out.errorAt = sc.at;
                return out;
            }
            out.trees.push_back(std::move(tree));
        }
        return out;
    }

    (void)sc.word();  // #NEXUS
    if (sc.peek() == '#') ++sc.at;
    bool inTrees = false;
    std::string command;
    while (nextCommand(sc, command)) {
        if (command == "BEGIN") {
            // Only commands inside a trees block reach treesCommand; the same words in another
            // block are passed over.
            inTrees = upper(sc.word()) == "TREES";
            if (sc.peek() == ';') ++sc.at;
        } else if (command == "END" || command == "ENDBLOCK") {
            inTrees = false;
            if (sc.peek() == ';') ++sc.at;
        } else if (inTrees) {
            if (!treesCommand(sc, command, lookup, ntax, out)) {
                out.errorAt = sc.at;
                return out;
            }
        } else {
            // Passing the whole command keeps the words inside it, such as the rows of a data
            // matrix, from being taken for commands.
            skipCommand(sc);
        }
    }
    return out;
}

}  // namespace core
