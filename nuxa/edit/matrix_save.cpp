#include <sys/stat.h>

#include "core/nexus_writer.h"
#include "core/settings_writer.h"
#include "nuxa/edit/matrix_writer.h"

namespace nuxa {

namespace {

bool file_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

SaveResult fail_with(const WriterHooks& hooks, SaveResult result) {
    if (hooks.fail) hooks.fail("NOT");
    return result;
}

}  // namespace

SaveResult write_matrix_file(core::DataMatrix& m, std::string path, int form,
                             const WriterOptions& options, const WriterHooks& hooks,
                             std::uint64_t* fingerprint) {
    if (path.empty() && form == formSave) path = options.dataFileName;
    if (path.empty()) return SaveResult::nothingToDo;
    if (core::isSettingsFileName(path)) {
        // The programs run that file at their next start: a data file there
        // would run its title and blocks as the user's own commands. The
        // answer stands for the question whether to write over it.
        const std::string question = core::settingsFileQuestion(path, file_exists(path)) + ":";
        if (hooks.confirm && !hooks.confirm(question))
            return fail_with(hooks, SaveResult::declined);
    } else if (form == formSave && file_exists(path) && hooks.confirm &&
               !hooks.confirm("FILE " + path + " EXISTS: write over? (y or n):")) {
        return fail_with(hooks, SaveResult::declined);
    }
    core::SafeFile out;
    if (!out.open(path, hooks.fileOptions)) return fail_with(hooks, SaveResult::failed);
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
        write_matrix(m, form, options, [&out](std::string_view text) { out.write(text); },
                    fingerprint);
    }
    if (!out.commit()) return fail_with(hooks, SaveResult::failed);
    if (form < 5 && hooks.note) {
        const std::string leftOut = nexus ? core::nexusLeavesOut(m) : core::hennig86LeavesOut(m, true, true);
        if (!leftOut.empty()) hooks.note(leftOut);
    }
    return SaveResult::saved;
}

}  // namespace nuxa
