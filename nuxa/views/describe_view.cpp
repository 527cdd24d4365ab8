/*
 * Asks on the console where the descriptions should go, then hands the chosen taxa to
 * write_descriptions through a sink. A blank answer builds a sink on the console with a pause; a
 * name builds one on a SafeFile, so both routes get their text from the same writer. Failures on
 * the file route are told by a beep alone.
 */
#include "nuxa/views/describe_view.h"

#include <sys/stat.h>

#include <string>

#include "core/safe_file.h"
#include "nuxa/screen/dialogs.h"

namespace nuxa {

namespace {

bool file_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A name made only of blanks and tabs comes back empty, so it counts as a plain return.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

void describe_taxa(TextScreen& s, const core::DataMatrix& m, std::string_view which, bool listForm,
                   NumberOffsets offsets) {
    const std::vector<int> taxa = chosen_taxa(m, which);
    clear_screen(s);
    set_cursor(s, 1, 1);
    console_write(s, "\nENTER FILE NAME FOR OUTPUT (return for screen):");
    std::string answer;
    if (!console_read_line(s, answer)) return;
    const std::string path = trimmed(answer);
    if (path.empty()) {
        console_write(s, "\n\n\n");
        clear_screen(s);
        set_cursor(s, 1, 1);
        DescriptionSink screen;
        screen.write = [&s](std::string_view text) { console_write(s, text); };
        // The pause takes a whole line, drops its text and passes on whether one could be read.
        screen.pause = [&s] {
            std::string line;
            return console_read_line(s, line);
        };
        (void)write_descriptions(m, taxa, listForm, offsets, screen);
        return;
    }
    // The question comes up only when something already stands at the path; any answer but yes
    // leaves it as it was.
    if (file_exists(path) &&
        !is_yes(prompt_box(s, 10, 20, "FILE " + path + " EXISTS: write over? (y or n):"))) {
        beep(s, 1);
        return;
    }
    core::SafeFile out;
    if (!out.open(path)) {
        beep(s, 1);
        return;
    }
    clear_screen(s);
    set_cursor(s, 1, 1);
    DescriptionSink file;
    file.write = [&out](std::string_view text) { out.write(text); };
    (void)write_descriptions(m, taxa, listForm, offsets, file);
    if (!out.commit()) beep(s, 1);
}

}  // namespace nuxa
