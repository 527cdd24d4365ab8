#pragma once
// The trust of the command being run, as the handlers ask it
// (core/command_trust.h says whose commands are whose).

#include <string_view>

#include "arbrix/session/session.h"

namespace arbrix {

// True while the command being run comes from a data file (its "$" blocks,
// its own settings file, a file read by READ) or a macro it named.
bool fromDataFile(const Session& s);
// The one trust query (see core/command_trust.h): the dispatcher asks it
// for every command that dataFileTrust refuses, and a command that runs but
// may not write from a data file asks it before its writing form. True when
// the command came from a data file: the refusal naming `command` is shown
// with the bell, and the caller does nothing and returns 0 (a refusal is not
// an unknown command; start-up goes on).
bool refusedFromDataFile(Session& s, std::string_view command);
// A refusal's message, with the bell; a batch run ends with batchRefusedCode.
void showRefusal(Session& s, std::string_view message);

}  // namespace arbrix
