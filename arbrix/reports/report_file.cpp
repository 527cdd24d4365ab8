/*
 * Asks before a file is written over, opens it through SafeFile, and after the commit reports on
 * the message row whether it was written; a caller opens, writes, and then finishes.
 */
#include "arbrix/reports/report_file.h"

#include <cstdio>

#include "arbrix/reports/report_text.h"
#include "core/settings_writer.h"

namespace arbrix {

namespace {

// A file exists for the question when it can be opened for reading.
bool fileExists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

}  // namespace

bool openReportFile(const std::string& path, const ReportIo& io, core::SafeFile& out) {
    if (fileExists(path)) {
        std::string question;
        appendf(question, overwriteQuestion, path.c_str());
        print(io, question);
        if (!isYes(readLine(io))) return false;
    }
    return out.open(path, io.fileOptions);
}

bool openDataFile(const std::string& path, const ReportIo& io, core::SafeFile& out) {
    if (!core::isSettingsFileName(path)) return openReportFile(path, io, out);
    // A settings name is asked about even when no such file exists yet; whether it exists only
    // goes into the wording of the question.
    print(io, core::settingsFileQuestion(path, fileExists(path)));
    if (!isYes(readLine(io))) return false;
    return out.open(path, io.fileOptions);
}

bool finishReportFile(core::SafeFile& out, const ReportIo& io) {
    // Taken before the commit, since both outcomes name the file in their message.
    const std::string name = out.target();
    if (!out.commit()) {
        showNot(io, out, name);
        return false;
    }
    std::string written;
    appendf(written, fileWrittenMessage, name.c_str());
    showMessage(io, written);
    return true;
}

}  // namespace arbrix
