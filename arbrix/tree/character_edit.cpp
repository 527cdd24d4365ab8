/*
 * Changes one character's states, weight or activity and keeps the tree's totals in step by adding
 * or taking away differences. The edits read the steps already in CharacterFit, so the tree must
 * have been optimised before them; mirroring touches the state rows alone and leaves fit and score
 * as they were. Weight typed as text passes through applyWeightAnswer to setWeight, which holds
 * the range check.
 */
#include "arbrix/tree/character_edit.h"

#include <charconv>

#include "arbrix/tree/wide_sets.h"

namespace arbrix {

namespace {

// A file of wide states mirrors its 32-bit sets, the matrix's own terminal
// cells and the optimised internal rows, and gives the 16-bit table what fits.
void mirrorWideCharacter(const Tree& t, core::DataMatrix& m, int c) {
    const int highest = m.characters[c].highestState;
    core::NodeStates& ns = m.nodeStates;
    const auto columns = static_cast<std::size_t>(ns.columns);
    for (int k = 0; k <= t.root; ++k) {
        core::WideStateSet* w = nullptr;
        if (k < m.ntax) {
            w = &m.wideSets[static_cast<std::size_t>(k) * m.nchar + c];
        } else {
            // Wide internal rows are stored from the first internal node on, so node ntax is row
            // 0. Later nodes lie further along, so the first index past the end ends the loop.
            const std::size_t at = static_cast<std::size_t>(k - m.ntax) * columns + c;
            if (at >= ns.wideInternal.size()) break;  // not optimised yet
            w = &ns.wideInternal[at];
        }
        // An empty set must be skipped before the count of trailing zeros, which is undefined for
        // 0.
        if (*w == core::wideMissingSet || *w == 0) continue;
        const int low = __builtin_ctz(*w);
        // A highest state above 31 could shift past the 32 bits of the wide set.
        if (low > highest || highest > 31) continue;
        *w = core::WideStateSet{1} << (highest - low);
        if (k < m.ntax)
            core::setStateCell(m, k, c, narrowedSet(*w));
        else
            ns.at(k, c) = narrowedSet(*w);
    }
}

}  // namespace

void mirrorCharacter(const Tree& t, core::DataMatrix& m, int c) {
    if (c < 0 || c >= m.nchar) return;
    if (m.wideStates) {
        mirrorWideCharacter(t, m, c);
        return;
    }
    // With highest state 2, {0,1} has lowest state 0 and becomes {2}, while {2} becomes {0}.
    const int highest = m.characters[c].highestState;
    for (int k = 0; k <= t.root; ++k) {
        core::StateSet& s = m.nodeStates.at(k, c);
        if (core::isMissing(s)) continue;
        const int low = core::lowestState(s);
        // A set with nothing at or below the highest state has no mirror image.
        if (s == 0 || low > highest) continue;
        s = core::stateBit[highest - low];
    }
}

bool setWeight(core::DataMatrix& m, const CharacterFit& f, TreeScore& score, int c, int w) {
    if (c < 0 || c >= m.nchar || w < 0 || w > maxWeight) return false;
    core::CharacterInfo& info = m.characters[c];
    const int old = info.weight;
    info.weight = static_cast<std::uint8_t>(w);
    // The change is applied as a difference: 2 steps going from weight 1 to 3 add 2 * 2 = 4.
    if (!info.deactivated) score.weightedLength += f.steps[c] * (w - old);
    computeScoreBounds(m, f, score);
    return true;
}

bool applyWeightAnswer(core::DataMatrix& m, const CharacterFit& f, TreeScore& score, int c,
                       std::string_view answer) {
    const auto first = answer.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        computeScoreBounds(m, f, score);
        return true;
    }
    // A non-blank character is known to exist here, so find_last_not_of cannot return npos.
    answer = answer.substr(first, answer.find_last_not_of(' ') - first + 1);
    int w = 0;
    const auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), w);
    // Parsing must use up the whole answer, so "7x" is refused although 7 was read; "-1" parses
    // and is left for setWeight to refuse.
    if (ec != std::errc() || end != answer.data() + answer.size()) return false;
    return setWeight(m, f, score, c, w);
}

void followWeightChange(const core::DataMatrix& m, const CharacterFit& f, TreeScore& score, int c,
                        int oldWeight, int newWeight) {
    if (c < 0 || c >= m.nchar || m.characters[c].deactivated) return;
    score.weightedLength += f.steps[c] * (newWeight - oldWeight);
}

void deactivateCharacter(core::DataMatrix& m, const CharacterFit& f, TreeScore& score, int c) {
    if (c < 0 || c >= m.nchar) return;
    core::CharacterInfo& info = m.characters[c];
    // The flag guards the totals: a second call must not take the steps away twice.
    if (!info.deactivated) {
        score.length -= f.steps[c];
        score.weightedLength -= info.weight * f.steps[c];
        info.deactivated = 1;
    }
    computeScoreBounds(m, f, score);
}

void activateCharacter(core::DataMatrix& m, const CharacterFit& f, TreeScore& score, int c) {
    if (c < 0 || c >= m.nchar) return;
    core::CharacterInfo& info = m.characters[c];
    if (info.deactivated) {
        score.length += f.steps[c];
        // The present weight is used, so a weight set while the character was inactive enters the
        // total here.
        score.weightedLength += info.weight * f.steps[c];
        info.deactivated = 0;
    }
    computeScoreBounds(m, f, score);
}

void setWeightsFromFit(core::DataMatrix& m, const CharacterFit& f, TreeScore& score) {
    std::int64_t weighted = 0;
    for (int c = 0; c < m.nchar; ++c) {
        core::CharacterInfo& info = m.characters[c];
        // Integer division drops the remainder: a CI of 50 and an RI of 65 give 3250 / 100 = 32.
        info.weight = static_cast<std::uint8_t>(characterCI(f, c) * characterRI(f, c) / 100);
        if (!info.deactivated) weighted += static_cast<std::int64_t>(info.weight) * f.steps[c];
    }
    // The total is summed afresh in 64 bits and narrowed once, as every weight may have changed.
    // Inactive characters get a weight but add nothing.
    score.weightedLength = static_cast<std::int32_t>(weighted);
    computeScoreBounds(m, f, score);
}

}  // namespace arbrix
