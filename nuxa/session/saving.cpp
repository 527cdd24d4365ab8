#include "nuxa/session/saving.h"

#include <algorithm>

#include "nuxa/session/colours.h"
#include "nuxa/session/session_io.h"
#include "nuxa/session/unsaved_edits.h"

namespace nuxa {

WriterOptions writer_options(const Session& s) {
    WriterOptions o;
    o.inter = s.inter;
    o.gap = s.gap;
    o.cgat = s.settings.cgat != 0;
    o.dataFileName = s.dataFileName;
    const ColourScheme& c = s.screen.colours;
    o.colours = {c.hilight, c.current, c.text, c.select, c.menu};
    return o;
}

WriterHooks writer_hooks(Session& s) {
    WriterHooks hooks;
    hooks.confirm = [&s](std::string_view question) {
        // Moved left as far as a long question (a long file name) needs to
        // stay on the 80 columns whole.
        const int column = std::clamp(78 - static_cast<int>(question.size()), 0, 10);
        const int key = ask_key(s, 10, column, question);
        return key == 'y' || key == 'Y';
    };
    hooks.console = [&s](std::string_view text) { console_write(s, text); };
    hooks.warn = [&s](std::string_view message) { (void)ask_line(s, 10, 20, message); };
    hooks.fail = [&s](std::string_view message) { post_status(s, message, 1); };
    hooks.note = [&s](std::string_view message) { post_status(s, message, 1); };
    // The explanation runs over the status rows, the question stays short
    // enough for its box; once answered, the explanation goes, and what the
    // answer did is said in its place.
    hooks.hennig86 = [&s](std::string_view explanation, std::string_view question) {
        post_status(s, explanation, 1);
        const int column = std::clamp(78 - static_cast<int>(question.size()), 0, 10);
        const int key = ask_key(s, 10, column, question);
        s.statusMessage.clear();  // seen and answered
        return key;
    };
    return hooks;
}

SaveResult save_matrix(Session& s, const std::string& path, int form, bool nexus) {
    // Without a matrix a save would replace the file with an empty one.
    if (!s.matrixPresent) {
        post_status(s, "NOT", 1);
        return SaveResult::failed;
    }
    const WriterHooks hooks = writer_hooks(s);
    WriterOptions options = writer_options(s);
    options.nexus = nexus;
    // The fingerprint of what was written is made on the way, so that a save
    // of a large matrix does not go over it again.
    std::uint64_t written = 0;
    std::string savedTo;
    const SaveResult result =
        write_matrix_file(s.matrix, path, form, options, hooks, &written, &savedTo);
    // A copy written elsewhere leaves the data file as it was; the data
    // file saved under the dialect's name instead is that file from now on.
    if (result == SaveResult::saved && (path.empty() || path == s.dataFileName)) {
        s.dataFileName = savedTo;
        mark_saved(s.history);
        remember_saved_fingerprint(s, written);
    }
    request_redraw(s.view);
    return result;
}

}  // namespace nuxa
