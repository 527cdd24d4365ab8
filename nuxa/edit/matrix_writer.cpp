#include "nuxa/edit/matrix_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/lanes.h"
#include "core/reader/hennig86_form.h"
#include "core/set_commands.h"
#include "nuxa/edit/hennig86_cells.h"

namespace nuxa {

namespace {

bool leaves_out_deactivated(int form) {
    return form > 4;
}
bool writes_editor_part(int form) {
    return form < 7;
}

// Names travel as one word: the reader splits at white space and turns "_"
// back into a blank.
std::string underscored(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

// `hennig86`: in Hennig86's forms, which the submission to Hennig86 always
// takes; there a letter state, which those rules cannot read, is missing.
char written_cell(char cell, int form, bool cgat, bool hennig86) {
    switch (cell) {
        case ' ':
            return '-';
        case '*':
        case '.':
            return leaves_out_deactivated(form) ? '-' : cell;
        default:
            break;
    }
    if ((hennig86 || form == formHennigSubmission) && cell >= 'A' && cell <= 'V')
        return leaves_out_deactivated(form) ? '-' : '?';
    if (!cgat) {
        // Nucleotides stand for states 0 to 3 in the order c, g, a, t.
        constexpr std::string_view nucleotides = "cgat";
        const auto at = nucleotides.find(cell);
        if (at != std::string_view::npos) return static_cast<char>('0' + at);
    }
    return cell;
}

void append_title(std::string& out, const core::DataMatrix& m) {
    out += '\'';
    for (const auto& line : m.titleLines)
        out.append(line, 0, std::min<std::size_t>(line.size(), core::editorTitleLineLength));
    out += "'\n";
}

int name_column_width(const core::DataMatrix& m) {
    int longest = m.longestNameLength;
    for (int t = 0; t < m.ntax; ++t)
        longest = std::max(longest, static_cast<int>(m.taxonNames[t].size()));
    return longest;
}

void append_name(std::string& out, const std::string& name, int longest) {
    const std::size_t at = out.size();
    out += name;
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), ' ', '_');
    out.append(static_cast<std::size_t>(longest - static_cast<int>(name.size()) + 1), ' ');
}

// One cell as written, bracketed cells included.
void append_cell(std::string& out, const core::DataMatrix& m, char cell, int form, bool cgat,
                 bool hennig86) {
    if (core::isBracketCode(cell)) {
        // Written back as it was read, also for the tree program, which is
        // told to read its file by the dialect; Hennig86 takes a cell of
        // several states as "-", as it takes "*".
        if (form == formHennigSubmission) {
            const char code = hennig86_code(m, cell);
            out += code == '*' || code == '?' ? '-' : code;
        } else if (hennig86) {
            out += hennig86_code(m, cell);
        } else {
            out += core::bracketText(m, cell);
        }
    } else {
        out += written_cell(cell, form, cgat, hennig86);
    }
}

}  // namespace

void append_row_literal(std::string& out, const core::DataMatrix& m, int taxon, int form,
                        const WriterOptions& options) {
    append_name(out, m.taxonNames[taxon], name_column_width(m));
    int sinceGap = 0;
    const std::string& row = m.codes[taxon];
    for (int c = 0; c < m.nchar; ++c) {
        if (sinceGap == options.inter) {
            out.append(static_cast<std::size_t>(std::max(options.gap, 0)), ' ');
            sinceGap = 0;
        }
        append_cell(out, m, row[c], form, options.cgat, options.hennig86Forms);
        ++sinceGap;
    }
    out += '\n';
}

namespace {

// A 64-bit hash of a text, four words at a time in four lanes so that the
// multiplications do not wait on one another.
struct Fingerprint {
    std::uint64_t lane[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                             0x27D4EB2F165667C5ull};
    std::uint64_t length = 0;

