#pragma once
// The data-file reader of both programs, as they call it: a whole data file
// (Hennig86, the later dialect or NEXUS) or a text in memory, and, switched
// to string mode, the bodies of the typed CCODE, OUTGROUP and TT commands and
// cnames entries. What differs between the programs comes in through
// Reader's flavour and hooks, never through the preprocessor. The file loop
// behind these entries dispatches to the sections (sections.h, nexus_read.h),
// which report through context.h and never call back up here.

#include <string>
#include <string_view>

#include "core/data_matrix.h"
#include "core/errors.h"
#include "core/reader/cnames.h"
#include "core/reader/messages.h"
#include "core/reader/reader_state.h"

namespace core {

struct ReadOutcome {
    Error error = Error::none;   // while starting: the first error, which ends the program
    bool nonData = false;        // a letter in a row: return code 3, no farewell
    std::string nonDataMessage;  // "NON-DATA: '%c' ENCOUNTERED IN DATA FOR TAXON %i\n"
    int stopCode = 0;            // a hook ended reading with this result

    // What the program ends with while starting; 0 when it goes on.
    int returnCode() const {
        if (nonData) return 3;
        if (stopCode != 0) return stopCode;
        return code(error);
    }
};

// Reads a whole data file (core/file_text.h) and parses it. A file that
// cannot be opened is Error::fileNotFound (the tree program reports it; the
// editor only fails); a file cut short or changed while it was read is
// Error::fileChangedWhileRead, whatever its reading said. A matrix already held stays: a later
// xread is skipped and the file's trees, codes, outgroup and names are taken. The reading rules
// follow the path's name and the reader's choices; a byte order mark at the start is passed over; a
// folder is refused as one.
[[nodiscard]] ReadOutcome readDataFile(Reader& r, DataMatrix& m, const std::string& path);
// The same for a text already in memory, read by the rules its file name
// gives (an empty name: Hennig86's rules, unless the reader's choices say
// otherwise).
[[nodiscard]] ReadOutcome readDataText(Reader& r, DataMatrix& m, std::string_view text,
                                       std::string_view fileName = {});

// String-mode bodies of the typed commands (the text after the keyword). The
// end of the body reads as ";". Errors are reported as the file's are.
[[nodiscard]] Error readCcodeText(Reader& r, DataMatrix& m, std::string_view body);
[[nodiscard]] Error readOutgroupText(Reader& r, DataMatrix& m, std::string_view body);
[[nodiscard]] Error readTaxonCodesText(Reader& r, DataMatrix& m, std::string_view body);

}  // namespace core
