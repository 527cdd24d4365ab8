/*
 * Runs the outside programs as children and reports how they ended. submit goes through fixed
 * steps: ask about cells Hennig86 cannot read, make a private folder, write the matrix there, note
 * the file's state, run the child, then compare the state to decide whether the file is removed or
 * kept. Every child is started through run_words, which passes the terminal over and takes it
 * back. The rest turns a child's end into a status text and lists on the screen what is active in
 * the matrix.
 */
#include "nuxa/utils/submit.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/reader/hennig86_form.h"
#include "nuxa/edit/hennig86_cells.h"
#include "nuxa/screen/dialogs.h"
#include "nuxa/screen/screen_input.h"
#include "platform/system/processes.h"
#include "platform/system/temp_files.h"

namespace nuxa {

namespace {

constexpr std::string_view submissionName = "tempxxx.ss";
// Rows 4 to 22 hold 19 entries a page; the prompt goes on row 23 below them.
constexpr int lastListRow = 22;  // a page of the submission list ends after this row
constexpr int firstListRow = 4;

// Names the child programs are told they are started as.
constexpr std::string_view hennigName = "ss";
constexpr std::string_view treeProgramName = "arbrix";

void start_screen(TextScreen& s) {
    clear_screen(s);
    set_cursor(s, 1, 1);
}

// The child started with the terminal handed over, taken back when it ends.
platform::ChildEnd run_words(const std::string& program, const std::vector<std::string>& words,
                             const ChildTerminal& terminal) {
    // Either function may be empty when there is no terminal. The taking back does not depend on
    // how the child ended: the terminal was handed over even if the program could not start.
    if (terminal.handOver) terminal.handOver();
    const platform::ChildEnd end = platform::runChildProgram(program, words);
    if (terminal.takeBack) terminal.takeBack();
    return end;
}

std::string upper_cased(std::string text) {
    // Only a to z are changed; all other bytes pass as they are, so the text does not depend on
    // the locale.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

std::string semicolons_for_percents(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '%', ';');
    return out;
}

std::string hennig_argument(std::string_view file, std::string_view arguments) {
    // The percents are replaced after the parts are joined. Arguments "a%b" for the file x.ss give
    // "p x.ss a;b".
    return semicolons_for_percents("p " + std::string(file) + " " + std::string(arguments));
}

bool make_submission_file(std::string_view temporaryPrefix, SubmissionFile& file) {
    // A given prefix gets no slash added: "/tmp/" leads to "/tmp/nuxa-XXXXXX", while "/tmp/my"
    // leads to "/tmp/mynuxa-XXXXXX".
    const std::string prefix =
        temporaryPrefix.empty() ? platform::tempFolder() + "/" : std::string(temporaryPrefix);
    std::string pattern = prefix + "nuxa-XXXXXX";
    // mkdtemp writes the final name over the six X's, so it needs a writable buffer that ends in a
    // null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // On failure `file` has not been touched, and errno is left as mkdtemp set it.
    if (::mkdtemp(name.data()) == nullptr) return false;
    file.folder = name.data();
    file.path = file.folder + "/" + std::string(submissionName);
    return true;
}

void remove_submission_file(const SubmissionFile& file) {
    // An empty folder means that nothing was made, so there is nothing to remove.
    if (file.folder.empty()) return;
    (void)std::remove(file.path.c_str());
    (void)::rmdir(file.folder.c_str());
}

platform::ChildEnd run_child_program(const std::string& program, const std::string& name,
                                     const std::string& argument, const ChildTerminal& terminal) {
    std::vector<std::string> words{name};
    // Left out and not passed as "", which the child would count as an argument.
    if (!argument.empty()) words.push_back(argument);
    return run_words(program, words, terminal);
}

std::string child_end_message(std::string_view label, const std::string& path,
                              const platform::ChildEnd& end) {
    const std::string who = std::string(label);
    // The order of the tests matters: a child that did not start also has the status -1, so the
    // start error, which can say why, must be looked at before the status.
    if (end.startError != 0) {
        struct stat info {};
        // ENOENT is given both for a missing program and for a script whose interpreter is
        // missing. If the path exists, only the second can be meant.
        const bool there = ::stat(path.c_str(), &info) == 0;
        std::string why;
        if (there && S_ISDIR(info.st_mode))
            why = "A FOLDER, NOT A PROGRAM";
        else if (there && end.startError == ENOENT)
            why = "ITS INTERPRETER (THE #! LINE) WAS NOT FOUND";
        else
            why = upper_cased(std::strerror(end.startError));
        return who + " DID NOT START: " + path + ": " + why;
    }
    if (end.signal != 0) {
        const char* name = ::strsignal(end.signal);
        return who + " WAS ENDED BY SIGNAL " + std::to_string(end.signal) +
               (name != nullptr ? " (" + upper_cased(name) + ")" : std::string()) + ": " + path;
    }
    // Reached only without a start error and without a signal, so there is no cause to name.
    if (end.status == platform::notStarted) return who + " ENDED IN A WAY NOT KNOWN: " + path;
    if (end.status != 0)
        return who + " ENDED WITH RETURN CODE " + std::to_string(end.status) + ": " + path;
    return {};
}

namespace {

// Whether the file at `path` is no longer the one `written` describes:
// written in place (size or time) or replaced by a rename (another inode).
bool rewritten_since(const std::string& path, const struct stat& written) {
    struct stat now {};
    // A file that is gone counts as not rewritten: there is nothing to keep, and submit goes on to
    // remove the folder.
    if (::stat(path.c_str(), &now) != 0) return false;
    // One difference is enough. The nanoseconds catch a file written again within the same second
    // at the same size.
    return now.st_ino != written.st_ino || now.st_size != written.st_size ||
           now.st_mtim.tv_sec != written.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != written.st_mtim.tv_nsec;
}

// Hennig86 reads neither a cell of several states nor a letter: the user
// says whether the search may take them as missing before it does.
bool hennig_takes_missing(const core::DataMatrix& m, const WriterHooks& hooks) {
    const core::Hennig86Misfits misfits = hennig86_misfits(m, true, false);
    if (!misfits.any()) return true;
    // Without a hook nobody can be asked, and the answer 0 counts as no. Any key other than y or Y
    // refuses as well.
    const int answer = hooks.hennig86
                           ? hooks.hennig86("HENNIG86 CANNOT READ " + core::misfitsListed(misfits) +
                                                ": THE SEARCH WOULD TAKE THEM AS MISSING (-)",
                                            "SUBMIT WITH THEM AS MISSING? (y or n)")
                           : 0;
    return answer == 'y' || answer == 'Y';
}

}  // namespace

std::optional<platform::ChildEnd> submit(TextScreen& s, core::DataMatrix& m,
                                         const SubmitRequest& request, std::string* keptFile) {
    // Cleared before anything can return, so the caller never sees a path from an earlier
    // submission.
    if (keptFile != nullptr) keptFile->clear();
    const bool forTreeProgram = request.target == SubmitTarget::treeProgram;
    // Asked before the screen is cleared and the folder made, so a refusal leaves nothing to undo.
    // The tree program's submission skips the question.
    if (!forTreeProgram && !hennig_takes_missing(m, request.writerHooks)) {
        if (request.writerHooks.fail) request.writerHooks.fail("NOT SUBMITTED");
        return std::nullopt;
    }
    // The child gets the memory the editor no longer uses.
    (void)::malloc_trim(0);
    start_screen(s);
    SubmissionFile file;
    if (!make_submission_file(request.temporaryPrefix, file)) {
        if (request.writerHooks.fail) request.writerHooks.fail("NOT");
        return std::nullopt;
    }
    // Nucleotide cells go to the other programs as the states they stand for.
    WriterOptions options = request.writer;
    // Set in a copy, so the caller's own writer options stay as they are.
    options.cgat = false;
    (void)write_matrix_file(m, file.path,
                            forTreeProgram ? formTreeSubmission : formHennigSubmission, options,
                            request.writerHooks);
    struct stat written {};
    // Must be taken after the matrix is written and before the child starts, as it is what the
    // file is compared with afterwards. If it fails, no comparison is made and the file is
    // removed.
    const bool stated = ::stat(file.path.c_str(), &written) == 0;
    platform::ChildEnd end;
    if (forTreeProgram) {
        // A .ss name does not bring on the later dialect's rules by itself.
        std::vector<std::string> words{std::string(treeProgramName)};
        if (tree_submission_reads_dialect(m)) words.emplace_back("--dialect");
        // The path is a word of its own in the argument vector, so blanks in it need no quoting.
        words.push_back(file.path);
        end = run_words(request.treeProgramPath, words, request.terminal);
    } else {
        // Unlike the tree program, Hennig86 gets its file and commands joined in one argument.
        const std::string argument = hennig_argument(file.path, request.hennigArguments);
        // Written before the terminal is handed over, while the screen is still the editor's.
        console_write(s, "SUBMITTING TO HENNIG86 --- ARGS: " + argument + "\n\n");
        end = run_child_program(request.hennigPath, std::string(hennigName), argument,
                                request.terminal);
    }
    // A session saved in the child is the user's work: it is not removed.
    if (stated && rewritten_since(file.path, written)) {
        // Returning here skips the removal, so the folder stays along with the file.
        if (keptFile != nullptr) *keptFile = file.path;
        return end;
    }
    remove_submission_file(file);
    return end;
}

platform::ChildEnd run_tree_program(TextScreen& s, const std::string& treeProgramPath,
                                    std::string_view argument, const ChildTerminal& terminal) {
    start_screen(s);
    return run_child_program(treeProgramPath, std::string(treeProgramName), std::string(argument),
                             terminal);
}

platform::ChildEnd run_hennig(TextScreen& s, const std::string& hennigPath,
                              std::string_view argument, const ChildTerminal& terminal) {
    // The screen is cleared while the editor still has the terminal; the child takes over after
    // that.
    start_screen(s);
    return run_child_program(hennigPath, std::string(hennigName), semicolons_for_percents(argument),
                             terminal);
}

namespace {

// One list of the submission screen, a page at a time; false when the
// input ran out.
bool list_pages(TextScreen& s, int count, int column, std::string_view pageEnd,
                const std::function<bool(int)>& active,
                const std::function<std::string(int)>& entry) {
    const ColourScheme& k = s.colours;
    int row = firstListRow;
    // With a count of 0 the loop does not run: no prompt appears and the result is true.
    for (int i = 0; i < count; ++i) {
        const bool on = active(i);
        put_text(s, std::string(on ? ">>" : "  ") + " " + entry(i), row, column,
                 on ? k.hilight : k.text);
        // A page ends at row 22 or at the last entry, and one prompt serves when both fall
        // together. 25 entries make a page of 19 and one of 6.
        if (row == lastListRow || i + 1 == count) {
            // The end of input must stop the list, or each further page would ask again with no
            // key to come.
            if (message_box(s, 23, 0, pageEnd) == noKey) return false;
            clear_screen(s);
            row = firstListRow;
        } else {
            ++row;
        }
    }
    return true;
}

}  // namespace

void show_submission(TextScreen& s, const core::DataMatrix& m) {
    const ColourScheme& k = s.colours;
    clear_screen(s);
    // These count the active ones, so a total equal to ntax or nchar means that none is
    // deactivated.
    int taxa = 0, characters = 0;
    for (int t = 0; t < m.ntax; ++t) taxa += m.taxonDeactivated[t] ? 0 : 1;
    for (int c = 0; c < m.nchar; ++c) characters += m.characters[c].deactivated ? 0 : 1;
    put_text(s,
             "ACTIVATED TAXA = " + std::to_string(taxa) +
                 ", ACTIVATED CHARS = " + std::to_string(characters),
             0, 0, k.text);
    if (taxa == m.ntax) put_text(s, "(ALL TAXA)", 1, 0, k.text);
    // Column 15 sets this beside "(ALL TAXA)" on the same row, whichever of the two is shown.
    if (characters == m.nchar) put_text(s, "(ALL CHARS)", 1, 15, k.text);
    // The totals on rows 0 and 1 stand above the first page only, since list_pages clears the
    // screen after each page.
    const bool more = list_pages(
        s, m.ntax, 0, ">> WILL BE SUBMITTED: HIT ANY KEY",
        [&m](int t) { return m.taxonDeactivated[t] == 0; },
        [&m](int t) { return std::to_string(t) + ". " + m.taxonNames[t]; });
    // The input has run out, so the characters could not be paged through either.
    if (!more) return;
    (void)list_pages(
        s, m.nchar, 2, "HIT ANY KEY", [&m](int c) { return m.characters[c].deactivated == 0; },
        [&m](int c) {
            const std::string& name = m.characters[c].name;
            // Numbers start at 0, as in the written files. A character without a name shows as
            // "3." with no blank after it.
            return std::to_string(c) + "." + (name.empty() ? "" : " " + name);
        });
}

}  // namespace nuxa
