/*
 * Writes a matrix, its sets and its trees as NEXUS text, and says what a copy in NEXUS or Hennig86
 * form would lose. nexusText first settles which taxa are written and in what order; the taxa
 * block, the matrix rows, the taxon sets and the translate table all follow that one list.
 * cellStates brings both forms of cell to one set of bits, from which the symbols and the rows are
 * made. Tread text becomes Newick with taxa numbered from 1, and the translate table ties those
 * numbers to names.
 */
#include "core/nexus_writer.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>

#include "core/newick_trees.h"
#include "core/set_commands.h"
#include "core/tree_tokens.h"

namespace core {

namespace {

constexpr WideStateSet gapCell = 0;  // a gap, as the editor keeps it

// The states of a cell, wideMissingSet for a missing one and gapCell for
// the editor's gap.
WideStateSet cellStates(const DataMatrix& m, int t, int c) {
    if (m.form == CellForm::stateSets) {
        if (m.wideStates) return wideCell(m, t, c);
        // The narrow form has its own test for missing; it is turned into wideMissingSet here
        // because callers compare with that value alone.
        const StateSet s = stateCell(m, t, c);
        return isMissing(s) ? wideMissingSet : s;
    }
    const char code = m.codes[static_cast<std::size_t>(t)][static_cast<std::size_t>(c)];
    if (isBracketCode(code)) {
        WideStateSet set = 0;
        for (char ch : bracketText(m, code)) {
            // One "?", "-" or "." makes the whole bracket missing, whatever states stand beside
            // it. Otherwise the states add up as bits: 0 and 2 give 1 + 4 = 5.
            if (ch == '?' || ch == '-' || ch == '.') return wideMissingSet;
            const int state = ch >= '0' && ch <= '9' ? ch - '0' : letterState(ch);
            if (state >= 0) set |= WideStateSet{1} << state;
        }
        // A bracket in which no state was read would leave 0, which means a gap here, so it is
        // made missing instead.
        return set == 0 ? wideMissingSet : set;
    }
    if (code >= '0' && code <= '9') return WideStateSet{1} << (code - '0');
    if (code >= 'A' && code <= 'V') return WideStateSet{1} << letterState(code);
    switch (code) {
        // The small letters count as states 0 to 3 in the order c, g, a, t. A capital "A" never
        // gets this far: it was taken as a letter state above.
        case 'c':
            return 1u << 0;
        case 'g':
            return 1u << 1;
        case 'a':
            return 1u << 2;
        case 't':
            return 1u << 3;
        case '-':
            return gapCell;
        default:
            return wideMissingSet;  // "?", ".", "*", and a cell never filled
    }
}

// " 1-3 5 7-9": runs of the flagged indices, numbered from 1.
template <typename Flagged>
std::string ranges(int count, Flagged flagged) {
    return indexRuns(count, flagged, 1, '-');
}

// What a NEXUS word holds without quotes: none of the format's punctuation,
// no quote, no "_" (which stands for a blank there) and nothing below the
// blank.
bool plainInWord(unsigned char c) {
    return c > ' ' && c != 0x7f && c != '_' &&
           std::string_view("()[]{}/\\,;:=*'\"`+-<>").find(static_cast<char>(c)) ==
               std::string_view::npos;
}

// A name as one NEXUS word: as it is where it can be, its blanks as "_";
// else in quotes, a quote doubled.
std::string word(std::string_view name) {
    // A blank may turn into "_" only inside the name; at either end it forces quotes. "Homo
    // sapiens" gives Homo_sapiens, "O'Brien" gives 'O''Brien', and "a_b" gives 'a_b', because a
    // bare a_b would be read back as "a b".
    const bool plain = !name.empty() && name.front() != ' ' && name.back() != ' ' &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return c == ' ' || plainInWord(static_cast<unsigned char>(c));
                       });
    if (plain) {
        std::string out(name);
        std::replace(out.begin(), out.end(), ' ', '_');
        return out;
    }
    std::string quoted = "'";
    for (const char c : name) {
        if (c == '\'') quoted += '\'';
        quoted += c;
    }
    return quoted + "'";
}