    static std::uint64_t mix(std::uint64_t h, std::uint64_t word) {
        h ^= word;
        h *= 0xFF51AFD7ED558CCDull;
        return h ^ (h >> 29);
    }
    void add(std::string_view text) {
        const char* p = text.data();
        std::size_t n = text.size();
        length += n;
        for (; n >= 32; p += 32, n -= 32) {
            for (int i = 0; i < 4; ++i) {
                std::uint64_t word;
                std::memcpy(&word, p + 8 * i, sizeof word);
                lane[i] = mix(lane[i], word);
            }
        }
        std::uint64_t last[4] = {n, 0, 0, 0};
        std::memcpy(reinterpret_cast<char*>(last) + 1, p, n);
        for (int i = 0; i < 4; ++i) lane[i] = mix(lane[i], last[i]);
    }
    std::uint64_t value() const {
        std::uint64_t h = length;
        for (const std::uint64_t l : lane) h = mix(h * 31, l);
        return h;
    }
};

// The fast writing of rows. Most cells are written as they are held (the
// digits, "?" and "-"), so a run of cells is copied whole and only the
// bytes that are written otherwise are put right after: a blank, "*" and
// "." in a submission, the nucleotide letters with CGAT off, and the
// bracketed cells, which change the length and send their run to the
// literal way. Finding those bytes looks at sixteen cells at a time, a
// compare giving all bits in each lane where it holds.
using Bytes = base::Lanes<std::uint8_t, 16>;

struct CellWriting {
    std::array<char, 256> written{};  // each byte as written
    Bytes specials[128]{};            // each byte written otherwise, in every lane
    int specialCount = 0;
    bool cgat = false;
    bool hennig86 = false;
};

CellWriting cell_writing(int form, bool cgat, bool hennig86) {
    CellWriting w;
    w.cgat = cgat;
    w.hennig86 = hennig86;
    for (int b = 0; b < 256; ++b) {
        w.written[static_cast<std::size_t>(b)] =
            written_cell(static_cast<char>(b), form, cgat, hennig86);
        if (b < 0x80 && w.written[static_cast<std::size_t>(b)] != static_cast<char>(b))
            w.specials[w.specialCount++] = base::splat<Bytes>(static_cast<std::uint8_t>(b));
    }
    return w;
}

// Whether any of the sixteen cells is written otherwise, or is a bracket code.
bool any_special(const char* cells, const CellWriting& w) {
    const Bytes b = base::load<Bytes>(reinterpret_cast<const std::uint8_t*>(cells));
    Bytes hit = b & 0x80;
    for (int i = 0; i < w.specialCount; ++i) hit |= base::equal(b, w.specials[i]);
    return base::anyLane(hit);
}

// `count` cells from `cells`, written.
void append_cells(std::string& out, const core::DataMatrix& m, const char* cells, int count,
                  int form, const CellWriting& w) {
    const std::size_t start = out.size();
    out.append(cells, static_cast<std::size_t>(count));
    char* const written = out.data() + start;
    int c = 0;
    bool brackets = false;
    for (; c + 16 <= count && !brackets; c += 16) {
        if (!any_special(cells + c, w)) continue;
        for (int i = c; i < c + 16; ++i) {
            if (core::isBracketCode(cells[i])) brackets = true;
            written[i] = w.written[static_cast<unsigned char>(cells[i])];
        }
    }
    for (int i = c; i < count && !brackets; ++i) {
        if (core::isBracketCode(cells[i])) brackets = true;
        written[i] = w.written[static_cast<unsigned char>(cells[i])];
    }
    if (!brackets) return;
    // A bracketed cell: the run again, cell by cell.
    out.resize(start);
    for (int i = 0; i < count; ++i) append_cell(out, m, cells[i], form, w.cgat, w.hennig86);
}

void append_row(std::string& out, const core::DataMatrix& m, int taxon, int longest, int form,
                const WriterOptions& options, const CellWriting& w) {
    append_name(out, m.taxonNames[taxon], longest);
    const char* cells = m.codes[taxon].data();
    const auto gap = static_cast<std::size_t>(std::max(options.gap, 0));
    if (options.inter <= 0) {
        // INTER 0: the gap once before the cells; below 0, none at all.
        if (options.inter == 0) out.append(gap, ' ');
        append_cells(out, m, cells, m.nchar, form, w);
    } else {
        for (int c = 0; c < m.nchar; c += options.inter) {
            if (c > 0) out.append(gap, ' ');
            append_cells(out, m, cells + c, std::min(options.inter, m.nchar - c), form, w);
        }
    }
    out += '\n';
}

// Rows go to the sink in blocks of about this size, so that a save of a
// large matrix never holds its whole text.
constexpr std::size_t rowBlockBytes = std::size_t{1} << 20;

// `f`, when given, takes each row's name and cells as held.
void write_rows(const core::DataMatrix& m, int form, const WriterOptions& options,
                const TextSink& sink, Fingerprint* f) {
    const CellWriting w = cell_writing(form, options.cgat, options.hennig86Forms);
    const int longest = name_column_width(m);
    std::string block;
    block.reserve(rowBlockBytes + static_cast<std::size_t>(m.nchar) + 256);
    for (int t = 0; t < m.ntax; ++t) {
        if (leaves_out_deactivated(form) && m.taxonDeactivated[t]) continue;
        append_row(block, m, t, longest, form, options, w);
        if (f != nullptr) {
            f->add(m.taxonNames[t]);
            f->add(std::string_view(m.codes[t].data(), static_cast<std::size_t>(m.nchar)));
        }
        if (block.size() >= rowBlockBytes) {
            sink(block);
            block.clear();
        }
    }
    block += ";\n";
    sink(block);
}

void append_codes(std::string& out, const core::DataMatrix& m, bool additiveListed) {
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
        out += index_list(m.nchar, [&](int i) { return ch[i].weight == w; });
    }
    if (any) out += ";\n";
    // A matrix read by the later dialect may be read back with nonadditive
    // as the default: its additive characters are listed too.
    if (additiveListed || m.readingRules.starts_with("DIALECT") ||
        m.readingRules.starts_with("NEXUS")) {
        const std::string additive =
            index_list(m.nchar, [&](int i) { return ch[i].nonadditive == 0; });
        if (!additive.empty()) out += "cc +" + additive + ";\n";
    }
    const std::string nonadditive = index_list(m.nchar, [&](int i) { return ch[i].nonadditive; });
    if (!nonadditive.empty()) out += "cc -" + nonadditive + ";\n";
    const std::string deactivated = index_list(m.nchar, [&](int i) { return ch[i].deactivated; });
    if (!deactivated.empty()) out += "cc ]" + deactivated + ";\n";
}

