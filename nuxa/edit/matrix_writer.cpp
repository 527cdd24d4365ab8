#include "nuxa/edit/matrix_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace nuxa {

namespace {

bool leavesOutDeactivated(int form) {
    return form > 4;
}
bool writesEditorPart(int form) {
    return form < 7;
}

// Names travel as one word: the reader splits at white space and turns "_"
// back into a blank.
std::string underscored(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

char writtenCell(char cell, int form, bool cgat) {
    switch (cell) {
        case ' ':
            return '-';
        case '*':
        case '.':
            return leavesOutDeactivated(form) ? '-' : cell;
        default:
            break;
    }
    if (!cgat) {
        // Nucleotides stand for states 0 to 3 in the order c, g, a, t.
        constexpr std::string_view nucleotides = "cgat";
        const auto at = nucleotides.find(cell);
        if (at != std::string_view::npos) return static_cast<char>('0' + at);
    }
    return cell;
}

void appendTitle(std::string& out, const core::DataMatrix& m) {
    out += '\'';
    for (const auto& line : m.titleLines)
        out.append(line, 0, std::min<std::size_t>(line.size(), core::editorTitleLineLength));
    out += "'\n";
}

void appendRows(std::string& out, const core::DataMatrix& m, int form,
                const WriterOptions& options) {
    int longest = m.longestNameLength;
    for (int t = 0; t < m.ntax; ++t)
        longest = std::max(longest, static_cast<int>(m.taxonNames[t].size()));
    for (int t = 0; t < m.ntax; ++t) {
        if (leavesOutDeactivated(form) && m.taxonDeactivated[t]) continue;
        const std::string& name = m.taxonNames[t];
        out += underscored(name);
        out.append(static_cast<std::size_t>(longest - static_cast<int>(name.size()) + 1), ' ');
        int sinceGap = 0;
        const std::string& row = m.codes[t];
        for (int c = 0; c < m.nchar; ++c) {
            if (sinceGap == options.inter) {
                out.append(static_cast<std::size_t>(std::max(options.gap, 0)), ' ');
                sinceGap = 0;
            }
            if (core::isBracketCode(row[c])) {
                // Written back as it was read; a submission takes it as "-",
                // as it takes "*".
                if (leavesOutDeactivated(form))
                    out += '-';
                else
                    out += core::bracketText(m, row[c]);
            } else {
                out += writtenCell(row[c], form, options.cgat);
            }
            ++sinceGap;
        }
        out += '\n';
    }
    out += ";\n";
}

void appendCodes(std::string& out, const core::DataMatrix& m) {
    const auto& ch = m.characters;
    // Every weight value is listed once, in the order it first occurs; a
    // weight is a byte, so the record covers all of them.
    std::array<bool, 256> listed{};
    bool any = false;
    for (int c = 0; c < m.nchar; ++c) {
        const int w = ch[c].weight;
        if (w == 1 || listed[w]) continue;
        listed[w] = true;
        out += any ? " /" : "cc /";
        any = true;
        out += std::to_string(w);
        out += indexList(m.nchar, [&](int i) { return ch[i].weight == w; });
    }
    if (any) out += ";\n";
    // A matrix read by the later dialect may be read back with nonadditive
    // as the default: its additive characters are listed too.
    if (m.readingRules.starts_with("DIALECT")) {
        const std::string additive =
            indexList(m.nchar, [&](int i) { return ch[i].nonadditive == 0; });
        if (!additive.empty()) out += "cc +" + additive + ";\n";
    }
    const std::string nonadditive = indexList(m.nchar, [&](int i) { return ch[i].nonadditive; });
    if (!nonadditive.empty()) out += "cc -" + nonadditive + ";\n";
    const std::string deactivated = indexList(m.nchar, [&](int i) { return ch[i].deactivated; });
    if (!deactivated.empty()) out += "cc ]" + deactivated + ";\n";
}

// Each taxon's row in the file this form writes, -1 for a taxon left out;
// every list of taxa in the file (outgroup, trees, deactivations, groups)
// names the rows, or the program reading it takes the wrong taxa.
std::vector<int> writtenRows(const core::DataMatrix& m, int form) {
    std::vector<int> row(static_cast<std::size_t>(m.ntax), -1);
    int next = 0;
    for (int t = 0; t < m.ntax; ++t)
        if (!(leavesOutDeactivated(form) && m.taxonDeactivated[t])) row[t] = next++;
    return row;
}

// The flagged taxa that are written, by their rows.
std::string rowList(const core::DataMatrix& m, const std::vector<int>& rows,
                    const std::function<bool(int)>& flagged) {
    std::vector<bool> listed(static_cast<std::size_t>(m.ntax), false);
    int written = 0;
    for (int t = 0; t < m.ntax; ++t) {
        if (rows[t] < 0) continue;
        listed[static_cast<std::size_t>(rows[t])] = flagged(t);
        written = rows[t] + 1;
    }
    return indexList(written, [&](int i) { return listed[static_cast<std::size_t>(i)]; });
}

// The outgroup, numbered as the taxa are written: the prime taxon first
// after "/", then the others. Nothing when no written taxon is in it.
void appendOutgroup(std::string& out, const core::DataMatrix& m, int form) {
    const std::vector<int> number = writtenRows(m, form);
    const int written = writtenTaxonCount(m, form);
    const auto inOutgroup = [&](int t) {
        return t >= 0 && t < m.ntax && m.outgroup[t] != 0 && number[t] >= 0;
    };
    const bool prime = inOutgroup(m.primeOutgroup);
    std::vector<bool> others(static_cast<std::size_t>(written), false);
    bool any = prime;
    for (int t = 0; t < m.ntax; ++t) {
        if (!inOutgroup(t) || (prime && t == m.primeOutgroup)) continue;
        others[number[t]] = true;
        any = true;
    }
    if (!any) return;
    out += "outgroup";
    if (prime) out += " /" + std::to_string(number[m.primeOutgroup]);
    out += indexList(written, [&](int i) { return others[i]; });
    out += ";\n";
}

void appendEditorPart(std::string& out, core::DataMatrix& m, int form,
                      const WriterOptions& options) {
    for (const auto& block : m.commentBlocks) out += block;
    out += "#\n";
    const std::vector<int> rows = writtenRows(m, form);
    const std::string deactivated =
        rowList(m, rows, [&](int t) { return m.taxonDeactivated[t] != 0; });
    if (!deactivated.empty()) out += "tt ]" + deactivated + ";\n";
    for (const auto& group : m.groups) {
        if (!group.inUse) continue;
        const std::string members = rowList(m, rows, [&](int t) {
            return static_cast<std::size_t>(t) < group.members.size() && group.members[t];
        });
        if (!members.empty()) out += "tt { " + group.name + members + ";\n";
    }
    const WriterColours& k = options.colours;
    out += "color hilight " + std::to_string(k.hilight) + ";\n";
    out += "color current " + std::to_string(k.current) + ";\n";
    out += "color text " + std::to_string(k.text) + ";\n";
    out += "color select " + std::to_string(k.select) + ";\n";
    out += "color menu " + std::to_string(k.menu) + ";\n";
    // The tree program's settings as they were read, before the "$" that
    // opens the names, so each stays a block of its own in both programs.
    for (const auto& block : m.treeSettingsBlocks) out += "$" + block + "$\n";
    out += "\n#\n$\n;\ncn ";
    for (int c = 0; c < m.nchar; ++c) {
        core::CharacterInfo& info = m.characters[c];
        // Every state up to the last named one, so that each name keeps its
        // position; an unnamed state in between, or a character named only
        // by its states, is a lone double quote, the word the reader passes
        // over.
        const auto named = std::find_if(info.stateNames.rbegin(), info.stateNames.rend(),
                                        [](const std::string& state) { return !state.empty(); });
        const auto end = named.base();
        if (info.name.empty() && end == info.stateNames.begin()) continue;
        out += "{" + std::to_string(c) + " " + (info.name.empty() ? "\"" : underscored(info.name));
        for (auto state = info.stateNames.begin(); state != end; ++state) {
            std::replace(state->begin(), state->end(), ' ', '_');
            out += state->empty() ? std::string(" \"") : " " + *state;
        }
        out += ";\n";
    }
}

}  // namespace

std::string indexList(int count, const std::function<bool(int)>& flagged) {
    std::string out;
    for (int i = 0; i < count;) {
        if (!flagged(i)) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < count && flagged(last + 1)) ++last;
        out += " " + std::to_string(i);
        if (last > i) out += "." + std::to_string(last);
        i = last + 1;
    }
    return out;
}

