/*
 * Keeps a linear history of edits and moves the matrix back and forth along it. An edit is
 * bracketed by a begin call, which captures the small state (for a whole step the matrix too), and
 * `commit_step`, which compares that with the matrix as it now stands, drops an edit that changed
 * nothing and picks a compact form for the rest. `undo` and `redo` shift `done` by one and hand
 * the step to `take_back` or `make_again`, which work through the same parts in opposite order.
 * Changes are stored by slot number, so a step fits only the state it was recorded in and steps
 * are replayed one by one.
 */
#include "nuxa/edit/undo.h"

#include <algorithm>
#include <utility>

namespace nuxa {

namespace {

// Compared by hand, field by field. `commit_step` relies on this through `same_matrix`: a field
// added to the character record but not here would let a whole step that changed only that field
// be dropped as no change.
bool same_character(const core::CharacterInfo& a, const core::CharacterInfo& b) {
    return a.weight == b.weight && a.nonadditive == b.nonadditive &&
           a.deactivated == b.deactivated && a.selected == b.selected && a.name == b.name &&
           a.stateNames == b.stateNames && a.namedStateCount == b.namedStateCount &&
           a.lowestState == b.lowestState && a.highestState == b.highestState &&
           a.missingCount == b.missingCount && a.observedStateCount == b.observedStateCount &&
           a.minimumSteps == b.minimumSteps && a.maximumSteps == b.maximumSteps;
}

// Groups are compared slot by slot, so the same groups in another sequence count as different.
bool same_groups(const std::vector<core::TaxonGroup>& a, const std::vector<core::TaxonGroup>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].inUse != b[i].inUse || a[i].name != b[i].name || a[i].members != b[i].members)
            return false;
    return true;
}

// Gives a reference into the matrix, so undo and redo can write any flag through one line. `index`
// is a taxon for the first three flags and a character for the others. The weight leaves the
// switch by `break`, so that the function ends in a return.
std::uint8_t& flag_of(core::DataMatrix& m, Flag flag, int index) {
    switch (flag) {
        case Flag::taxonSelected:
            return m.taxonSelected[index];
        case Flag::taxonDeactivated:
            return m.taxonDeactivated[index];
        case Flag::outgroup:
            return m.outgroup[index];
        case Flag::selected:
            return m.characters[index].selected;
        case Flag::deactivated:
            return m.characters[index].deactivated;
        case Flag::nonadditive:
            return m.characters[index].nonadditive;
        case Flag::weight:
            break;
    }
    return m.characters[index].weight;
}

// Only the numbers are set and no vector is resized. Taking ntax from 9 back to 10 brings the
// tenth slot into the count again with whatever that slot holds.
void restore_counts(core::DataMatrix& m, RememberedCounts& remembered, const LightState& l) {
    m.ntax = l.ntax;
    m.nchar = l.nchar;
    m.longestNameLength = l.longestNameLength;
    m.primeOutgroup = l.primeOutgroup;
    remembered = l.remembered;
}

// Before {0,1,0} and after {0,0,1} give two entries: index 1 from 1 to 0, and index 2 from 0 to 1.
// Only the length both vectors share is compared.
void add_changes(std::vector<FlagChange>& out, Flag flag, const std::vector<std::uint8_t>& before,
                 const std::vector<std::uint8_t>& after) {
    const std::size_t n = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < n; ++i)
        if (before[i] != after[i]) out.push_back({static_cast<int>(i), flag, before[i], after[i]});
}

// Takes its argument by value and empties that copy, so the caller's state keeps its flags. Every
// vector of `LightState` has to be in this list, or each step would hold two full copies of it.
LightState counts_only(LightState l) {
    for (auto* v : {&l.taxonSelected, &l.taxonDeactivated, &l.outgroup, &l.selected, &l.deactivated,
                    &l.nonadditive, &l.weight})
        v->clear();
    return l;
}

