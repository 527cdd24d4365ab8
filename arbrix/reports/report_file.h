#pragma once
// Opening the file of a report or writer, and the output that goes either
// to the screen or into that file.

#include <string>
#include <string_view>

#include "arbrix/reports/report_io.h"
#include "core/safe_file.h"

namespace arbrix {

constexpr const char* overwriteQuestion = "FILE %s EXISTS: write over? (y or n)";
constexpr const char* fileWrittenMessage = "FILE %s WRITTEN";

// Opens `out` on `path` for a whole new file. When a file of that name
// exists, asks "FILE %s EXISTS: write over? (y or n)" on the text output and
// reads a line; any answer but one beginning with "y" or "Y" leaves the file
// alone and returns false. The text goes to a temporary file beside the
// target, renamed over it only by a successful commit, so a failure half way
// leaves the old file byte for byte. False also when no temporary can be
// made there.
[[nodiscard]] bool openReportFile(const std::string& path, const ReportIo& io, core::SafeFile& out);

// The same for a data file (SAVE, SELMATRIX, TSAVE, the tree matrices): a
// name the programs read settings from at start is asked about first
// ("autoarbx.arx IS A SETTINGS FILE: write a data file over it? (y or n)"),
// and the answer stands for the question whether to write over it.
[[nodiscard]] bool openDataFile(const std::string& path, const ReportIo& io, core::SafeFile& out);

// Where a report's text goes: to the screen through io.print, or into an
// open file.
struct ReportSink {
    const ReportIo& io;
    core::SafeFile* file = nullptr;  // null: the screen

    bool toScreen() const { return file == nullptr; }
    void put(std::string_view text) const {
        if (file != nullptr) {
            file->write(text);
        } else {
            print(io, text);
        }
    }
};

// Commits a written file and says "FILE %s WRITTEN"; "NOT" with the bell
// when that fails.
bool finishReportFile(core::SafeFile& out, const ReportIo& io);

}  // namespace arbrix