int writtenTaxonCount(const core::DataMatrix& m, int form) {
    if (!leavesOutDeactivated(form)) return m.ntax;
    int n = 0;
    for (int t = 0; t < m.ntax; ++t) n += m.taxonDeactivated[t] ? 0 : 1;
    return n;
}

namespace {

// The number each taxon of a tree section has in this file, found by its
// name: taxa moved since keep their trees, taxa added join at the root.
// None when two taxa now have one of its names.
std::optional<std::vector<int>> numbersAsWritten(const core::DataMatrix& m, int form,
                                                 const std::vector<std::string>& names) {
    const std::vector<int> written = writtenRows(m, form);
    std::vector<int> number;
    for (const std::string& name : names) {
        int found = -1;
        for (int t = 0; t < m.ntax; ++t) {
            if (m.taxonNames[t] != name) continue;
            if (found >= 0) return std::nullopt;
            found = t;
        }
        number.push_back(found < 0 ? -1 : written[found]);
    }
    return number;
}

}  // namespace

std::optional<std::vector<std::string>> treesAsWritten(const core::DataMatrix& m, int form) {
    if (m.treadSections.empty() || m.treadTaxonNames.size() != m.treadSections.size())
        return std::nullopt;
    std::vector<std::string> sections;
    for (std::size_t k = 0; k < m.treadSections.size(); ++k) {
        const std::string& section = m.treadSections[k];
        const auto number = numbersAsWritten(m, form, m.treadTaxonNames[k]);
        if (!number) return std::nullopt;
        std::string out;
        for (std::size_t i = 0; i < section.size();) {
            const char c = section[i];
            if (c == '\'') {  // a tree's name, digits and all, as it was
                const std::size_t end = section.find('\'', i + 1);
                const std::size_t stop = end == std::string::npos ? section.size() : end + 1;
                out.append(section, i, stop - i);
                i = stop;
            } else if (c >= '0' && c <= '9') {
                std::size_t end = i;
                int old = 0;
                while (end < section.size() && section[end] >= '0' && section[end] <= '9' &&
                       old < 1'000'000)
                    old = old * 10 + (section[end++] - '0');
                // A taxon gone, renamed or left out of this file: the tree
                // would no longer say what it said.
                if (old >= static_cast<int>(number->size()) || (*number)[old] < 0)
                    return std::nullopt;
                out += std::to_string((*number)[old]);
                i = end;
            } else {
                out += c;
                ++i;
            }
        }
        sections.push_back(std::move(out));
    }
    return sections;
}