// Valid only when nothing was reordered, because an index must name the same item before and
// after. `commit_step` checks that before calling.
LightChange light_change(const LightState& before, const LightState& after) {
    LightChange c;
    add_changes(c.flags, Flag::taxonSelected, before.taxonSelected, after.taxonSelected);
    add_changes(c.flags, Flag::taxonDeactivated, before.taxonDeactivated, after.taxonDeactivated);
    add_changes(c.flags, Flag::outgroup, before.outgroup, after.outgroup);
    add_changes(c.flags, Flag::selected, before.selected, after.selected);
    add_changes(c.flags, Flag::deactivated, before.deactivated, after.deactivated);
    add_changes(c.flags, Flag::nonadditive, before.nonadditive, after.nonadditive);
    add_changes(c.flags, Flag::weight, before.weight, after.weight);
    c.before = counts_only(before);
    c.after = counts_only(after);
    return c;
}

void apply(core::DataMatrix& m, Reorder reorder, const Order& order) {
    if (reorder == Reorder::taxa) reorder_taxa(m, order);
    if (reorder == Reorder::characters) reorder_characters(m, order);
}

// A whole matrix kept without its cells leaves the cells in place.
void restore_whole(core::DataMatrix& m, const core::DataMatrix& kept) {
    if (!kept.codes.empty()) {
        m = kept;
        return;
    }
    // The cells are moved out first, because the assignment replaces every field of `m`, the cells
    // included.
    std::vector<std::string> cells = std::move(m.codes);
    m = kept;
    m.codes = std::move(cells);
}

// The log's slot numbers refer to the matrix after the reorder, so the logged values go back first
// and the inverse order comes after them. Each list is walked from its end: if one cell was logged
// as 0 to 1 and then 1 to 2, the last write puts back 0. The small state comes last and overrides
// the flags that restored characters bring with them.
void take_back(const UndoStep& step, core::DataMatrix& m, RememberedCounts& remembered) {
    if (step.wholeBefore) {
        restore_whole(m, *step.wholeBefore);
    } else {
        const ChangeLog& log = step.log;
        for (auto it = log.cells.rbegin(); it != log.cells.rend(); ++it)
            m.codes[it->taxon][it->character] = it->before;
        for (auto it = log.taxa.rbegin(); it != log.taxa.rend(); ++it) {
            m.taxonNames[it->taxon] = it->nameBefore;
            if (it->rowChanged) m.codes[it->taxon] = it->rowBefore;
        }
        for (auto it = log.characters.rbegin(); it != log.characters.rend(); ++it)
            m.characters[it->character] = it->before;
        apply(m, step.reorder, inverse(step.order));
    }
    if (step.lightBefore) restore_light(m, remembered, *step.lightBefore);
    // `commit_step` fills either the whole small state or its changes, not both, so at most one of
    // these two branches runs for a step.
    if (step.lightChange) {
        const LightChange& c = *step.lightChange;
        for (auto it = c.flags.rbegin(); it != c.flags.rend(); ++it)
            flag_of(m, it->flag, it->index) = it->before;
        restore_counts(m, remembered, c.before);
    }
}

// The reorder comes first, since the logged slot numbers count in the new order. Rows are replaced
// whole before single cells are written, so those cells are not overwritten by a row.
void make_again(const UndoStep& step, core::DataMatrix& m, RememberedCounts& remembered) {
    if (step.wholeAfter) {
        restore_whole(m, *step.wholeAfter);
    } else {
        apply(m, step.reorder, step.order);
        for (const auto& c : step.log.characters) m.characters[c.character] = c.after;
        for (const auto& t : step.log.taxa) {
            m.taxonNames[t.taxon] = t.nameAfter;
            if (t.rowChanged) m.codes[t.taxon] = t.rowAfter;
        }
        for (const auto& c : step.log.cells) m.codes[c.taxon][c.character] = c.after;
    }
    if (step.lightAfter) restore_light(m, remembered, *step.lightAfter);
    if (step.lightChange) {
        const LightChange& c = *step.lightChange;
        for (const auto& f : c.flags) flag_of(m, f.flag, f.index) = f.after;
        restore_counts(m, remembered, c.after);
    }
}

}  // namespace

