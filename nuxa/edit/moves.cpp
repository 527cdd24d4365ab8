/*
 * Moves marked taxa or characters by turning flags into a permutation and applying that
 * permutation to the arrays of the matrix that run parallel. marked_first computes the order,
 * is_identity filters out moves that change nothing, and reorder_taxa or reorder_characters
 * carries it out. The public moves differ only in how they build their marks; the one after the
 * cursor joins two passes into a single order, so that the caller gets one permutation to undo.
 */
#include "nuxa/edit/moves.h"

#include <numeric>
#include <string>
#include <utility>

namespace nuxa {

namespace {

Order identity(std::size_t n) {
    Order order(n);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// Rearranges v[0 .. order.size()) so that v[i] is the old v[order[i]].
template <typename T>
void permute(std::vector<T>& v, const Order& order) {
    // A list shorter than the order is left untouched instead of being read past its end. Elements
    // beyond the order keep their places.
    if (v.size() < order.size()) return;
    std::vector<T> moved;
    moved.reserve(order.size());
    // Moving elements out works only because a permutation names each index once; a repeated index
    // would pick up a moved-from value.
    for (int from : order) moved.push_back(std::move(v[static_cast<std::size_t>(from)]));
    for (std::size_t i = 0; i < order.size(); ++i) v[i] = std::move(moved[i]);
}

// The caller passes the scratch string in, so its storage is reused from one row to the next.
void permute_cells(std::string& row, const Order& order, std::string& scratch) {
    if (row.size() < order.size()) return;
    scratch.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        scratch[i] = row[static_cast<std::size_t>(order[i])];
    row.replace(0, order.size(), scratch);
}

std::vector<std::uint8_t> character_marks(const core::DataMatrix& m, bool inverted) {
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(m.nchar));
    // The comparison with inverted acts as an exclusive or: false marks the selected characters,
    // true the others.
    for (int c = 0; c < m.nchar; ++c) marks[c] = (m.characters[c].selected != 0) != inverted;
    return marks;
}

bool any_selected_character(const core::DataMatrix& m) {
    for (int c = 0; c < m.nchar; ++c)
        if (m.characters[c].selected) return true;
    return false;
}

// Applies a pass and hands back its order, or nothing when it moved nothing.
Order apply_to_characters(core::DataMatrix& m, Order order) {
    // An identity order would rewrite every row for nothing; the empty result tells the caller
    // that there is nothing to undo.
    if (is_identity(order)) return {};
    reorder_characters(m, order);
    return order;
}

}  // namespace

Order bubble_pass_reference(std::vector<std::uint8_t> marks) {
    Order order = identity(marks.size());
    for (bool swapped = true; swapped;) {
        swapped = false;
        // Writing i + 1 < size avoids size - 1, which would wrap on an empty list. With marks 0 1
        // 1 the first pass swaps twice and gives order 1 2 0; the second swaps nothing and ends
        // the loop.
        for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
            if (!marks[i] && marks[i + 1]) {
                std::swap(marks[i], marks[i + 1]);
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
        }
    }
    return order;
}

// Two scans, marked then unmarked, each in rising index order, which keeps both groups stable:
// marks 0 1 0 1 give order 1 3 0 2.
Order marked_first(const std::vector<std::uint8_t>& marks) {
    Order order;
    order.reserve(marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i]) order.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (!marks[i]) order.push_back(static_cast<int>(i));
    return order;
}

bool is_identity(const Order& order) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] != static_cast<int>(i)) return false;
    return true;
}

// Applying the result after the order restores the old arrangement: {2, 0, 1} gives {1, 2, 0}. The
// input must be a full permutation, as its values are used as indexes.
Order inverse(const Order& order) {
    Order back(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        back[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    return back;
}

void reorder_taxa(core::DataMatrix& m, const Order& order) {
    permute(m.codes, order);
    permute(m.taxonNames, order);
    permute(m.taxonSelected, order);
    permute(m.taxonDeactivated, order);
    permute(m.outgroup, order);
    for (auto& group : m.groups) permute(group.members, order);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == m.primeOutgroup) {
            m.primeOutgroup = static_cast<int>(i);
            // Needed for correctness: primeOutgroup now holds a new position, which a later entry
            // could match again. With order {2, 0, 1} and prime 2 it becomes 0 at once, and going
            // on would turn it into 1.
            break;
        }
    }
}

void reorder_characters(core::DataMatrix& m, const Order& order) {
    permute(m.characters, order);
    std::string scratch;
    for (auto& row : m.codes) permute_cells(row, order, scratch);
}

Order move_taxa_first(core::DataMatrix& m) {
    // Only the flags of counted taxa are taken, so the slots after ntax do not take part in the
    // move.
    const std::vector<std::uint8_t> marks(m.taxonSelected.begin(),
                                          m.taxonSelected.begin() + m.ntax);
    Order order = marked_first(marks);
    if (is_identity(order)) return {};
    reorder_taxa(m, order);
    return order;
}

Order move_taxa_last(core::DataMatrix& m) {
    // Inverting the flags, moving the now-marked first and inverting back
    // puts the selected taxa last.
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(m.ntax));
    for (int t = 0; t < m.ntax; ++t) marks[t] = !m.taxonSelected[t];
    Order order = marked_first(marks);
    if (is_identity(order)) return {};
    reorder_taxa(m, order);
    return order;
}

Order move_characters(core::DataMatrix& m, MoveWhere where, int& current, int& firstShown,
                      int shownCount) {
    // With nothing selected the cursor must stay put, but the branch for afterCursor would reset
    // it to 0.
    if (!any_selected_character(m)) return {};
    Order order;
    if (where == MoveWhere::beginning) {
        order = apply_to_characters(m, marked_first(character_marks(m, false)));
    } else if (where == MoveWhere::end) {
        order = apply_to_characters(m, marked_first(character_marks(m, true)));
    } else {
        // The unselected characters up to the cursor go first; then every
        // selected character follows them, ahead of the other unselected.
        std::vector<std::uint8_t> marks(static_cast<std::size_t>(m.nchar));
        // Example: of characters 0 to 4, 1 and 4 are selected and the cursor is on 2. The marks
        // are 1 0 1 0 0, so first is 0 2 1 3 4 and kept is 2.
        for (int c = 0; c <= current && c < m.nchar; ++c) marks[c] = !m.characters[c].selected;
        Order first = marked_first(marks);
        int kept = 0;
        for (auto mark : marks) kept += mark;
        std::vector<std::uint8_t> second(static_cast<std::size_t>(m.nchar));
        // Nothing has been moved yet, so first[i] still indexes the old positions. In the example
        // second is 1 1 1 0 1 and then is 0 1 2 4 3.
        for (int i = 0; i < m.nchar; ++i) second[i] = i < kept || m.characters[first[i]].selected;
        const Order then = marked_first(second);
        order.resize(static_cast<std::size_t>(m.nchar));
        // Composes the passes, second over first: the example ends as 0 2 1 4 3, with both
        // selected characters right after the cursor's.
        for (int i = 0; i < m.nchar; ++i) order[i] = first[then[i]];
        order = apply_to_characters(m, std::move(order));
        // The selected flags have moved along with their characters, so this search finds new
        // positions. In the example the first selected one is at 2 and the cursor goes to 1.
        current = 0;
        for (int c = 0; c < m.nchar; ++c) {
            if (m.characters[c].selected) {
                current = c > 0 ? c - 1 : 0;
                break;
            }
        }
    }
    if (current < firstShown || current >= firstShown + shownCount) firstShown = current;
    return order;
}

}  // namespace nuxa
