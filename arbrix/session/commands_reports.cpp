// The commands that hand their value to a report or a writer.

#include <string>

#include "arbrix/reports/fit_reports.h"
#include "arbrix/reports/foreign_tree_file.h"
#include "arbrix/reports/node_reports.h"
#include "arbrix/reports/report_file.h"
#include "arbrix/reports/report_text.h"
#include "arbrix/reports/session_writer.h"
#include "arbrix/reports/tree_text.h"
#include "arbrix/session/command_handlers.h"
#include "arbrix/session/command_values.h"
#include "arbrix/session/screen_hooks.h"
#include "arbrix/tree/character_edit.h"
#include "core/nexus_writer.h"
#include "core/settings_writer.h"

namespace arbrix {

// Runs on a pattern most handlers here share: no matrix ends the command at once, withReports
// lends the report context and its output, and 0 comes back whatever the writer made of the value.
// The value goes on as typed, untrimmed.
int cmd_DESCRIBE(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        writeNodeDescriptions(rc, io, std::string(value));
    });
    return 0;
}

// Passes on just the number read from the front of the value, so text after that number has no
// effect.
int cmd_WTS(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        showFitWeights(rc, io, core::leadingInteger(value));
    });
    return 0;
}

int cmd_XSTEPS(Session& s, std::string_view value) {
    // A value naming a table file is settled here. True also covers a line refused because it came
    // from a data file, so nothing further may run for it.
    if (writeTableFor(s, "XSTEPS", value)) return 0;
    if (!haveMatrix(s)) return 0;
    if (value.empty()) {
        withReports(s,
                    [&](const ReportContext& rc, const ReportIo& io) { showSummaryStats(rc, io); });
        return 0;
    }
    // The first letter alone decides, so "w" and "WEIGHTS" do the same. A name like "w.csv" was
    // taken as a table above and never reaches this test.
    if (value.front() == 'w' || value.front() == 'W') {
        setWeightsFromFit(s.matrix, s.model.fit, s.model.score);
        s.display.fullRedraw = true;
    }
    return 0;
}

int cmd_TRMATRIX(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    // This command and the two after it share one writer and differ in its last two arguments: 0
    // and false here, the matrix's character count and false in TRCMATRIX, that count and true in
    // CONSMATRIX.
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        (void)writeTreeMatrix(rc, io, std::string(value), 0, false);
    });
    return 0;
}

int cmd_TRCMATRIX(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        (void)writeTreeMatrix(rc, io, std::string(value), s.matrix.nchar, false);
    });
    return 0;
}

int cmd_CONSMATRIX(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        (void)writeTreeMatrix(rc, io, std::string(value), s.matrix.nchar, true);
    });
    return 0;
}

int cmd_SELMATRIX(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    // The writer is the one SAVE uses, told apart by the last argument: true here, false there.
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        (void)writeSession(rc, io, std::string(value), true);
    });
    return 0;
}

int cmd_LIST(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    // False means the value names no table format, and the plain list below then gets it
    // unchanged.
    if (writeTableFor(s, "LIST", value)) return 0;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        writeSynapomorphyList(rc, io, std::string(value));
    });
    return 0;
}

int cmd_SAVE(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    // SAVE without a name writes the data file it came from, in its form.
    const std::string path = value.empty() ? s.dataFileName : std::string(value);
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        // The resolved path picks the form, but just the NEXUS writer receives it. The other
        // writer gets the value as typed, so an empty name reaches it empty.
        if (core::isNexusFileName(path))
            (void)writeNexusSession(rc, io, path);
        else
            (void)writeSession(rc, io, std::string(value), false);
    });
    return 0;
}

int cmd_TSAVE(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    // A name with a foreign tree form ends the command here, even if the writing fails; other
    // names go to the program's own tree file.
    if (saveForeignTrees(s, value)) return 0;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        (void)writeTreeFile(rc, io, std::string(value));
    });
    return 0;
}

int cmd_CLSAVE(Session& s, std::string_view value) {
    // Settings exist without a matrix, so there is no matrix check and the output is fetched
    // directly. The hooks hold io by reference, so it has to outlive the writeSettings call.
    const ReportIo io = reportIo(s);
    core::SettingsWriteHooks hooks;
    hooks.askOverwrite = [&io](std::string_view question) {
        showMessage(io, question);
        return isYes(readLine(io));
    };
    hooks.showMessage = [&io](std::string_view text) { showMessage(io, text); };
    hooks.beep = [&io] { bell(io); };
    // Serves the closing message alone; writeSettings receives the typed value and the data file
    // name separately.
    const std::string name(value.empty() ? std::string_view(s.dataFileName) : value);
    // Any result other than written, such as a declined overwrite, gets no closing message here.
    if (core::writeSettings(s.settings, core::Flavour::tree, value, s.dataFileName, hooks) ==
        core::SettingsWrite::written) {
        std::string written;
        appendf(written, fileWrittenMessage, name.c_str());
        showMessage(io, written);
    }
    return 0;
}

int cmd_HIER(Session& s, std::string_view value) {
    if (!haveMatrix(s)) return 0;
    withReports(s, [&](const ReportContext& rc, const ReportIo& io) {
        writeHierarchicDiscordance(rc, io, std::string(value));
    });
    return 0;
}

}  // namespace arbrix
