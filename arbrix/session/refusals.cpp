/*
 * Asks the session's trust whether a data file's command is running, and reports a refusal by
 * message, bell and batch code.
 */
#include "arbrix/session/refusals.h"

#include "core/command_trust.h"

namespace arbrix {

bool fromDataFile(const Session& s) {
    return core::fromDataFile(s.trust);
}

void showRefusal(Session& s, std::string_view message) {
    // Comes before ringBell, which notes batchFailedCode itself: the first code noted stays, so a
    // refusal gives 41, not 42.
    noteBatchFailure(s, batchRefusedCode);
    showSessionMessage(s, message);
    ringBell(s);
}

bool refusedFromDataFile(Session& s, std::string_view command) {
    if (!fromDataFile(s)) return false;
    showRefusal(s, core::refusalMessage(command));
    return true;
}

}  // namespace arbrix
