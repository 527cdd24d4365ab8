#pragma once
// Printing the current tree, or one node's subtree, as pages of rules and
// texts in dots of 1/300 inch; nodes beyond the right margin are snipped and
// printed later on pages of their own.

#include <functional>
#include <string>
#include <string_view>

#include "arbrix/display/layout.h"
#include "arbrix/print/page.h"
#include "arbrix/tree/tree_model.h"
#include "core/data_matrix.h"
#include "core/settings.h"
#include "core/soft_fonts.h"

namespace arbrix {

constexpr int pageRightDots = 2400;  // the snip edge, portrait or landscape
constexpr int queuedForPrint = 2;    // the second bit of a node's selection flag

// Where finished pages go: the PCL stream, or a picture through cairo.
struct PrintOutput {
    std::function<bool(std::string_view)> raw{};     // bytes before the pages
    std::function<bool(const PrintedPage&)> page{};  // one finished page
    std::function<bool()> close{};                   // false when writing failed
    // Why a print file was not opened or not written ("PRINT FILE t.pdf NOT
    // WRITTEN: NO SUCH FILE OR DIRECTORY"); empty, or left empty, for the
    // printer device and for a failure the file itself does not explain.
    std::function<std::string()> whyFailed{};
};

// What a print job reads and the screen's part in it.
struct PrintContext {
    const core::DataMatrix& matrix;
    TreeModel& model;
    core::Settings& settings;
    core::SoftFontRegister& fonts;
    std::string dataFileName{};
    std::string date{};  // MM/DD/YY
    std::string caption{};
    std::string printFile = "prn";
    bool characterMode = false;
    bool showStateValues = false;
    bool slantedBranches = false;
    int currentCharacter = 0;
    int rowOffset = 0;  // the print window's row offset

    std::function<void(std::string_view)> show{};  // a message on the screen
    std::function<void()> bell{};                  // something failed
    std::function<void()> chime{};                 // the job is done
    std::function<bool()> escapePressed{};         // a key was waiting and it was Esc
    std::function<void()> repaintSettings{};
    // Opens the output the print file names; false when it cannot be had.
    std::function<bool(PrintOutput&)> openOutput{};
    // Runs one soft font's download to the printer device.
    std::function<void(int id)> downloadFont{};
};

// True when node lies in the subtree of top (always when top is the root).
bool isInSubtree(const Tree& t, int top, int node);

// One page into `page`; 1 when Esc stopped it, else 0. A basal node outside
// the tree prints nothing; a terminal prints its parent's subtree. Nodes
// snipped off the page are queued in the model's selection flags.
int printPage(PrintContext& pc, int basalNode, PrintedPage& page);

// The whole job: downloads, the printer initialisation, every page (the
// queued snip pages after their parent), the closing message.
void printTree(PrintContext& pc, int basalNode);

// Fits the print settings to the print window.
void autoScale(core::Settings& s, const core::DataMatrix& m, const Tree& t,
               const core::SoftFontRegister& fonts);

// The steps on the longest path from a terminal to the root, each branch
// counting its changes + 1.
int longestHashmarkPath(const core::DataMatrix& m, const Tree& t);

// The PCL bytes a soft font's download sends around the font file.
std::string softFontHeader(int id);
std::string softFontTrailer(int id);

}  // namespace arbrix