// A name the programs keep as one word, "_" standing for each blank
// (character, state and set names), as a NEXUS word.
std::string wordOfOneWord(std::string_view name) {
    std::string blanks(name);
    // Blanks go in first because word() would quote a name with "_" in it: head_shape becomes
    // "head shape" and comes out as head_shape, unquoted.
    std::replace(blanks.begin(), blanks.end(), '_', ' ');
    return word(blanks);
}

// nexusText lists the symbols from 0 up to this number and appendMatrix looks each state up in
// them, so it must not be lower than any state in a written row. It is at least 1, so 0 and 1 are
// listed even for an empty matrix.
int highestStateOf(const DataMatrix& m, const std::vector<int>& taxa) {
    int highest = 1;
    for (int c = 0; c < m.nchar; ++c) highest = std::max(highest, m.characters[c].highestState);
    // Sets may name states no single cell holds.
    for (int t : taxa)
        for (int c = 0; c < m.nchar; ++c) {
            // The missing and gap values are marks, not states, and are kept out of the count. For
            // states 0 and 3 the set is 9, countl_zero gives 28, and 31 - 28 is 3.
            const WideStateSet s = cellStates(m, t, c);
            if (s != wideMissingSet && s != gapCell)
                highest = std::max(highest, 31 - std::countl_zero(s));
        }
    return highest;
}

void appendCharacterLabels(std::string& out, const DataMatrix& m) {
    std::string labels;
    for (int c = 0; c < m.nchar; ++c) {
        const CharacterInfo& info = m.characters[c];
        // Searched from the back, so that base() points just past the last named state and unnamed
        // ones at the end are dropped: "absent", "", "red", "" is written as absent _ red. With no
        // named state it equals begin().
        const auto named = std::find_if(info.stateNames.rbegin(), info.stateNames.rend(),
                                        [](const std::string& s) { return !s.empty(); });
        const auto end = named.base();
        if (info.name.empty() && end == info.stateNames.begin()) continue;
        if (!labels.empty()) labels += ",\n";
        labels += "\t\t" + std::to_string(c + 1);
        if (!info.name.empty()) labels += " " + wordOfOneWord(info.name);
        if (end != info.stateNames.begin()) {
            labels += " /";
            // An unnamed state between named ones is "_", the format's empty name.
            for (auto s = info.stateNames.begin(); s != end; ++s)
                labels += " " + (s->empty() ? std::string("_") : wordOfOneWord(*s));
        }
    }
    if (!labels.empty()) out += "\tCHARSTATELABELS\n" + labels + "\n\t;\n";
}

void appendMatrix(std::string& out, const DataMatrix& m, const std::vector<int>& taxa,
                  const std::string& symbols) {
    std::size_t longest = 0;
    std::vector<std::string> labels;
    for (int t : taxa) {
        labels.push_back(word(wholeTaxonName(m, t)));
        longest = std::max(longest, labels.back().size());
    }
    out += "\tMATRIX\n";
    std::string row;
    for (std::size_t k = 0; k < taxa.size(); ++k) {
        row = "\t" + labels[k];
        // Labels are measured as written, quotes included, and padded to the longest plus two
        // blanks, so the cells of all rows line up.
        row.append(longest - labels[k].size() + 2, ' ');
        for (int c = 0; c < m.nchar; ++c) {
            const WideStateSet s = cellStates(m, taxa[k], c);
            // Both marks are tested before bits are counted: a gap has no bit set and would
            // otherwise come out as "{}". Several states are written as their symbols in braces,
            // lowest first.
            if (s == wideMissingSet) {
                row += '?';
            } else if (s == gapCell) {
                row += '-';
            } else if (std::has_single_bit(s)) {
                row += symbols[static_cast<std::size_t>(std::countr_zero(s))];
            } else {
                row += '{';
                for (int st = 0; st < wideMaxStates; ++st)
                    if (s & (WideStateSet{1} << st)) row += symbols[static_cast<std::size_t>(st)];
                row += '}';
            }
        }
        out += row + "\n";
    }
    out += "\t;\n";
}

