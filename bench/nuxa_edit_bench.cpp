// Deleting and moving 100 selected characters of a 2,000 x 20,000 matrix,
// each with its undo step recorded as the editor records it, and one undo of
// the deletion. Each should take well under a second.
#include <benchmark/benchmark.h>

#include <string>

#include "nuxa/edit/deletion.h"
#include "nuxa/edit/moves.h"
#include "nuxa/edit/undo.h"

namespace {

constexpr int taxa = 2000, characters = 20000, selected = 100;

// Built by hand: the matrix is larger than the editor has been allowed to
// read, and the operations do not care.
core::DataMatrix largeMatrix() {
    core::DataMatrix m;
    m.form = core::CellForm::codes;
    m.ntax = taxa;
    m.nchar = characters;
    m.taxonCapacity = taxa + 20;
    m.characterCapacity = characters + 50;
    m.codes.assign(m.taxonCapacity, std::string(m.characterCapacity, ' '));
    m.taxonNames.resize(m.taxonCapacity);
    m.outgroup.assign(m.taxonCapacity, 0);
    m.taxonSelected.assign(m.taxonCapacity, 0);
    m.taxonDeactivated.assign(m.taxonCapacity, 0);
    m.characters.resize(m.characterCapacity);
    for (int t = 0; t < taxa; ++t) {
        m.taxonNames[t] = "Taxon_" + std::to_string(t);
        for (int c = 0; c < characters; ++c)
            m.codes[t][c] = static_cast<char>('0' + (t * 7 + c * 3) % 10);
    }
    for (int c = 0; c < characters; ++c) m.characters[c].name = "character_" + std::to_string(c);
    return m;
}

void selectSpread(core::DataMatrix& m) {
    for (int i = 0; i < selected; ++i) m.characters[(i * 197 + 13) % characters].selected = 1;
}

struct Editor {
    core::DataMatrix m = largeMatrix();
    nuxa::RememberedCounts remembered;
    nuxa::UndoHistory history;

    void deleteSelected() {
        nuxa::PendingStep p = nuxa::begin_step(m, remembered);
        p.step.reorder = nuxa::Reorder::characters;
        p.step.order = nuxa::delete_characters(m, remembered);
        (void)nuxa::commit_step(history, std::move(p), m, remembered);
    }
};

void BM_DeleteHundredCharacters(benchmark::State& state) {
    Editor e;
    for (auto _ : state) {
        state.PauseTiming();
        selectSpread(e.m);
        state.ResumeTiming();
        e.deleteSelected();
        state.PauseTiming();
        (void)nuxa::undo(e.history, e.m, e.remembered);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteHundredCharacters)->Unit(benchmark::kMillisecond);

// To the end and back to the beginning in turn, so that every pass moves
// all hundred across the matrix.
void BM_MoveHundredCharacters(benchmark::State& state) {
    Editor e;
    selectSpread(e.m);
    int current = characters / 2, first = current;
    bool toEnd = true;
    for (auto _ : state) {
        nuxa::PendingStep p = nuxa::begin_step(e.m, e.remembered);
        p.step.reorder = nuxa::Reorder::characters;
        p.step.order = nuxa::move_characters(
            e.m, toEnd ? nuxa::MoveWhere::end : nuxa::MoveWhere::beginning, current, first, 65);
        (void)nuxa::commit_step(e.history, std::move(p), e.m, e.remembered);
        toEnd = !toEnd;
    }
}
BENCHMARK(BM_MoveHundredCharacters)->Unit(benchmark::kMillisecond);

void BM_MoveHundredCharactersAfterTheCursor(benchmark::State& state) {
    Editor e;
    for (auto _ : state) {
        state.PauseTiming();
        selectSpread(e.m);
        int current = characters / 2, first = current;
        state.ResumeTiming();
        nuxa::PendingStep p = nuxa::begin_step(e.m, e.remembered);
        p.step.reorder = nuxa::Reorder::characters;
        p.step.order = nuxa::move_characters(e.m, nuxa::MoveWhere::afterCursor, current, first, 65);
        (void)nuxa::commit_step(e.history, std::move(p), e.m, e.remembered);
        state.PauseTiming();
        (void)nuxa::undo(e.history, e.m, e.remembered);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MoveHundredCharactersAfterTheCursor)->Unit(benchmark::kMillisecond);

void BM_UndoTheDeletion(benchmark::State& state) {
    Editor e;
    for (auto _ : state) {
        state.PauseTiming();
        selectSpread(e.m);
        e.deleteSelected();
        state.ResumeTiming();
        (void)nuxa::undo(e.history, e.m, e.remembered);
    }
}
BENCHMARK(BM_UndoTheDeletion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
