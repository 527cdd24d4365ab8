#pragma once
// Spin-outs: copies of the matrix with the taxa in a random order, so that a
// tree search can be repeated on different input orders; and JOCK, the
// random reweighting of the characters.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/data_matrix.h"
#include "core/safe_file.h"
#include "nuxa/utils/random_source.h"

namespace nuxa {

struct SpinoutRequest {
    int count = 5;                                  // held to 1-100
    int seedSetting = 0;                            // SEED; 0 takes the time seed
    platform::ClockReading clock{};                 // for the time seed
    std::string dataFileName;                       // named in each file's title
    std::string directory;                          // where spin%d.ss go; empty: the current folder
    std::function<void(std::string_view)> console;  // progress on the console
    core::SafeFileOptions fileOptions;              // tests inject a full disk here
    // The files are spin%d.ss, read by Hennig86's rules, in their forms (a
    // bracketed cell and a letter state as hennig86_code writes them); with
    // `dialect`, chosen for a matrix those rules cannot hold, spin%d.tnt in
    // the later dialect's (bracketed cells as read, letter states with
    // their nstates, the additive characters listed too).
    bool dialect = false;
};

enum class SpinoutResult {
    written,
    drawsExhausted,  // a place needed more than 10000 draws: stopped there
    fileFailed,      // a file could not be written: stopped there
};

struct SpinoutOutcome {
    SpinoutResult result = SpinoutResult::written;
    std::uint32_t seed = 0;
    int filesWritten = 0;
};

// Blanks in taxon names become "_" for good, then spin%d.ss (or .tnt) for
// k = 0 ... n-1 are written through the safe writer.
SpinoutOutcome make_spinouts(core::DataMatrix& m, const SpinoutRequest& request);

// The order of the taxa of one spin-out file; false when a place needed more
// than 10000 draws (the order then holds the places found so far).
bool spinout_order(RandomSource& r, int ntax, std::vector<int>& order);

// A list of characters as the files write them: " %d" each, a run j ... k of
// consecutive characters as " j.k".
std::string character_list(const std::vector<int>& characters);

// Every weight becomes the count of nchar draws that fell on its character;
// characters left at weight 0 are selected, the others unselected. Returns
// the seed used.
std::uint32_t resample_weights(core::DataMatrix& m, int seedSetting,
                               const platform::ClockReading& clock);

}  // namespace nuxa
