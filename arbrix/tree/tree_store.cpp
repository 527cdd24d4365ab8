/*
 * Keeps copies of trees in a fixed array of slots and writes the texts for listing and picking
 * them. Keeping a tree fills the slot at count or, for a consensus in a full store, the slot of an
 * earlier consensus; the slot used becomes current. Recalling copies parents and root back and
 * rebuilds the child lists. Slots must be allocated before a keep can succeed, and current steers
 * the previous and next lookups.
 */
#include "arbrix/tree/tree_store.h"

#include <charconv>
#include <cstdio>

namespace arbrix {

core::Error allocateTreeStore(TreeStore& store, int maxTree) {
    store = TreeStore{};
    if (maxTree < 1) return core::Error::insufficientMemory;
    store.entries.resize(static_cast<std::size_t>(maxTree));
    // One slot fewer than allocated may be filled: a maxTree of 10 gives a capacity of 9, and 1
    // gives a store that refuses each keep.
    store.capacity = maxTree - 1;
    return core::Error::none;
}

namespace {

bool storeFull(const TreeStore& store) {
    return store.count >= store.capacity || store.count >= static_cast<int>(store.entries.size());
}

// Memory used up is a keep that fails, like a full store, not the end.
bool copyTree(StoredTree& entry, const Tree& t, std::string_view name, int length) {
    const core::Error e = core::runWithinMemory([&] {
        entry.name = std::string(name);
        entry.parent.assign(t.parent.begin(), t.parent.begin() + 2 * t.ntax);
    });
    if (e != core::Error::none) return false;
    // The last of the 2 * ntax entries belongs to no node, since the highest root is 2 * ntax - 2,
    // so it can carry the root: with 4 taxa, entry 7 holds it.
    entry.parent.back() = t.root;
    entry.length = length;
    return true;
}

}  // namespace

bool keepTree(TreeStore& store, const Tree& t, std::string_view name, int length) {
    if (storeFull(store)) return false;
    // The copy is built aside, so running out of memory leaves the slots and count untouched.
    StoredTree entry;
    if (!copyTree(entry, t, name, length)) return false;
    store.entries[store.count] = std::move(entry);
    store.current = store.count;
    ++store.count;
    return true;
}

int keepConsensusTree(TreeStore& store, const Tree& t, std::string_view name, int length,
                      bool* replaced) {
    *replaced = false;
    int place = store.count;
    if (storeFull(store)) {
        place = -1;
        // The lowest consensus number above 0 marks the oldest: numbers 0, 2, 1 in the slots
        // choose slot 2.
        for (int i = 0; i < store.count; ++i)
            if (store.entries[i].consensus > 0 &&
                (place < 0 || store.entries[i].consensus < store.entries[place].consensus))
                place = i;
        if (place < 0) return -1;
    }
    StoredTree entry;
    if (!copyTree(entry, t, name, length)) return -1;
    // Numbered after the copy has succeeded, so a failed keep uses up no number.
    entry.consensus = ++store.consensusKept;
    *replaced = place < store.count;
    store.entries[place] = std::move(entry);
    store.current = place;
    if (place == store.count) ++store.count;
    return place;
}

bool recallTree(TreeStore& store, Tree& t, int index) {
    if (index < 0 || index >= store.count) return false;
    const StoredTree& entry = store.entries[index];
    if (static_cast<int>(entry.parent.size()) != 2 * t.ntax) return false;
    // Entries 0 to 2 * ntax - 2 include the root's own, which holds the sentinel.
    std::copy(entry.parent.begin(), entry.parent.end() - 1, t.parent.begin());
    t.root = entry.parent.back();
    t.parent[t.root] = t.root + 1;
    store.current = index;
    rebuildChildren(t);
    return true;
}

std::optional<int> previousTreeIndex(const TreeStore& store) {
    if (store.current > 0) return store.current - 1;
    return std::nullopt;
}

std::optional<int> nextTreeIndex(const TreeStore& store) {
    if (store.current < store.count - 1) return store.current + 1;
    return std::nullopt;
}

std::vector<TreeListLine> treeListLines(const TreeStore& store) {
    std::vector<TreeListLine> lines;
    int colour = 1;
    // Starting from 0 lets a first tree of length 0 keep colour 1, while any other first length
    // moves it to 2 at once.
    int previousLength = 0;
    for (int i = 0; i < store.count; ++i) {
        const StoredTree& e = store.entries[i];
        // Runs of trees of equal length share a colour: 2 to 15, then 1, 2 ...
        if (e.length != previousLength) colour = colour % 15 + 1;
        previousLength = e.length;
        TreeListLine line;
        line.text =
            std::to_string(i) + ". len=" + std::to_string(e.length) + " \"" + e.name + "\"\n";
        line.colour = colour;
        line.column = i < treeListColumnRows ? 0 : treeListSecondColumn;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string treeNumberPrompt(const TreeStore& store) {
    return "ENTER TREE NUMBER (0-" + std::to_string(store.count - 1) + "): ";
}

std::optional<int> treeNumberAnswer(const TreeStore& store, std::string_view answer) {
    const auto first = answer.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    answer = answer.substr(first, answer.find_last_not_of(' ') - first + 1);
    int n = 0;
    const auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), n);
    // Trailing characters, such as the x in "2x", and numbers too large for an int are both
    // refused here.
    if (ec != std::errc() || end != answer.data() + answer.size()) return std::nullopt;
    if (n < 0 || n >= store.count) return std::nullopt;
    return n;
}

std::string keepNamePrompt(const TreeStore& store) {
    return "ENTER NAME OF TREE " + std::to_string(store.count) + ": ";
}

}  // namespace arbrix