LightState capture_light(const core::DataMatrix& m, const RememberedCounts& remembered) {
    LightState l;
    l.ntax = m.ntax;
    l.nchar = m.nchar;
    l.longestNameLength = m.longestNameLength;
    l.primeOutgroup = m.primeOutgroup;
    l.remembered = remembered;
    l.taxonSelected = m.taxonSelected;
    l.taxonDeactivated = m.taxonDeactivated;
    l.outgroup = m.outgroup;
    // Sized by the slots held, not by `nchar`, so characters past the count keep their flags in
    // the record and get them back when an undo raises the count again.
    const std::size_t n = m.characters.size();
    l.selected.resize(n);
    l.deactivated.resize(n);
    l.nonadditive.resize(n);
    l.weight.resize(n);
    for (std::size_t c = 0; c < n; ++c) {
        const core::CharacterInfo& info = m.characters[c];
        l.selected[c] = info.selected;
        l.deactivated[c] = info.deactivated;
        l.nonadditive[c] = info.nonadditive;
        l.weight[c] = info.weight;
    }
    return l;
}

// The taxon vectors are replaced whole, while of each character only the four flags are written;
// its name, states and step counts belong to the log or the whole matrix.
void restore_light(core::DataMatrix& m, RememberedCounts& remembered, const LightState& l) {
    restore_counts(m, remembered, l);
    m.taxonSelected = l.taxonSelected;
    m.taxonDeactivated = l.taxonDeactivated;
    m.outgroup = l.outgroup;
    const std::size_t n = std::min(m.characters.size(), l.selected.size());
    for (std::size_t c = 0; c < n; ++c) {
        core::CharacterInfo& info = m.characters[c];
        info.selected = l.selected[c];
        info.deactivated = l.deactivated[c];
        info.nonadditive = l.nonadditive[c];
        info.weight = l.weight[c];
    }
}

// Has to run before the first change, since this capture is the only record of the old flags and
// counts. The reorder, the order and the log start empty and are filled in while the change is
// made.
PendingStep begin_step(const core::DataMatrix& m, const RememberedCounts& remembered) {
    PendingStep p;
    p.before = capture_light(m, remembered);
    return p;
}

PendingStep begin_whole_step(const core::DataMatrix& m, const RememberedCounts& remembered) {
    PendingStep p = begin_step(m, remembered);
    // This copy also marks the step as whole: once it is set, commit, undo and redo ignore the
    // step's reorder and log.
    p.step.wholeBefore = std::make_unique<core::DataMatrix>(m);
    return p;
}