void appendAssumptions(std::string& out, const DataMatrix& m) {
    const auto& ch = m.characters;
    std::string text;
    // Every character's type, so that the file means the same whichever
    // default its reader has.
    const std::string unord = ranges(m.nchar, [&](int c) { return ch[c].nonadditive != 0; });
    const std::string ord = ranges(m.nchar, [&](int c) { return ch[c].nonadditive == 0; });
    // The runs bring their own leading blank, so none is added after a colon. With characters 1 to
    // 3 nonadditive and 4 additive the line holds "unord: 1-3, ord: 4".
    text += "\tTYPESET * UNTITLED =";
    if (!unord.empty()) text += " unord:" + unord + (ord.empty() ? "" : ",");
    if (!ord.empty()) text += " ord:" + ord;
    text += ";\n";
    // Collects each weight other than 1 once, in the order met. Weights 1 3 1 2 3 give "3: 2 5, 2:
    // 4".
    std::vector<int> weights;
    for (int c = 0; c < m.nchar; ++c)
        if (ch[c].weight != 1 &&
            std::find(weights.begin(), weights.end(), ch[c].weight) == weights.end())
            weights.push_back(ch[c].weight);
    if (!weights.empty()) {
        text += "\tWTSET * UNTITLED =";
        for (std::size_t k = 0; k < weights.size(); ++k) {
            text += (k == 0 ? " " : ", ") + std::to_string(weights[k]) + ":";
            text += ranges(m.nchar, [&](int c) { return ch[c].weight == weights[k]; });
        }
        text += ";\n";
    }
    const std::string excluded = ranges(m.nchar, [&](int c) { return ch[c].deactivated != 0; });
    if (!excluded.empty()) text += "\tEXSET * UNTITLED =" + excluded + ";\n";
    out += "BEGIN ASSUMPTIONS;\n" + text + "END;\n\n";
}

void appendSets(std::string& out, const DataMatrix& m, const std::vector<int>& taxa) {
    std::string text;
    // Lone character sets, then each partition with its parts in order.
    std::vector<std::string> partitions;
    for (std::size_t k = 0; k < m.characterSets.size(); ++k) {
        const CharacterSet& set = m.characterSets[k];
        auto members = [&](int c) { return inCharacterSet(m, c, static_cast<int>(k)); };
        if (set.partition.empty()) {
            text +=
                "\tCHARSET " + wordOfOneWord(set.name) + " =" + ranges(m.nchar, members) + ";\n";
        } else if (std::find(partitions.begin(), partitions.end(), set.partition) ==
                   partitions.end()) {
            partitions.push_back(set.partition);
        }
    }
    for (const std::string& partition : partitions) {
        std::string parts;
        for (std::size_t k = 0; k < m.characterSets.size(); ++k) {
            const CharacterSet& set = m.characterSets[k];
            if (set.partition != partition) continue;
            const std::string list =
                ranges(m.nchar, [&](int c) { return inCharacterSet(m, c, static_cast<int>(k)); });
            // A part with no characters is left out, and a partition with nothing but such parts
            // gets no line.
            if (list.empty()) continue;
            parts += (parts.empty() ? " " : ", ") + wordOfOneWord(set.name) + ":" + list;
        }
        if (!parts.empty())
            text += "\tCHARPARTITION " + wordOfOneWord(partition) + " =" + parts + ";\n";
    }
    // Taxa numbered as written.
    std::vector<int> number(static_cast<std::size_t>(m.ntax), -1);
    // Leads from a taxon's row in the matrix to its place in the file; -1 stays for a taxon that
    // is not written.
    for (std::size_t k = 0; k < taxa.size(); ++k) number[taxa[k]] = static_cast<int>(k);
    const int written = static_cast<int>(taxa.size());
    // Runs over places in the file and asks about the matrix row behind each, so the numbers fit
    // the TAXA block and taxa not written drop out.
    auto taxonRanges = [&](auto flagged) {
        return ranges(written, [&](int k) { return flagged(taxa[k]); });
    };
    // The outgroup: the taxon the tree is rooted on first.
    const bool prime = m.primeOutgroup >= 0 && m.primeOutgroup < m.ntax &&
                       m.outgroup[m.primeOutgroup] != 0 && number[m.primeOutgroup] >= 0;
    // The prime outgroup is put first by hand, because ranges() would list it in number order, and
    // is then kept out of the runs so that it is not named twice. With all taxa written in matrix
    // order, outgroup taxa 0, 2 and 5, and 5 as prime, the list is " 6 1 3".
    std::string outgroup = prime ? " " + std::to_string(number[m.primeOutgroup] + 1) : "";
    outgroup +=
        taxonRanges([&](int t) { return m.outgroup[t] != 0 && !(prime && t == m.primeOutgroup); });
    if (!outgroup.empty()) text += "\tTAXSET outgroup =" + outgroup + ";\n";
    for (const TaxonGroup& g : m.groups) {
        if (!g.inUse) continue;
        // The member list may be shorter than the matrix; a taxon past its end is not in the
        // group.
        const std::string list = taxonRanges([&](int t) {
            return static_cast<std::size_t>(t) < g.members.size() && g.members[t] != 0;
        });
        if (!list.empty()) text += "\tTAXSET " + wordOfOneWord(g.name) + " =" + list + ";\n";
    }
    if (!text.empty()) out += "BEGIN SETS;\n" + text + "END;\n\n";
}

}  // namespace

