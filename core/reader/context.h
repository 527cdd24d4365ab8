#pragma once
// What the reader's sections share while one text is read, and the helpers
// every section calls: reports, notices, hook results, quoted texts, scopes.
// Internal to the reader; below the sections and the file loop, it calls
// neither.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data_matrix.h"
#include "core/reader/reader_state.h"
#include "core/reader/scanner.h"

namespace core {

struct ReadContext {
    ReadContext(Reader& reader, DataMatrix& matrix, Scanner& scanner)
        : r(reader), m(matrix), s(scanner) {}

    Reader& r;
    DataMatrix& m;
    Scanner& s;
    bool stop = false;  // reading ends at once: a fatal error, NON-DATA or a hook's wish
    Error firstError = Error::none;
    bool nonData = false;
    std::string nonDataMessage;
    int stopCode = 0;

    // The later dialect is in force for this text.
    bool dialect = false;
    // A matrix was held before this text was read (a READ): the text adds
    // codes and names to it, not commands of its own; its xread is passed
    // over, and the title and the tail stay those of the matrix's file.
    bool matrixHeld = false;
    // For the line after an error message: the keyword being read, or the
    // taxon whose row is being read.
    std::string keyword;
    const std::string* taxon = nullptr;
    // Characters that step matrices name, read as nonadditive; told once
    // when the text has been read.
    std::vector<int> stepCharacters;
    // Tree program: cells holding states above 15, by their place in the
    // terminal rows (taxon * nchar + character).
    std::vector<std::pair<std::size_t, std::uint32_t>> wideCells;
    Error rowError = Error::none;  // the error a cell of the dialect reported
    // Tree program: the entries of a cnames section before proc, one to a
    // line, which the tail takes so that a saved session writes them back.
    std::string namesBeforeProc;
    // The text is a mapped file: the pages before releasedTo are given back.
    bool releaseBehind = false;
    const char* releasedTo = nullptr;
};

// Gives back the pages of a mapped file that the reader has passed, up to
// the scanner's position; does nothing for a text held in memory. Called
// after each row of a matrix, the one part of a file that is large.
void releaseReadText(ReadContext& ctx);

// Reports a numbered error as report() does, and puts on the line after its
// message what the reader was at and, when given, what went wrong.
Error reportAt(ReadContext& ctx, Error e, std::string_view detail);
// Something to tell that stops nothing.
void notify(ReadContext& ctx, std::string_view text);

// Reports a numbered error: forms the message, and either makes it fatal
// (while starting) or shows it (while running). Returns the error, so that a
// handler abandons its section with `return report(ctx, e);`.
Error report(ReadContext& ctx, Error e);
// Takes a hook's result: anything but 0 ends reading.
void takeHookResult(ReadContext& ctx, int result);
// Tree program: a "$" block of settings text, run through the program's hook.
void runSettingsBlock(ReadContext& ctx, std::string_view block);

// A quoted text from its opening quote to its closing one (both consumed),
// keeping its first `keep` characters. In the tree program each "$" block in
// it is run as settings text when it closes, or at the closing quote.
void readQuotedText(ReadContext& ctx, std::string& text, std::size_t keep);

// A scope word over `limit` items: "N", "N.M", "N.", ".M" or "."; where the
// word has several points the last one divides it. False for a word that is
// no scope or reaches outside 0 to limit - 1. An empty range (N above M) is
// a valid scope of nothing.
bool parseScope(std::string_view word, int limit, int& first, int& last);

}  // namespace core
