#pragma once
// Verbal descriptions of taxa, built from the character and state names:
// a paragraph per taxon, or one character per line, written to a sink that
// is a screen a page at a time (describe_view.h) or a file.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_matrix.h"

namespace nuxa {

// Added to the numbers shown: TPLUS to taxon numbers, VPLUS to the
// character numbers of unnamed characters.
struct NumberOffsets {
    int taxon = 0;
    int character = 0;
};

// The taxa a description covers, in matrix order: "*" all, "(" the selected
// ones, any other text the taxa whose names begin with it (case counts).
std::vector<int> chosen_taxa(const core::DataMatrix& m, std::string_view which);

// " name" with each "_" shown as a blank, or " c%d" for an unnamed character.
std::string character_label(const core::DataMatrix& m, int c, int characterOffset);

// " state name" (or " digit" for an unnamed state) for a digit cell inside
// the character's states, " unknown" for "-", nothing for any other cell.
std::string state_text(const core::DataMatrix& m, int c, char cell);

// Where a description goes, and the waits of the screen: `pause` is called
// where the screen waits for Enter and returns false when the reading ended
// (no more input); a file has none.
struct DescriptionSink {
    std::function<void(std::string_view text)> write;
    std::function<bool()> pause;  // empty for a file
};

// The heading and every chosen taxon; false when a pause found no input.
bool write_descriptions(const core::DataMatrix& m, const std::vector<int>& taxa, bool listForm,
                        NumberOffsets offsets, const DescriptionSink& sink);

}  // namespace nuxa
