#pragma once
// The editor's writer of Hennig86 data files: the matrix after xread, the
// character codes as cc lines, proc, and after it the editor's own part
// (comments, taxon deactivations and groups, colours, character and state
// names). The same writer makes the files handed to Hennig86 and to the tree
// program; the form says what is left out.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_matrix.h"
#include "core/safe_file.h"

namespace nuxa {

// Forms passed by the callers. Forms above 4 leave out deactivated taxa and
// write "*" and "." as "-"; forms below 7 write the editor's own part.
constexpr int formSave = 0;            // FILE Save, SAVE: asks before writing over
constexpr int formExitSave = 2;        // FILE eXit
constexpr int formTreeSubmission = 5;  // the file the tree program is started on
constexpr int formHennigSubmission = 10;

// The editor's colour attributes written back as colour lines.
struct WriterColours {
    int hilight = 31, current = 79, text = 7, select = 110, menu = 31;
};

struct WriterOptions {
    int inter = 0;  // cells between gaps (INTER); 0: the gap stands once before the cells
    int gap = 0;    // blanks in a gap (GAP)
    bool cgat = false;
    std::string dataFileName;  // named in the "SAVED FROM" line
    WriterColours colours;
    bool nexus = false;  // a NEXUS file whatever the name (a .nex name asks for one anyway)
    // The file is read by Hennig86's rules and the user chose their forms:
    // cells as hennig86_code writes them, and the commands and sets those
    // rules cannot read left out (nuxa/edit/hennig86_cells.h).
    bool hennig86Forms = false;
    // The additive characters are listed ("cc +") too, since the file may
    // be read with nonadditive as the default (any name but ".ss"). The
    // saves set it by the name they write.
    bool additiveListed = false;
};

// Taxa written in this form: all, or those not deactivated.
int written_taxon_count(const core::DataMatrix& m, int form);

// The count of states a file of the matrix declares before xread
// ("nstates num N;", which only the later dialect reads): the matrix's own
// declaration, or as many as its letter states need, at least 16; 0 for a
// matrix of digits that declared none.
int declared_state_count(const core::DataMatrix& m);
// Whether the tree program is told to read its submission by the later
// dialect's rules: letter states, bracketed cells, named character sets and
// the kept commands Hennig86's rules would misread are read only by them.
bool tree_submission_reads_dialect(const core::DataMatrix& m);

// The trees read with the matrix, their taxa renumbered as this form writes
// them (found by name, so moved and added taxa keep the trees); none when a
// taxon of theirs is gone, renamed or left out of the form.
std::optional<std::vector<std::string>> trees_as_written(const core::DataMatrix& m, int form);
bool trees_written(const core::DataMatrix& m, int form);

// The whole file text: the matrix, its codes, its outgroup, the trees read
// with it, proc, and in the editor's forms its own part with the tree
// program's settings blocks kept as read. State names get their blanks turned into underscores
// in the matrix too, so the matrix shows what the file holds.
std::string matrix_text(core::DataMatrix& m, int form, const WriterOptions& options);

// The same text handed to `sink` piece by piece, the rows in blocks of
// about a megabyte, so that a save never holds the whole text of a large
// matrix.
// In the editor's own forms (below 5), `fingerprint` when given receives
// matrix_fingerprint(m, formSave, options) of the matrix as written, made on
// the way.
using TextSink = std::function<void(std::string_view text)>;
void write_matrix(core::DataMatrix& m, int form, const WriterOptions& options, const TextSink& sink,
                  std::uint64_t* fingerprint = nullptr);

// One taxon's row as written, a cell at a time: the plain reading of the
// rules, which the fast writing of rows is tested against.
void append_row_literal(std::string& out, const core::DataMatrix& m, int taxon, int form,
                        const WriterOptions& options);

// A hash of what the file would hold in this form, but for the name of the
// file it was saved from, made without writing it and without touching the
// matrix: equal fingerprints, same file (but for a hash collision).
std::uint64_t matrix_fingerprint(const core::DataMatrix& m, int form, const WriterOptions& options);

// The matrix as a NEXUS file (core/nexus_writer.h), with the trees read
// with it; what a NEXUS file cannot hold of it is in core::nexusLeavesOut.
std::string matrix_nexus_text(const core::DataMatrix& m, const WriterOptions& options);

// " 0.2 5": each maximal run of flagged indices as its first index, and
// ".last" when it is longer than one.
std::string index_list(int count, const std::function<bool(int)>& flagged);

// What a save needs from the screen.
struct WriterHooks {
    // "FILE %s EXISTS: write over? (y or n):" for form 0, and for every form
    // the question before a data file goes to a settings file's name
    // (core::settingsFileQuestion); true to write.
    std::function<bool(std::string_view question)> confirm;
    std::function<void(std::string_view text)> console;
    // "ACTIVATED TAXA FEWER THAN 4": shown and answered, the file still written.
    std::function<void(std::string_view message)> warn;
    // "NOT" on the status line with a beep.
    std::function<void(std::string_view message)> fail;
    // A message on the status line; the file is still written.
    std::function<void(std::string_view message)> note;
    core::SafeFileOptions fileOptions;  // tests inject a full disk here
    // Before a save to a name read by Hennig86's rules of a matrix those
    // rules cannot hold: what they cannot read and what each answer does (on
    // the status line), then the question (core/reader/hennig86_form.h); the key
    // that answered. Left empty, such a save saves nothing.
    std::function<int(std::string_view explanation, std::string_view question)> hennig86;
};

enum class SaveResult { saved, nothingToDo, declined, failed };

// Writes the matrix to `path` (an empty name in form 0 means the data file's
// name; an empty name after that writes nothing): a NEXUS file for a name
// ending in .nex or .nexus, or with options.nexus; else the Hennig86 form.
// What the form written cannot hold is said once, through hooks.note. The file is written beside
// the target and renamed over it only when complete, so a failed save leaves
// the old file as it was.
// `fingerprint`, when given, receives the saved matrix's (see write_matrix).
// A save the user keeps (forms below 5) to a name read by Hennig86's rules
// of a matrix they cannot hold asks first (hooks.hennig86): y saves under
// the name ending in ".tnt" instead, n in Hennig86's forms, and anything
// else saves nothing (declined); `savedTo`, when given, receives the name
// written.
SaveResult write_matrix_file(core::DataMatrix& m, std::string path, int form,
                             const WriterOptions& options, const WriterHooks& hooks,
                             std::uint64_t* fingerprint = nullptr, std::string* savedTo = nullptr);

}  // namespace nuxa
