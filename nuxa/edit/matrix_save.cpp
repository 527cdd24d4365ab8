#include <sys/stat.h>

#include "core/nexus_writer.h"
#include "core/reader/hennig86_form.h"
#include "core/settings_writer.h"
#include "nuxa/edit/hennig86_cells.h"
#include "nuxa/edit/matrix_writer.h"

namespace nuxa {

namespace {

bool file_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

SaveResult fail_with(const WriterHooks& hooks, SaveResult result, const std::string& text = "NOT") {
    if (hooks.fail) hooks.fail(text);
    return result;
}

// A save the user keeps, to a name read by Hennig86's rules, of a matrix
// those rules cannot hold: the user says whether it goes under the
// dialect's name instead, into Hennig86's forms, or nowhere. False for
// nowhere; `path` and `options` changed for the other two.
bool settle_hennig86_forms(const core::DataMatrix& m, std::string& path, int form,
                           WriterOptions& options, const WriterHooks& hooks,
                           core::Hennig86Misfits& misfits, bool& renamed) {
    if (form > 4 || options.nexus || core::isNexusFileName(path) ||
        !core::readByHennig86Rules(path))
        return true;
    misfits = hennig86_misfits(m, false, true);
    if (!misfits.any()) return true;
    const int answer =
        hooks.hennig86
            ? hooks.hennig86(core::hennig86Explanation(path, misfits, editorHennig86Forms),
                             core::dialectQuestion(path))
            : 0;
    switch (core::hennig86Choice(answer)) {
        case core::Hennig86Choice::dialectName:
            path = core::dialectFileName(path);
            renamed = true;
            return true;
        case core::Hennig86Choice::hennig86Forms:
            options.hennig86Forms = true;
            return true;
        case core::Hennig86Choice::nothing:
            return false;
    }
    return false;
}

}  // namespace

SaveResult write_matrix_file(core::DataMatrix& m, std::string path, int form,
                             const WriterOptions& givenOptions, const WriterHooks& hooks,
                             std::uint64_t* fingerprint, std::string* savedTo) {
    if (path.empty() && form == formSave) path = givenOptions.dataFileName;
    if (path.empty()) return SaveResult::nothingToDo;
    WriterOptions options = givenOptions;
    core::Hennig86Misfits misfits;
    bool renamed = false;
    if (!settle_hennig86_forms(m, path, form, options, hooks, misfits, renamed))
        return fail_with(hooks, SaveResult::declined);
    options.additiveListed = !core::readByHennig86Rules(path);
    if (core::isSettingsFileName(path)) {
        // The programs run that file at their next start: a data file there
        // would run its title and blocks as the user's own commands. The
        // answer stands for the question whether to write over it.
        const std::string question = core::settingsFileQuestion(path, file_exists(path)) + ":";
        if (hooks.confirm && !hooks.confirm(question))
            return fail_with(hooks, SaveResult::declined);
    } else if ((form == formSave || renamed) && file_exists(path) && hooks.confirm &&
               !hooks.confirm("FILE " + path + " EXISTS: write over? (y or n):")) {
        return fail_with(hooks, SaveResult::declined);
    }
    core::SafeFile out;
    if (!out.open(path, hooks.fileOptions))
        return fail_with(hooks, SaveResult::failed, core::notWrittenText(out, path));
    if (hooks.console) hooks.console("SAVING FILE .... PLEASE WAIT\n");
    if (written_taxon_count(m, form) < 4 && hooks.warn) hooks.warn("ACTIVATED TAXA FEWER THAN 4");
    // A save the user keeps says when the trees could not go with it; a
    // submission leaves them out quietly, the file is only handed on.
    if (form < 5 && !m.treadSections.empty() && !trees_written(m, form) && hooks.note)
        hooks.note("TREES NOT SAVED: A TAXON OF THEIRS WAS DELETED OR RENAMED");
    const bool nexus = form < 5 && (options.nexus || core::isNexusFileName(path));
    if (nexus) {
        out.write(matrix_nexus_text(m, options));
        if (fingerprint != nullptr) *fingerprint = matrix_fingerprint(m, formSave, options);
    } else {
        write_matrix(
            m, form, options, [&out](std::string_view text) { out.write(text); }, fingerprint);
    }
    if (!out.commit()) return fail_with(hooks, SaveResult::failed, core::notWrittenText(out, path));
    if (savedTo != nullptr) *savedTo = path;
    if (form < 5 && hooks.note) {
        std::string leftOut = nexus ? core::nexusLeavesOut(m)
                                    : core::hennig86LeavesOut(m, true, true, options.hennig86Forms);
        if (options.hennig86Forms) {
            const std::string forms = core::hennig86Written(path, misfits, editorHennig86Forms);
            leftOut = leftOut.empty() ? forms : forms + "; " + leftOut;
        }
        // Saved under another name than the one given: the user is told where.
        if (renamed) leftOut = "SAVED AS " + path + (leftOut.empty() ? "" : "; " + leftOut);
        if (!leftOut.empty()) hooks.note(leftOut);
    }
    return SaveResult::saved;
}

}  // namespace nuxa
