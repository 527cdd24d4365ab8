// Fitting a message to the one row it is shown on.

#include "arbrix/display/message_fit.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace arbrix {

namespace {

constexpr int tabWidth = 8;
constexpr std::string_view ellipsis = "...";
// A file name is cut in its middle no shorter than this.
constexpr std::size_t shortestName = 12;

// A stretch of the message: its own words, or one file path.
struct Piece {
    std::string text;
    bool path = false;
};

bool isBlank(char ch) {
    return ch == ' ';
}

// Words with a folder part longer than the "..." that would stand for it
// are paths; quotes and brackets before one stay as they are.
std::vector<Piece> splitPaths(std::string_view text) {
    std::vector<Piece> pieces(1);
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            pieces.back().text += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !isBlank(text[end])) ++end;
        std::size_t start = i;
        while (start < end &&
               std::string_view("\"'([<").find(text[start]) != std::string_view::npos)
            ++start;
        const std::string_view word = text.substr(start, end - start);
        const std::size_t slash = word.rfind('/');
        pieces.back().text += text.substr(i, start - i);
        if (slash != std::string_view::npos && slash > ellipsis.size()) {
            pieces.push_back({std::string(word), true});
            pieces.emplace_back();
        } else {
            pieces.back().text += word;
        }
        i = end;
    }
    return pieces;
}

std::size_t lengthOf(const std::vector<Piece>& pieces) {
    return std::accumulate(pieces.begin(), pieces.end(), std::size_t{0},
                           [](std::size_t n, const Piece& p) { return n + p.text.size(); });
}

// The path with as few of its leading folders put as "..." as takes off
// `excess` characters, or all of them.
std::string shortenFolders(const std::string& path, std::size_t excess) {
    std::string best = path;
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string candidate = std::string(ellipsis) + path.substr(slash);
        if (candidate.size() >= path.size()) continue;
        best = std::move(candidate);
        if (best.size() + excess <= path.size()) break;
    }
    return best;
}

// The path's name cut in its middle, keeping its start and its end (where
// the extension is), by `excess` characters or down to shortestName.
std::string shortenName(const std::string& path, std::size_t excess) {
    const std::size_t slash = path.rfind('/');
    const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t name = path.size() - from;
    if (name <= shortestName) return path;
    const std::size_t keep =
        std::max(shortestName, name > excess ? name - excess : 0) - ellipsis.size();
    const std::size_t head = keep / 2, tail = keep - head;
    return path.substr(0, from + head) + std::string(ellipsis) + path.substr(path.size() - tail);
}

// Shortens the paths, longest first, one step for all before the next.
void shortenPaths(std::vector<Piece>& pieces, std::size_t width,
                  std::string (*shorten)(const std::string&, std::size_t)) {
    std::vector<Piece*> paths;
    for (Piece& p : pieces)
        if (p.path) paths.push_back(&p);
    std::stable_sort(paths.begin(), paths.end(), [](const Piece* a, const Piece* b) {
        return a->text.size() > b->text.size();
    });
    for (Piece* p : paths) {
        const std::size_t length = lengthOf(pieces);
        if (length <= width) return;
        p->text = shorten(p->text, length - width);
    }
}

// Where the kept end of a text starts: its last clauses (after ", ", ": ",
// "; ", "? " or ". ") in up to half the row, else its last words in up to a
// third, else its last third.
std::size_t tailStart(const std::string& text, std::size_t width) {
    auto startsWord = [&](std::size_t i) { return isBlank(text[i - 1]) && !isBlank(text[i]); };
    for (std::size_t i = text.size() - width / 2; i < text.size(); ++i)
        if (i >= 2 && startsWord(i) &&
            std::string_view(",:;?.").find(text[i - 2]) != std::string_view::npos)
            return i;
    for (std::size_t i = text.size() - width / 3; i < text.size(); ++i)
        if (startsWord(i)) return i;
    return text.size() - width / 3;
}

// The head and the end, joined by "..."; the head ends at a word's end when
// that costs it no more than a third, and without the word's punctuation.
std::string keepHeadAndTail(const std::string& text, std::size_t width) {
    if (width <= 2 * ellipsis.size()) return text.substr(0, width);
    const std::string tail = text.substr(tailStart(text, width));
    const std::size_t room = width - ellipsis.size() - tail.size();
    std::string head = text.substr(0, room);
    const std::size_t blank = head.rfind(' ');
    if (room < text.size() && !isBlank(text[room]) && blank != std::string::npos &&
        blank >= room * 2 / 3)
        head.resize(blank);
    while (!head.empty() && std::string_view(" ,.;:").find(head.back()) != std::string_view::npos)
        head.pop_back();
    return head + std::string(ellipsis) + tail;
}

}  // namespace

std::string expandTabs(std::string_view text, int column) {
    std::string out;
    out.reserve(text.size());
    auto at = static_cast<std::size_t>(std::max(column, 1) - 1);
    for (char ch : text) {
        if (ch == '\t') {
            const std::size_t blanks = tabWidth - at % tabWidth;
            out.append(blanks, ' ');
            at += blanks;
            continue;
        }
        out += ch;
        at = ch == '\n' ? 0 : at + 1;
    }
    return out;
}

std::string fitMessage(std::string_view text, int columns) {
    std::string flat(text);
    while (!flat.empty() && (flat.back() == '\n' || flat.back() == '\r')) flat.pop_back();
    std::replace_if(
        flat.begin(), flat.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
    if (columns < 1 || flat.size() <= static_cast<std::size_t>(columns)) return flat;
    // A prompt keeps a fifth of the row, up to 16 cells, for what is typed.
    const bool prompt = isBlank(flat.back());
    const int room = prompt ? std::min(16, columns / 5) : 0;
    const auto width = static_cast<std::size_t>(columns - room);
    std::vector<Piece> pieces = splitPaths(flat);
    shortenPaths(pieces, width, shortenFolders);
    shortenPaths(pieces, width, shortenName);
    std::string fitted;
    for (const Piece& p : pieces) fitted += p.text;
    if (fitted.size() <= width) return fitted;
    return keepHeadAndTail(fitted, width);
}

}  // namespace arbrix