// Both early returns come before the history is touched, so an edit that changed nothing leaves
// the redoable steps alone.
bool commit_step(UndoHistory& h, PendingStep&& pending, const core::DataMatrix& m,
                 const RememberedCounts& remembered) {
    UndoStep& step = pending.step;
    if (step.wholeBefore) {
        // The remembered counts are not part of the matrix, so a change to them alone shows only
        // in the second comparison.
        if (same_matrix(*step.wholeBefore, m) && pending.before == capture_light(m, remembered))
            return false;
        // The cells are most of a large matrix; a change that left them
        // alone keeps none of them.
        step.wholeAfter = std::make_unique<core::DataMatrix>(m);
        if (step.wholeBefore->codes == m.codes) {
            for (auto* kept : {step.wholeBefore.get(), step.wholeAfter.get()}) {
                kept->codes.clear();
                // `clear` alone would keep the memory reserved; this asks for it to be given back.
                kept->codes.shrink_to_fit();
            }
        }
        step.lightBefore = std::move(pending.before);
        step.lightAfter = capture_light(m, remembered);
    } else {
        // An order that leaves each item in its place counts as no reorder. The step may then
        // prove empty, or its flags can be kept as a short list of changes.
        if (is_identity(step.order)) {
            step.order.clear();
            step.reorder = Reorder::none;
        }
        LightState after = capture_light(m, remembered);
        const bool lightChanged = !(after == pending.before);
        if (!lightChanged && step.reorder == Reorder::none && step.log.empty()) return false;
        // Without a reorder the differing flags are listed by index. After one, flags shift along
        // with their items and many positions would differ, so both states are kept whole.
        if (lightChanged && step.reorder == Reorder::none) {
            step.lightChange = light_change(pending.before, after);
        } else if (lightChanged) {
            step.lightBefore = std::move(pending.before);
            step.lightAfter = std::move(after);
        }
    }
    // With 5 steps of which 3 are done, the last two go. A save made at position 4 or 5 can no
    // longer be reached, so it becomes -1; one at 3 or earlier stays.
    h.steps.resize(h.done);
    if (h.savedAt > static_cast<std::ptrdiff_t>(h.done)) h.savedAt = -1;
    h.steps.push_back(std::move(step));
    ++h.done;
    // Forgetting the oldest step moves every position down by one. A save at 5 becomes 4, and a
    // save at 0 becomes -1, since the matrix as saved then lies before the oldest step kept.
    if (h.steps.size() > h.limit) {
        h.steps.erase(h.steps.begin());
        --h.done;
        if (h.savedAt >= 0) --h.savedAt;
    }
    return true;
}

// `done` is lowered first, so it indexes the step applied last. The step stays in the list for
// `redo`.
bool undo(UndoHistory& h, core::DataMatrix& m, RememberedCounts& remembered) {
    if (h.done == 0) return false;
    --h.done;
    take_back(h.steps[h.done], m, remembered);
    return true;
}

// Here `done` is raised after use, because steps[done] is the first step not in the matrix.
bool redo(UndoHistory& h, core::DataMatrix& m, RememberedCounts& remembered) {
    if (h.done >= h.steps.size()) return false;
    make_again(h.steps[h.done], m, remembered);
    ++h.done;
    return true;
}

void clear_history(UndoHistory& h) {
    h.steps.clear();
    h.done = 0;
    h.savedAt = 0;
}

// The steps stay, so undo can go back past a save. Saved at 3, one undo gives 2 and counts as
// changed; a redo gives 3 and counts as saved again.
void mark_saved(UndoHistory& h) {
    h.savedAt = static_cast<std::ptrdiff_t>(h.done);
}

// Positions are compared, not contents: a cell changed and typed back in a second step still
// counts as changed. A `savedAt` of -1 never equals `done`.
bool matrix_changed(const UndoHistory& h) {
    return h.savedAt != static_cast<std::ptrdiff_t>(h.done);
}

// Whole vectors are compared, so slots past ntax and nchar count too. The number of characters is
// checked before the loop, which indexes `b` by the size of `a`.
bool same_matrix(const core::DataMatrix& a, const core::DataMatrix& b) {
    if (a.ntax != b.ntax || a.nchar != b.nchar || a.taxonCapacity != b.taxonCapacity ||
        a.characterCapacity != b.characterCapacity || a.codes != b.codes ||
        a.taxonNames != b.taxonNames || a.outgroup != b.outgroup ||
        a.taxonSelected != b.taxonSelected || a.taxonDeactivated != b.taxonDeactivated ||
        a.longestNameLength != b.longestNameLength || a.primeOutgroup != b.primeOutgroup ||
        a.titleLines != b.titleLines || a.commentBlocks != b.commentBlocks ||
        a.characters.size() != b.characters.size() || !same_groups(a.groups, b.groups))
        return false;
    for (std::size_t c = 0; c < a.characters.size(); ++c)
        if (!same_character(a.characters[c], b.characters[c])) return false;
    return true;
}

}  // namespace nuxa