// Each taxon's row in the file this form writes, -1 for a taxon left out;
// every list of taxa in the file (outgroup, trees, deactivations, groups)
// names the rows, or the program reading it takes the wrong taxa.
std::vector<int> written_rows(const core::DataMatrix& m, int form) {
    std::vector<int> row(static_cast<std::size_t>(m.ntax), -1);
    int next = 0;
    for (int t = 0; t < m.ntax; ++t)
        if (!(leaves_out_deactivated(form) && m.taxonDeactivated[t])) row[t] = next++;
    return row;
}

// The flagged taxa that are written, by their rows.
std::string row_list(const core::DataMatrix& m, const std::vector<int>& rows,
                     const std::function<bool(int)>& flagged) {
    std::vector<bool> listed(static_cast<std::size_t>(m.ntax), false);
    int written = 0;
    for (int t = 0; t < m.ntax; ++t) {
        if (rows[t] < 0) continue;
        listed[static_cast<std::size_t>(rows[t])] = flagged(t);
        written = rows[t] + 1;
    }
    return index_list(written, [&](int i) { return listed[static_cast<std::size_t>(i)]; });
}

// The outgroup, numbered as the taxa are written: the prime taxon first
// after "/", then the others. Nothing when no written taxon is in it.
void append_outgroup(std::string& out, const core::DataMatrix& m, int form) {
    const std::vector<int> number = written_rows(m, form);
    const int written = written_taxon_count(m, form);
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
    out += index_list(written, [&](int i) { return others[i]; });
    out += ";\n";
}

// The commands of the data file the editor neither edits nor runs, where
// they stood: in the saves, and to the tree program, which keeps them in
// the files it saves; Hennig86's search would run them.
void append_kept_commands(std::string& out, const core::DataMatrix& m, int form,
                          const WriterOptions& options, core::DataMatrix::Place place) {
    if (form <= 4 || form == formTreeSubmission)
        out += core::keptCommandsText(m, place, options.hennig86Forms);
}

// The states of a character written in its cn entry: up to its last named
// one; none when it has neither a name nor a named state.
std::size_t written_states(const core::CharacterInfo& info) {
    const auto named = std::find_if(info.stateNames.rbegin(), info.stateNames.rend(),
                                    [](const std::string& state) { return !state.empty(); });
    return static_cast<std::size_t>(named.base() - info.stateNames.begin());
}

