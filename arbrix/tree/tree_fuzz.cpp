// Tree texts and edit sequences from arbitrary bytes: whatever the reader
// hands over and whatever the user picks, the numbering must hold, every
// node must reach the root and the length must be the sum of its branches.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "arbrix/tree/tree_edit.h"
#include "arbrix/tree/tree_model.h"
#include "core/reader/reader.h"

namespace {

// Reads the input one byte at a time without owning it. Past the end it yields 0, so a short or
// empty input still sets up a complete run.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    int next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

// Aborts so that the fuzzer records a crash; unlike assert, it also works when NDEBUG is set.
void check(bool ok) {
    if (!ok) std::abort();
}

// Needs current child lists and states. Each listed child must point back to its parent, and the
// list sizes must add up to the number of nodes below the root. The length is summed again branch
// by branch and compared with the score.
void checkSound(const arbrix::TreeModel& model, const core::DataMatrix& m) {
    const arbrix::Tree& t = model.tree;
    check(arbrix::treeIsWellFormed(t));
    int listed = 0;
    for (int j = 0; j <= t.root; ++j) {
        for (int i = 0; i < t.childCount[j]; ++i) check(t.parent[arbrix::childAt(t, j, i)] == j);
        listed += t.childCount[j];
    }
    check(listed == t.root);
    long length = 0;
    for (int k = 0; k < t.root; ++k) {
        for (int c = 0; c < m.nchar; ++c) {
            if (!m.characters[c].deactivated) {
                length += arbrix::branchSteps(m.nodeStates, m.characters[c], k, t.parent[k], c);
            }
        }
    }
    check(length == model.score.length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    // Gives 1 to 24 taxa and 1 to 5 characters. An empty input means one of each.
    const int ntax = 1 + in.next() % 24;
    const int nchar = 1 + in.next() % 5;
    core::DataMatrix m;
    if (core::allocateMatrix(m, core::CellForm::stateSets, ntax, nchar) != core::Error::none) {
        return 0;
    }
    for (int c = 0; c < nchar; ++c) {
        m.characters[c].nonadditive = in.next() & 1;
        for (int k = 0; k < ntax; ++k) {
            const int b = in.next();
            // Bytes from 240 up are missing cells. Others set one of the bits 0 to 3, and the
            // byte's 16 bit adds bit 3: 17 gives 1 << 1 with 8 added, so bits 1 and 3.
            const core::StateSet cell =
                b >= 240 ? core::missingSet
                         : static_cast<core::StateSet>(1u << (b % 4) | (b & 16 ? 8 : 0));
            core::setStateCell(m, k, c, cell);
            if (cell != core::missingSet) {
                m.characters[c].highestState =
                    std::max(m.characters[c].highestState, core::highestState(cell));
            }
        }
    }
    arbrix::TreeModel model;
    if (arbrix::allocateTreeArrays(model, m, 10) != core::Error::none) return 0;
    check(arbrix::makePectinate(model.tree));

    // A tree text: open, close or a taxon number, until a zero byte.
    std::vector<int> tokens;
    // The byte that uses up the input ends the loop and yields no token. Taxon numbers run from 0
    // to ntax + 1, so two of the values lie beyond the last taxon and test the refusal.
    for (int b = in.next(); b != 0 && !in.done(); b = in.next()) {
        tokens.push_back(b < 80    ? core::openGroupToken
                         : b < 160 ? core::closeGroupToken
                                   : b % (ntax + 2));
    }
    (void)arbrix::storeParsedTree(model, m, tokens, "fuzz");
    // storeParsedTree returns before its own layout when the text is refused, so the layout here
    // supplies the length and child lists that the check and the first edit need.
    arbrix::refreshBounds(model, m);
    arbrix::relayout(model, m);
    checkSound(model, m);

    while (!in.done()) {
        arbrix::Tree& t = model.tree;
        const int kind = in.next() % 9;
        // Runs from -1 to root + 1: with root 6 the remainder is 0 to 8 and the node -1 to 7, one
        // out of range at each end.
        const int a = in.next() % (t.root + 3) - 1;
        const int b = in.next() % (t.root + 3) - 1;
        switch (kind) {
            case 0:
                (void)arbrix::moveSubtree(t, a, b);
                break;
            case 1:
                (void)arbrix::collapseNode(t, a);
                break;
            case 2:
                (void)arbrix::rerootAt(t, a);
                break;
            case 3:
                (void)arbrix::unrootTree(t);
                break;
            case 4:
                (void)arbrix::rotateNode(t, a);
                break;
            case 5:
                (void)arbrix::makeBush(t);
                break;
            case 6:
                (void)arbrix::keepTree(model.store, t, "", model.score.length);
                break;
            case 7:
                (void)arbrix::recallTree(model.store, t, a);
                break;
            case 8:
                arbrix::adoptParentStatesAtMissing(t, m);
                break;
        }
        // After a rotation the check sees the rotated lists, which a layout would have put back in
        // order. After kind 8 the model is laid out without a check, and the next edit's check
        // covers the result.
        if (kind != 4 && kind != 8) arbrix::relayout(model, m);
        if (kind != 8) checkSound(model, m);
        if (kind == 8) arbrix::relayout(model, m);
    }
    return 0;
}
