#pragma once
// Undo and redo of every change to the matrix: cells, names, codes,
// weights, marks, moves, deletions, additions and the bulk changes.
//
// A step keeps only what its change touched: the flags, codes and counts of
// every slot (a few bytes an item, cheap to copy whole), the order a move or
// a deletion applied, and the cells, names and characters it rewrote. So a
// step of a large matrix stays small, and undoing a move is one reorder.
// Changes that touch more than these (typed cnames and tt bodies, READ)
// keep the whole matrix before and after, without its cells when they
// stayed as they were.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/data_matrix.h"
#include "nuxa/edit/deletion.h"
#include "nuxa/edit/matrix_change.h"
#include "nuxa/edit/moves.h"

namespace nuxa {

// The small per-item state of the matrix, over every slot held.
struct LightState {
    int ntax = 0, nchar = 0, longestNameLength = 0, primeOutgroup = core::noPrimeOutgroup;
    RememberedCounts remembered;
    std::vector<std::uint8_t> taxonSelected, taxonDeactivated, outgroup;
    std::vector<std::uint8_t> selected, deactivated, nonadditive, weight;  // per character
    bool operator==(const LightState&) const = default;
};

LightState capture_light(const core::DataMatrix& m, const RememberedCounts& remembered);
void restore_light(core::DataMatrix& m, RememberedCounts& remembered, const LightState& light);

enum class Reorder { none, taxa, characters };

// The small state's change when nothing was reordered: the counts before and
// after, and only the flags that changed, so that a step of one selection
// in a large matrix keeps a few bytes rather than two copies of every flag.
enum class Flag : std::uint8_t {
    taxonSelected,
    taxonDeactivated,
    outgroup,
    selected,
    deactivated,
    nonadditive,
    weight
};
struct FlagChange {
    int index = 0;
    Flag flag = Flag::selected;
    std::uint8_t before = 0, after = 0;
};
struct LightChange {
    LightState before, after;  // the counts only; their flag vectors stay empty
    std::vector<FlagChange> flags;
};

struct UndoStep {
    // Made again in this order, taken back in the reverse: the reorder, the
    // rewritten cells, names and characters, then the small state (whole or
    // as its changes).
    Reorder reorder = Reorder::none;
    Order order;
    ChangeLog log;
    std::optional<LightState> lightBefore, lightAfter;  // whole, where items were reordered
    std::optional<LightChange> lightChange;             // as changes, where they were not
    std::unique_ptr<core::DataMatrix> wholeBefore, wholeAfter;
};

struct UndoHistory {
    std::vector<UndoStep> steps;
    std::size_t done = 0;        // steps[0 .. done) are in the matrix; the rest can be redone
    std::ptrdiff_t savedAt = 0;  // `done` when the matrix was last saved or read; -1 never again
    std::size_t limit = 1000;    // the oldest steps are forgotten beyond it
};

// A change being made: begin before touching the matrix, commit after.
struct PendingStep {
    UndoStep step;
    LightState before;
};

PendingStep begin_step(const core::DataMatrix& m, const RememberedCounts& remembered);
// For changes that the step's parts cannot describe: the whole matrix is kept.
PendingStep begin_whole_step(const core::DataMatrix& m, const RememberedCounts& remembered);

// Records the step unless it changed nothing; true when recorded. A new step
// forgets the steps that could have been redone.
bool commit_step(UndoHistory& h, PendingStep&& pending, const core::DataMatrix& m,
                 const RememberedCounts& remembered);

// False when there is nothing to undo (redo).
bool undo(UndoHistory& h, core::DataMatrix& m, RememberedCounts& remembered);
bool redo(UndoHistory& h, core::DataMatrix& m, RememberedCounts& remembered);

// A new matrix read or made: no steps, and the matrix is as saved.
void clear_history(UndoHistory& h);
void mark_saved(UndoHistory& h);
// The matrix differs from the one last saved or read: also after undoing
// past a save.
bool matrix_changed(const UndoHistory& h);

// The editor's part of the matrix, compared field by field.
bool same_matrix(const core::DataMatrix& a, const core::DataMatrix& b);

}  // namespace nuxa