bool isNexusFileName(std::string_view path) {
    // Only the path's letters are lowered, so the ending must be given in small letters.
    auto endsWith = [path](std::string_view ending) {
        if (path.size() < ending.size()) return false;
        for (std::size_t i = 0; i < ending.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(path[path.size() - ending.size() + i])) !=
                ending[i])
                return false;
        return true;
    };
    return endsWith(".nex") || endsWith(".nexus");
}

std::string nexusTaxaBlock(const std::vector<std::string>& names) {
    std::string out =
        "BEGIN TAXA;\n\tDIMENSIONS NTAX=" + std::to_string(names.size()) + ";\n\tTAXLABELS\n";
    for (const std::string& name : names) out += "\t\t" + word(name) + "\n";
    return out + "\t;\nEND;\n\n";
}

std::string nexusTreesBlock(const std::vector<NexusTree>& trees,
                            const std::vector<std::string>& names) {
    std::string out = "BEGIN TREES;\n\tTRANSLATE\n";
    for (std::size_t k = 0; k < names.size(); ++k) {
        out += "\t\t" + std::to_string(k + 1) + " " + word(names[k]);
        out += k + 1 < names.size() ? ",\n" : "\n";
    }
    out += "\t;\n";
    int index = 0;
    for (const NexusTree& tree : trees) {
        // The number is the tree's place in the whole list, from 0, named trees included: an
        // unnamed tree after two others is "tree 2", which word() writes as tree_2.
        const std::string name = tree.name.empty() ? "tree " + std::to_string(index) : tree.name;
        // The Newick text goes in as it is, so it must use the numbers of the translate table
        // above and bring its own ";". [&R] marks the tree as rooted.
        out += "\tTREE " + word(name) + " = [&R] " + tree.newick + "\n";
        ++index;
    }
    return out + "END;\n";
}

