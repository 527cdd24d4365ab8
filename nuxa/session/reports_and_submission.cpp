#include "nuxa/session/reports_and_submission.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "nuxa/edit/additions.h"
#include "nuxa/session/commands.h"
#include "nuxa/session/editing.h"
#include "nuxa/session/saving.h"
#include "nuxa/session/session_io.h"
#include "nuxa/utils/program_lookup.h"
#include "nuxa/views/compare_view.h"
#include "nuxa/views/condense_view.h"
#include "nuxa/views/describe_view.h"
#include "nuxa/views/statistics_view.h"

namespace nuxa {

namespace {

// Items that act on the matrix say so when there is none.
bool have_matrix(Session& s) {
    if (s.matrixPresent) return true;
    post_status(s, "NUXA -- NO DATA", 1);
    return false;
}

NumberOffsets offsets(const Session& s) {
    return {s.settings.tplus, s.settings.vplus};
}

ChildTerminal child_terminal(Session& s) {
    ChildTerminal t;
    t.handOver = [&s] {
        if (!s.terminal) return;
        // What the editor printed last (the submission's lines) stays in
        // sight above whatever the child writes.
        platform::present(*s.terminal, s.page);
        platform::suspendCurses(*s.terminal);
    };
    t.takeBack = [&s] {
        // The child drew over the whole terminal: everything is sent again.
        if (s.terminal) platform::resumeCurses(*s.terminal);
        request_redraw(s.view);
    };
    return t;
}

std::string hennig_path(const Session& s) {
    return s.settings.henpath.empty() ? std::string(core::defaultSearchProgram)
                                      : s.settings.henpath;
}

// The program a submission or a Run is about to start, found as the editor
// finds them all; when there is none, the user is told which program and
// how to set its path, and nothing is written or started.
std::optional<std::string> startable(Session& s, SubmitTarget target) {
    const bool tree = target == SubmitTarget::treeProgram;
    const std::string& path = tree ? s.treeProgramPath : hennig_path(s);
    std::string found = locate_program(path);
    if (!found.empty()) return found;
    // A file at a path as given that may not be run is there all the same:
    // saying it was not found would send the user looking for it.
    struct stat info {};
    if (path.find('/') != std::string::npos && ::stat(path.c_str(), &info) == 0 &&
        S_ISREG(info.st_mode)) {
        post_status(s,
                    std::string(tree ? "ARBRIX" : "HENNIG86") + " DID NOT START: " + path +
                        ": NOT EXECUTABLE (chmod +x " + path + ")",
                    1);
        return std::nullopt;
    }
    post_status(
        s,
        tree ? "ARBRIX NOT FOUND: " + path + ". SET ARBXPATH, OR ITS PATH WITH ARBRIX Path OR PATHC"
             : "HENNIG86 NOT FOUND: " + path + ". SET HENPATH, OR ITS PATH WITH SS Path OR HENPATH",
        1);
    return std::nullopt;
}

// How the child ended, on the status line when it did not do its work: the
// grid comes back over whatever it wrote.
void tell_child_end(Session& s, SubmitTarget target, const std::string& path,
                    const platform::ChildEnd& end) {
    const std::string message =
        child_end_message(target == SubmitTarget::treeProgram ? "ARBRIX" : "HENNIG86", path, end);
    if (!message.empty()) post_status(s, message, 1);
}

}  // namespace

void session_describe(Session& s, std::string_view which, bool listForm) {
    if (!have_matrix(s)) return;
    describe_taxa(s.screen, s.matrix, which, listForm, offsets(s));
    request_redraw(s.view);
}

void session_compare(Session& s) {
    if (!have_matrix(s)) return;
    compare_taxa(s.screen, s.matrix);
    request_redraw(s.view);
}

void session_condense(Session& s, bool resolve) {
    if (!have_matrix(s)) return;
    // The new taxon and its cells are one step to undo.
    PendingStep step = begin_change(s);
    int added = 0;
    const AskTaxonName askName = [&s](int taxon) -> std::optional<std::string> {
        if (s.ending) return std::nullopt;
        return ask_line(s, 10, 20, "ENTER NEW NAME FOR TAXON " + std::to_string(taxon) + ":");
    };
    condense_taxa(s.screen, s.matrix, resolve, [&] {
        added = add_taxa(s.matrix, 1, askName, &step.step.log);
        return added == 1;
    });
    if (added == 1) {
        const int t = s.matrix.ntax - 1;
        for (TaxonChange& change : step.step.log.taxa) {
            if (change.taxon != t) continue;
            // A slot that was blank already kept no rows.
            if (!change.rowChanged) change.rowBefore.assign(s.matrix.codes[t].size(), ' ');
            change.rowChanged = true;
            change.rowAfter = s.matrix.codes[t];
        }
    }
    commit_change(s, std::move(step));
    s.settings.taxa = s.matrix.ntax;
    request_redraw(s.view);
}

void session_statistics(Session& s) {
    if (!have_matrix(s)) return;
    show_statistics(s.screen, s.matrix);
    request_redraw(s.view);
}

void session_submit(Session& s, SubmitTarget target) {
    if (refused_from_data_file(s, target == SubmitTarget::hennig86 ? "SS" : "ARBRIX")) return;
    if (!have_matrix(s)) return;
    const auto program = startable(s, target);
    if (!program) return;
    SubmitRequest r;
    r.target = target;
    r.hennigPath = target == SubmitTarget::hennig86 ? *program : hennig_path(s);
    r.hennigArguments = s.henargs;
    r.treeProgramPath = target == SubmitTarget::treeProgram ? *program : s.treeProgramPath;
    r.temporaryPrefix = s.temporaryDirectory;
    r.writer = writer_options(s);
    r.writerHooks = writer_hooks(s);
    r.terminal = child_terminal(s);
    std::string kept;
    const auto end = submit(s.screen, s.matrix, r, &kept);
    request_redraw(s.view);
    if (end) tell_child_end(s, target, *program, *end);
    if (!kept.empty())
        post_status(s, std::string(target == SubmitTarget::treeProgram ? "ARBRIX" : "HENNIG86") +
                           " SAVED ITS FILE: KEPT AS " + kept);
}

void session_run_tree_program(Session& s, std::string_view argument) {
    if (refused_from_data_file(s, "ARBRIX")) return;
    const auto program = startable(s, SubmitTarget::treeProgram);
    if (!program) return;
    const platform::ChildEnd end =
        run_tree_program(s.screen, *program, argument, child_terminal(s));
    request_redraw(s.view);
    tell_child_end(s, SubmitTarget::treeProgram, *program, end);
}

void session_run_hennig(Session& s, std::string_view argument) {
    if (refused_from_data_file(s, "SS")) return;
    const auto program = startable(s, SubmitTarget::hennig86);
    if (!program) return;
    const platform::ChildEnd end = run_hennig(s.screen, *program, argument, child_terminal(s));
    request_redraw(s.view);
    tell_child_end(s, SubmitTarget::hennig86, *program, end);
}

void session_show_submission(Session& s) {
    if (!have_matrix(s)) return;
    show_submission(s.screen, s.matrix);
    request_redraw(s.view);
}

// Items 0 and 1 lead to the same submission. The questions edit the session's strings in place, so
// their results can be dropped; the next hand-over reads the new values.
void menu_ss(Session& s, int item) {
    switch (item) {
        case 0:
        case 1:
            session_submit(s, SubmitTarget::hennig86);
            break;
        case 2:
            (void)ask_field(s, 10, 20, s.henargs, "ENTER NEW ARGUMENTS FOR HENNIG86:");
            break;
        case 3:
            (void)ask_field(s, 10, 20, s.settings.henpath, "ENTER NEW PATH FOR HENNIG86:");
            break;
        case 4:
            session_show_submission(s);
            break;
        default:
            break;
    }
}

void menu_arbrix(Session& s, int item) {
    switch (item) {
        case 0:
            session_submit(s, SubmitTarget::treeProgram);
            break;
        case 1:
            session_run_tree_program(s, "");
            break;
        case 2:
            // The tree program takes its file name only; there are no
            // arguments to set.
            post_status(s, "ARBRIX TAKES NO ARGUMENTS");
            break;
        case 3:
            (void)ask_field(s, 10, 20, s.treeProgramPath, "ENTER NEW PATH FOR ARBRIX:");
            break;
        default:
            break;
    }
}

// Items 0 and 1 describe the same taxa and differ only in the list form.
void menu_describe(Session& s, int item) {
    switch (item) {
        case 0:
            session_describe(s, "(", false);
            break;
        case 1:
            session_describe(s, "(", true);
            break;
        case 2:
            session_compare(s);
            break;
        default:
            break;
    }
}

void menu_taxon_views(Session& s, int item) {
    if (item == 4) session_statistics(s);
    if (item == 5) session_condense(s, false);
}

}  // namespace nuxa
