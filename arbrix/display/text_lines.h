#pragma once
// The texts of the statistics line, the character header, the node-change
// listing and the taxon labels, as coloured runs. Drawing only positions and
// writes them, so what they say is tested without a screen.

#include <string>
#include <string_view>
#include <vector>

#include "arbrix/display/colours.h"
#include "arbrix/tree/optimise.h"
#include "arbrix/tree/tree.h"
#include "core/data_matrix.h"
#include "core/settings.h"

namespace arbrix {

struct TextRun {
    int colour = 0;
    std::string text;
    int row = 0;     // 0: goes on where the previous run ended
    int column = 0;  // with row
};
using TextRuns = std::vector<TextRun>;

// Everything the texts read, gathered by the caller.
struct StatusFigures {
    int characters = 0, taxa = 0;
    int treeNumber = 0, treesHeld = 0;
    std::string_view treeName;
    bool characterMode = false;
    int currentCharacter = 0;
    int columns = 80;  // of the status row
};

// The statistics, the counts, the tree and last how the matrix reads now
// (core::codesReading). The reading always shows whole at the row's end: a
// line too long for the row gives up the tree name's tail first, then
// whatever stands where the reading must go.
TextRuns statusLineRuns(const core::DataMatrix& m, const CharacterFit& f, const TreeScore& score,
                        const core::Settings& s, const StatusFigures& figures);

TextRuns characterHeaderRuns(const core::DataMatrix& m, const core::Settings& s,
                             const StateColours& colours, int c);

// The changes below a node, from row 1: entries flow seven columns apart and
// wrap past column 79 to the next row at column 6. `rowsUsed` tells how many
// rows the listing took.
TextRuns nodeChangeRuns(const core::DataMatrix& m, const CharacterFit& f, const core::Settings& s,
                        const Tree& t, int node, int& rowsUsed);

// A taxon's label in the colours of the current mode.
struct LabelOptions {
    bool showNumbers = false;
    bool characterMode = false;
    bool showStateValues = false;
    int currentCharacter = 0;
};
TextRuns taxonLabelRuns(const core::DataMatrix& m, const core::Settings& s, const Tree& t,
                        const StateColours& colours, const LabelOptions& options, int taxon);

// The state colour a node shows for character c in character mode.
int nodeStateColour(const core::DataMatrix& m, const StateColours& colours, int node, int c);

}  // namespace arbrix