void append_editor_part(std::string& out, const core::DataMatrix& m, int form,
                        const WriterOptions& options) {
    for (const auto& block : m.commentBlocks) out += block;
    out += "#\n";
    const std::vector<int> rows = written_rows(m, form);
    const std::string deactivated =
        row_list(m, rows, [&](int t) { return m.taxonDeactivated[t] != 0; });
    if (!deactivated.empty()) out += "tt ]" + deactivated + ";\n";
    for (const auto& group : m.groups) {
        if (!group.inUse) continue;
        const std::string members = row_list(m, rows, [&](int t) {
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
        const core::CharacterInfo& info = m.characters[c];
        // Every state up to the last named one, so that each name keeps its
        // position; an unnamed state in between, or a character named only
        // by its states, is a lone double quote, the word the reader passes
        // over.
        const std::size_t states = written_states(info);
        if (info.name.empty() && states == 0) continue;
        out += "{" + std::to_string(c) + " " + (info.name.empty() ? "\"" : underscored(info.name));
        for (std::size_t i = 0; i < states; ++i) {
            const std::string& state = info.stateNames[i];
            out += state.empty() ? std::string(" \"") : " " + underscored(state);
        }
        out += ";\n";
    }
}

// The matrix shows what the file holds: state names written get their
// blanks as underscores in memory too.
void underscore_written_state_names(core::DataMatrix& m) {
    for (int c = 0; c < m.nchar; ++c) {
        core::CharacterInfo& info = m.characters[c];
        const std::size_t states = written_states(info);
        if (info.name.empty() && states == 0) continue;
        for (std::size_t k = 0; k < states; ++k)
            std::replace(info.stateNames[k].begin(), info.stateNames[k].end(), ' ', '_');
    }
}

}  // namespace

std::string index_list(int count, const std::function<bool(int)>& flagged) {
    return core::indexRuns(count, flagged, 0, '.');
}

bool tree_submission_reads_dialect(const core::DataMatrix& m) {
    return declared_state_count(m) > 0 || !m.cellTexts.empty() || !m.characterSets.empty() ||
           std::any_of(m.keptCommands.begin(), m.keptCommands.end(), core::misreadByHennig86);
}

int declared_state_count(const core::DataMatrix& m) {
    // Letter states read from the file raise a column's highest state; those
    // typed since lie below the declaration, which goes back with them.
    int highest = 0;
    for (int c = 0; c < m.nchar; ++c) highest = std::max(highest, m.characters[c].highestState);
    const int states = std::max(highest + 1, m.declaredStates);
    return states > core::maxStates ? std::max(states, 16) : 0;
}

int written_taxon_count(const core::DataMatrix& m, int form) {
    if (!leaves_out_deactivated(form)) return m.ntax;
    int n = 0;
    for (int t = 0; t < m.ntax; ++t) n += m.taxonDeactivated[t] ? 0 : 1;
    return n;
}

namespace {

// The number each taxon of a tree section has in this file, found by its
// name: taxa moved since keep their trees, taxa added join at the root.
// None when two taxa now have one of its names.
std::optional<std::vector<int>> numbers_as_written(const core::DataMatrix& m, int form,
                                                   const std::vector<std::string>& names) {
    const std::vector<int> written = written_rows(m, form);
    // Each name's taxon, or -2 where two taxa have that name.
    std::unordered_map<std::string_view, int> byName;
    byName.reserve(static_cast<std::size_t>(m.ntax));
    for (int t = 0; t < m.ntax; ++t) {
        const auto [at, fresh] = byName.emplace(m.taxonNames[t], t);
        if (!fresh) at->second = -2;
    }
    std::vector<int> number;
    for (const std::string& name : names) {
        const auto found = byName.find(name);
        if (found == byName.end()) {
            number.push_back(-1);
            continue;
        }
        if (found->second == -2) return std::nullopt;
        number.push_back(written[found->second]);
    }
    return number;
}

}  // namespace

std::optional<std::vector<std::string>> trees_as_written(const core::DataMatrix& m, int form) {
    if (m.treadSections.empty() || m.treadTaxonNames.size() != m.treadSections.size())
        return std::nullopt;
    std::vector<std::string> sections;
    for (std::size_t k = 0; k < m.treadSections.size(); ++k) {
        const std::string& section = m.treadSections[k];
        const auto number = numbers_as_written(m, form, m.treadTaxonNames[k]);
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

bool trees_written(const core::DataMatrix& m, int form) {
    return trees_as_written(m, form).has_value();
}

namespace {

// What comes before the rows: the count of states, xread, the title and the counts.
std::string head_text(const core::DataMatrix& m, int form, const WriterOptions& options) {
    std::string out;
    // The tree program is told to read a submission by the later dialect
    // when it holds letter states, so the count goes with it; the outside
    // search program reads Hennig86 alone, and Hennig86's forms hold no
    // letters.
    const int states = declared_state_count(m);
    if (states > 0 && form != formHennigSubmission && !options.hennig86Forms)
        out += "nstates num " + std::to_string(states) + ";\n";
    append_kept_commands(out, m, form, options, core::DataMatrix::Place::beforeMatrix);
    out += "xread\n";
    append_title(out, m);
    out += std::to_string(m.nchar) + " " + std::to_string(written_taxon_count(m, form)) + "\n";
    return out;
}

// What comes after the rows.
std::string tail_text(const core::DataMatrix& m, int form, const WriterOptions& options) {
    std::string out;
    // The codes come before the trees, so that the tree program stores
    // each tree's length under the file's weights.
    append_codes(out, m, options.additiveListed);
    append_outgroup(out, m, form);
    // The named character sets go to the tree program too (its partitions),
    // not to Hennig86, which has none, nor into its forms.
    if (form != formHennigSubmission && !options.hennig86Forms) out += core::setCommandsText(m);
    append_kept_commands(out, m, form, options, core::DataMatrix::Place::afterMatrix);
    if (const auto trees = trees_as_written(m, form))
        for (const auto& section : *trees) out += "tread" + section + "\n";
    out += "proc /;\n";
    out += "SAVED FROM NUXA SESSION USING FILE " + options.dataFileName + "\n";
    if (writes_editor_part(form)) append_editor_part(out, m, form, options);
    return out;
}

}  // namespace

namespace {

// What stands beside the rows in a fingerprint: the rows as held and what
// shapes them stand for the rows as written, which would be as long again
// to make. The name of the file saved from is left out.
void fingerprint_head(Fingerprint& f, const core::DataMatrix& m, int form,
                      const WriterOptions& options) {
    f.add(head_text(m, form, options));
    // A file in Hennig86's forms does not hold the matrix whole, so it is
    // never the same as the matrix on the screen.
    const int shape[] = {options.inter, options.gap, options.cgat ? 1 : 0, name_column_width(m),
                         options.hennig86Forms ? 1 : 0};
    f.add(std::string_view(reinterpret_cast<const char*>(shape), sizeof shape));
    for (const std::string& text : m.cellTexts) f.add(text);
}

void fingerprint_tail(Fingerprint& f, const core::DataMatrix& m, int form, WriterOptions options) {
    options.dataFileName.clear();
    // Listing the additive characters too changes what the file holds under
    // neither default: the same matrix, whatever the name saved to.
    options.additiveListed = false;
    f.add(tail_text(m, form, options));
}

}  // namespace

void write_matrix(core::DataMatrix& m, int form, const WriterOptions& options, const TextSink& sink,
                  std::uint64_t* fingerprint) {
    // The editor's forms write every taxon and the same text as a save, so
    // the fingerprint of what was written is made on the way.
    Fingerprint f;
    Fingerprint* const along = fingerprint != nullptr && form < 5 ? &f : nullptr;
    if (along) fingerprint_head(f, m, formSave, options);
    sink(head_text(m, form, options));
    write_rows(m, form, options, sink, along);
    sink(tail_text(m, form, options));
    if (along) {
        fingerprint_tail(f, m, formSave, options);
        *fingerprint = f.value();
    }
    if (writes_editor_part(form)) underscore_written_state_names(m);
}

std::string matrix_text(core::DataMatrix& m, int form, const WriterOptions& options) {
    std::string out;
    write_matrix(m, form, options, [&out](std::string_view text) { out += text; });
    return out;
}

std::uint64_t matrix_fingerprint(const core::DataMatrix& m, int form,
                                 const WriterOptions& options) {
    Fingerprint f;
    fingerprint_head(f, m, form, options);
    for (int t = 0; t < m.ntax; ++t) {
        if (leaves_out_deactivated(form) && m.taxonDeactivated[t]) continue;
        f.add(m.taxonNames[t]);
        f.add(std::string_view(m.codes[t].data(), static_cast<std::size_t>(m.nchar)));
    }
    fingerprint_tail(f, m, form, options);
    return f.value();
}

}  // namespace nuxa
