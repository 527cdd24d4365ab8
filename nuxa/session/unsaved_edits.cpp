/*
 * Reduces what a save would write to one number and compares it with the number kept in the
 * session. Each check with a matrix present makes the number anew from the whole matrix.
 */
#include "nuxa/session/unsaved_edits.h"

#include <cstdint>

#include "nuxa/edit/matrix_writer.h"
#include "nuxa/session/saving.h"
#include "nuxa/session/session_io.h"

namespace nuxa {

namespace {

// What a save would write, but for the line naming the file it came from.
std::uint64_t fingerprint(const Session& s) {
    if (!s.matrixPresent) return 0;
    WriterOptions options = writer_options(s);
    options.dataFileName.clear();
    return matrix_fingerprint(s.matrix, formSave, options);
}

}  // namespace

void remember_saved_matrix(Session& s) {
    s.savedFingerprint = fingerprint(s);
}

void remember_saved_fingerprint(Session& s, std::uint64_t fingerprint) {
    s.savedFingerprint = fingerprint;
}

bool matrix_differs_from_file(Session& s) {
    return s.matrixPresent && fingerprint(s) != s.savedFingerprint;
}

bool settle_unsaved_edits(Session& s) {
    if (!matrix_differs_from_file(s)) return true;
    const int key = ask_key(s, 10, 10, "MATRIX EDITED: SAVE CURRENT FILE FIRST? (y or n)");
    // The input ran out at the question, so the key that came back is no answer.
    if (s.ending) return false;
    if (key == 'n' || key == 'N') return true;
    if (key != 'y' && key != 'Y') return false;
    // A save that did not write the file keeps the caller from dropping the matrix.
    return save_matrix(s, s.dataFileName, formExitSave) == SaveResult::saved;
}

}  // namespace nuxa