std::string newickOfTokens(const std::vector<int>& tokens) {
    std::string out;
    bool item = false;  // an item stands before: the next one needs a comma
    // Tokens hold no commas, so one is added before a taxon or an opening group that follows a
    // finished item. Open 0 open 1 2 close close gives "(1,(2,3));".
    for (int t : tokens) {
        if (t == closeGroupToken) {
            out += ')';
            item = true;
            continue;
        }
        if (item) out += ',';
        if (t == openGroupToken) {
            out += '(';
            item = false;
        } else {
            out += std::to_string(t + 1);
            item = true;
        }
    }
    // A tread tree may leave its last groups open.
    const auto opened = std::count(tokens.begin(), tokens.end(), openGroupToken);
    const auto closed = std::count(tokens.begin(), tokens.end(), closeGroupToken);
    // Open 0 open 1 2 has two groups open and none closed, so two ")" are added.
    for (auto k = closed; k < opened; ++k) out += ')';
    return out + ";";
}

std::vector<NexusTree> treesOfTreadSection(std::string_view section) {
    std::vector<NexusTree> trees;
    NexusTree tree;
    std::vector<int> tokens;
    // Ends the tree in hand. With no tokens gathered nothing is added, so a stray "*" or ";" makes
    // no empty tree, but a name read before it is dropped.
    auto finish = [&] {
        if (!tokens.empty()) {
            tree.newick = newickOfTokens(tokens);
            trees.push_back(tree);
        }
        tree = NexusTree{};
        tokens.clear();
    };
    for (std::size_t i = 0; i < section.size();) {
        const char c = section[i];
        if (c == '\'') {
            const std::size_t end = section.find('\'', i + 1);
            // A quote never closed takes the rest of the section as the name; i then lands past
            // the end, which stops the loop.
            const std::size_t stop = end == std::string_view::npos ? section.size() : end;
            tree.name = std::string(section.substr(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (c == '(') {
            tokens.push_back(openGroupToken);
            ++i;
        } else if (c == ')') {
            tokens.push_back(closeGroupToken);
            ++i;
        } else if (c >= '0' && c <= '9') {
            int n = 0;
            // The bound keeps n from overflowing: a digit is added only while n is below a
            // million, so n stays under ten million.
            while (i < section.size() && section[i] >= '0' && section[i] <= '9' && n < 1'000'000)
                n = n * 10 + (section[i++] - '0');
            tokens.push_back(n);
        } else if (c == '*' || c == ';') {
            finish();
            ++i;
        } else {
            ++i;
        }
    }
    finish();
    return trees;
}

std::string nexusText(const DataMatrix& m, const std::vector<NexusTree>& trees,
                      const NexusWriteOptions& options) {
    // An empty list means every taxon in matrix order. From here on taxa and names run side by
    // side: place k in both is number k + 1 in the file.
    std::vector<int> taxa = options.taxa;
    if (taxa.empty())
        for (int t = 0; t < m.ntax; ++t) taxa.push_back(t);
    std::vector<std::string> names;
    for (int t : taxa) names.push_back(wholeTaxonName(m, t));

    std::string out = "#NEXUS\n";
    if (!options.savedFrom.empty()) {
        std::string from = options.savedFrom;
        // A bracket in the text could close the comment early or open another inside it, so
        // brackets are blanked.
        std::replace_if(
            from.begin(), from.end(), [](char c) { return c == '[' || c == ']' || c == '\n'; },
            ' ');
        out += "[" + from + "]\n";
    }
    out += "\n" + nexusTaxaBlock(names);

    // Worked out before the matrix is written, because FORMAT comes first and the rows use the
    // same string, with state k at place k.
    const int highest = highestStateOf(m, taxa);
    std::string symbols;
    for (int k = 0; k <= highest; ++k) symbols += stateCharacter(k);
    out += "BEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=" + std::to_string(m.nchar) + ";\n";
    out += "\tFORMAT DATATYPE=STANDARD SYMBOLS=\"" + symbols + "\" MISSING=? GAP=-;\n";
    appendCharacterLabels(out, m);
    appendMatrix(out, m, taxa, symbols);
    // The title after the matrix: readers that look for the first line
    // naming the matrix are not led astray by a title that names it.
    std::string title = m.title;
    if (m.form == CellForm::codes) {
        title.clear();
        for (const std::string& line : m.titleLines) title += line;
    }
    while (!title.empty() && (title.back() == '\n' || title.back() == ' ')) title.pop_back();
    // A title of nothing but blanks and line ends is empty by now and gets no line.
    if (!title.empty()) {
        std::string quoted = "'";
        for (char c : title) {
            if (c == '\'') quoted += '\'';
            quoted += c;
        }
        out += "\tTITLE " + quoted + "';\n";
    }
    out += "END;\n\n";
    appendAssumptions(out, m);
    appendSets(out, m, taxa);
    // The translate table holds only the taxa written, so when options.taxa leaves some out or
    // reorders them, the trees must already be numbered to match.
    if (!trees.empty()) out += nexusTreesBlock(trees, names);
    return out;
}

std::string nexusLeavesOut(const DataMatrix& m) {
    std::vector<std::string> what;
    // The range ends at the shorter of the flag list and ntax, so a short list is not overrun and
    // flags past the last taxon do not count.
    if (std::any_of(
            m.taxonDeactivated.begin(),
            m.taxonDeactivated.begin() +
                std::min<std::size_t>(m.taxonDeactivated.size(), static_cast<std::size_t>(m.ntax)),
            [](std::uint8_t d) { return d != 0; }))
        what.push_back("THE DEACTIVATED TAXA (tt ])");
    if (std::any_of(m.commentBlocks.begin(), m.commentBlocks.end(), [](const std::string& b) {
            return b.find_first_not_of(" \t\r\n") != std::string::npos;
        }))
        what.push_back("THE COMMENT TEXT AFTER proc");
    if (!m.treeSettingsBlocks.empty()) what.push_back("ARBRIX'S SETTINGS BLOCKS");
    if (!m.keptCommands.empty()) what.push_back("THE LATER DIALECT'S OTHER COMMANDS");
    if (what.empty()) return {};
    std::string text = "A NEXUS FILE DOES NOT HOLD ";
    for (std::size_t k = 0; k < what.size(); ++k) text += (k == 0 ? "" : ", ") + what[k];
    return text + ": SAVE A .tnt COPY TO KEEP THEM";
}

// groupsKept and setsSaid each silence a remark, on taxon sets and on character sets; setsKept
// chooses whether character sets are reported as lost or as written in another form. An empty
// result means there is nothing to tell.
std::string hennig86LeavesOut(const DataMatrix& m, bool groupsKept, bool setsKept, bool setsSaid) {
    std::vector<std::string> what;
    int cut = 0;
    // The addresses are compared, not the texts: a whole name that is not the very string in
    // taxonNames is kept elsewhere and counts as cut. This holds only while wholeTaxonName returns
    // a reference.
    for (int t = 0; t < m.ntax; ++t)
        if (&wholeTaxonName(m, t) != &m.taxonNames[t]) ++cut;
    if (cut > 0)
        what.push_back(std::to_string(cut) + " TAXON NAME" + (cut == 1 ? "" : "S") + " CUT TO " +
                       std::to_string(maxNameLength) + " CHARACTERS");
    // Sets of the xgroup and blocks partitions call for no remark when sets are kept; a single set
    // outside them does.
    bool otherSets = false;
    for (const CharacterSet& set : m.characterSets)
        otherSets =
            otherSets || (set.partition != xgroupPartition && set.partition != blocksPartition);
    if (!setsSaid && !m.characterSets.empty()) {
        if (!setsKept)
            what.push_back("THE CHARACTER SETS AND PARTITIONS");
        else if (otherSets)
            what.push_back("CHARACTER SETS AND PARTITIONS WRITTEN AS xgroup GROUPS");
    }
    if (!groupsKept &&
        std::any_of(m.groups.begin(), m.groups.end(), [](const TaxonGroup& g) { return g.inUse; }))
        what.push_back("THE TAXON SETS");
    if (what.empty()) return {};
    std::string text = "HENNIG86 FORM: ";
    for (std::size_t k = 0; k < what.size(); ++k) text += (k == 0 ? "" : ", ") + what[k];
    return text + " (A .nex NAME KEEPS THEM)";
}

}  // namespace core
