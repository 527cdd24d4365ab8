#include "nuxa/edit/describe.h"

#include <algorithm>

namespace nuxa {

namespace {

// Screen pages: a list waits after this many characters of one taxon, and
// both forms after this many taxa.
constexpr int charactersPerPage = 21;
constexpr int taxaPerPage = 6;

std::string blanks_for_underscores(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The states a character's description names. The reader records the
// column's range; a digit typed since is as much the taxon's state as the
// ones read, so the range reaches the highest digit the column holds now.
int highest_state_now(const core::DataMatrix& m, int c) {
    int highest = m.characters[c].highestState;
    for (int t = 0; t < m.ntax; ++t) {
        const char cell = m.codes[t][c];
        if (is_digit(cell)) highest = std::max(highest, cell - '0');
    }
    return highest;
}

}  // namespace

std::vector<int> chosen_taxa(const core::DataMatrix& m, std::string_view which) {
    std::vector<int> taxa;
    for (int t = 0; t < m.ntax; ++t) {
        // The two signs count only when they are the whole text; "*x" is an ordinary name prefix.
        // An empty text chooses every taxon, since every name starts with it.
        const bool chosen = which == "*"   ? true
                            : which == "(" ? m.taxonSelected[t] != 0
                                           : m.taxonNames[t].starts_with(which);
        if (chosen) taxa.push_back(t);
    }
    return taxa;
}

std::string character_label(const core::DataMatrix& m, int c, int characterOffset) {
    const std::string& name = m.characters[c].name;
    if (name.empty()) return " c" + std::to_string(c + characterOffset);
    return " " + blanks_for_underscores(name);
}

std::string state_text(const core::DataMatrix& m, int c, char cell) {
    if (cell == '-') return " unknown";
    if (!is_digit(cell)) return {};
    const int state = cell - '0';
    const core::CharacterInfo& info = m.characters[c];
    if (state < info.lowestState || state > highest_state_now(m, c)) return {};
    const std::string& name = info.stateNames[static_cast<std::size_t>(state)];
    if (name.empty()) return std::string(" ") + cell;
    return " " + blanks_for_underscores(name);
}

bool write_descriptions(const core::DataMatrix& m, const std::vector<int>& taxa, bool listForm,
                        NumberOffsets offsets, const DescriptionSink& sink) {
    // A sink without a pause counts as one that was answered, so output to a file is not cut
    // short.
    const auto pause = [&sink] { return !sink.pause || sink.pause(); };
    sink.write("DESCRIPTIONS OF SELECTED TERMINALS\n\n");
    int described = 0;
    for (const int t : taxa) {
        sink.write(std::to_string(t + offsets.taxon) + ". " + m.taxonNames[t] + ":\n\n");
        if (!listForm) sink.write("   ");
        const std::string& row = m.codes[t];
        for (int c = 0; c < m.nchar; ++c) {
            std::string line;
            if (listForm) {
                if (c > 0) line += "\n";
                // This number is the plain index; the offset goes only into the label of an
                // unnamed character. Index 1 with offset 100 gives "1.  c101".
                line += std::to_string(c) + ". ";
            } else if (c > 0) {
                line += ";";
            }
            line += character_label(m, c, offsets.character) + state_text(m, c, row[c]);
            sink.write(line);
            // With 22 characters the wait comes once, after index 20. Stopping here leaves the
            // text written so far in the sink.
            if (listForm && (c + 1) % charactersPerPage == 0 && !pause()) return false;
        }
        sink.write("\n\n");
        // Counts the taxa written, not their matrix numbers, so a page is six descriptions however
        // scattered the chosen taxa are.
        if (++described % taxaPerPage == 0 && !pause()) return false;
    }
    // The last wait comes even right after a page wait: exactly six taxa in paragraph form wait
    // twice.
    return pause();
}

}  // namespace nuxa
