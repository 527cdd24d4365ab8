#pragma once
// Handing the matrix to the outside search program ("ss", Hennig86) and to
// the tree program: the matrix is written to a temporary data file, the
// program runs as a child on it with the terminal handed over, and the file
// goes when the child has ended. Also the screen that lists what a
// submission holds.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/data_matrix.h"
#include "core/settings.h"
#include "nuxa/edit/matrix_writer.h"
#include "nuxa/screen/text_screen.h"
#include "platform/system/processes.h"

namespace nuxa {

// Every "%" turned into ";": commands for the search program can be given
// in a settings file, where ";" would end the line's command.
std::string semicolons_for_percents(std::string_view text);

// The search program's one argument: "p FILE ARGS", percents made semicolons.
std::string hennig_argument(std::string_view file, std::string_view arguments);

// The file a submission is written to. Its name is the one the other
// programs know, "tempxxx.ss"; it stands in a folder of its own (mode 0700,
// a name no other process has) made from the temporary-file prefix (TEMP,
// glued on as given) or, without one, in TMPDIR, so that no other user can
// read it or put a file of that name in its way.
struct SubmissionFile {
    std::string folder;
    std::string path;  // folder + "/tempxxx.ss"
};
[[nodiscard]] bool make_submission_file(std::string_view temporaryPrefix, SubmissionFile& file);
// Removes the file and its folder (the folder stays when the child left
// files of its own in it).
void remove_submission_file(const SubmissionFile& file);

// The terminal while a child runs: handed to it, and taken back and
// repainted whole when it ends. Empty functions when headless.
struct ChildTerminal {
    std::function<void()> handOver;
    std::function<void()> takeBack;
};

// Starts `program` with the argument vector {name, argument} (no shell
// sees either; an empty argument is not passed, as an empty command tail
// gives the child none) and waits; how it ended (status -1 when it could
// not start).
platform::ChildEnd run_child_program(const std::string& program, const std::string& name,
                                     const std::string& argument, const ChildTerminal& terminal);

// What the status line says of a child that did not do its work, naming it
// by `label` ("ARBRIX", "HENNIG86") and the path it was started at: it did
// not start, and why; a signal ended it; it ended with a return code other
// than 0. Empty when it ran and ended with 0. The screen comes back over
// whatever the child wrote, so this is all the user sees of it.
std::string child_end_message(std::string_view label, const std::string& path,
                              const platform::ChildEnd& end);

enum class SubmitTarget { hennig86, treeProgram };

struct SubmitRequest {
    SubmitTarget target = SubmitTarget::hennig86;
    std::string hennigPath = core::defaultSearchProgram;
    std::string hennigArguments;
    std::string treeProgramPath = "arbrix";
    std::string temporaryPrefix;
    WriterOptions writer;     // as the editor's saves use them; CGAT is off for this file
    WriterHooks writerHooks;  // its messages
    ChildTerminal terminal;
};

// The whole submission; the matrix and the settings are left as they were.
// How the child ended; nothing when no file could be made for it (the
// writer's hooks said so, and nothing was started). The file goes when the
// child ends, unless the child wrote it again (the tree program's SAVE
// goes there): then it stays, and `keptFile` gets its path (else empty).
std::optional<platform::ChildEnd> submit(TextScreen& s, core::DataMatrix& m,
                                         const SubmitRequest& request,
                                         std::string* keptFile = nullptr);

// The tree program on `argument` (a data file name, or nothing), no file
// written; how it ended.
platform::ChildEnd run_tree_program(TextScreen& s, const std::string& treeProgramPath,
                                    std::string_view argument, const ChildTerminal& terminal);

// The search program on `argument` with its percents made semicolons; how
// it ended.
platform::ChildEnd run_hennig(TextScreen& s, const std::string& hennigPath,
                              std::string_view argument, const ChildTerminal& terminal);

// The taxa, then the characters, marked ">>" when they will be submitted.
void show_submission(TextScreen& s, const core::DataMatrix& m);

}  // namespace nuxa