bool treesWritten(const core::DataMatrix& m, int form) {
    return treesAsWritten(m, form).has_value();
}

std::string matrixText(core::DataMatrix& m, int form, const WriterOptions& options) {
    std::string out;
    // Letter states need their count before the matrix.
    int highest = 0;
    for (int c = 0; c < m.nchar; ++c) highest = std::max(highest, m.characters[c].highestState);
    // The tree program is told to read a submission by the later dialect
    // when it holds letter states, so the count goes with it; the outside
    // search program reads Hennig86 alone.
    if (highest >= core::maxStates && form != formHennigSubmission)
        out += "nstates num " + std::to_string(std::max(highest + 1, 16)) + ";\n";
    out += "xread\n";
    appendTitle(out, m);
    out += std::to_string(m.nchar) + " " + std::to_string(writtenTaxonCount(m, form)) + "\n";
    appendRows(out, m, form, options);
    // The codes come before the trees, so that the tree program stores
    // each tree's length under the file's weights.
    appendCodes(out, m);
    appendOutgroup(out, m, form);
    if (const auto trees = treesAsWritten(m, form))
        for (const auto& section : *trees) out += "tread" + section + "\n";
    out += "proc /;\n";
    out += "SAVED FROM NUXA SESSION USING FILE " + options.dataFileName + "\n";
    if (writesEditorPart(form)) appendEditorPart(out, m, form, options);
    return out;
}

}  // namespace nuxa
