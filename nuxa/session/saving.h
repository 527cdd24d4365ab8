#pragma once
// Saving the session's matrix with the matrix writer, its questions and
// messages on the editor's screen.

#include <string>

#include "nuxa/edit/matrix_writer.h"
#include "nuxa/session/session.h"

namespace nuxa {

WriterOptions writer_options(const Session& s);
// The writer's questions and messages on the editor's screen.
WriterHooks writer_hooks(Session& s);
// `nexus`: a NEXUS file whatever the name (a .nex or .nexus name writes one
// anyway).
SaveResult save_matrix(Session& s, const std::string& path, int form, bool nexus = false);

}  // namespace nuxa
