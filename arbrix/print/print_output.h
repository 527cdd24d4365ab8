#pragma once
// Where a print job's pages go, by the print file's name: the printer device
// ("prn"), a PCL file, or through cairo a PDF (one page per printed page), or
// SVG and PNG files (one per page: tree.svg, tree-2.svg, ...).

#include <string>
#include <string_view>

#include "arbrix/print/print_tree.h"
#include "platform/system/printer.h"

namespace arbrix {

enum class PictureKind { none, pdf, svg, png };

// By the name's ending, in any case.
PictureKind pictureKind(std::string_view printFile);

// The file of page `index` (0-based) of an SVG or PNG print: the name
// itself for the first page, "-2", "-3" ... before the ending for the rest.
std::string pictureFileName(std::string_view printFile, int index);

// Opens the output; false when it cannot be opened for writing.
[[nodiscard]] bool openPrintOutput(const std::string& printFile,
                                   const platform::PrinterDevice& device, bool landscape,
                                   PrintOutput& output);

}  // namespace arbrix
