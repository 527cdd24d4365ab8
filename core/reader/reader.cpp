// The top of the reader: the entry points, the file loop that dispatches to
// the sections by keyword, and the text after proc. The sections report
// through context.h and never call back up here.

#include "core/reader/reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/file_text.h"
#include "core/newick_trees.h"
#include "core/reader/cnames.h"
#include "core/reader/context.h"
#include "core/reader/keywords.h"
#include "core/reader/messages.h"
#include "core/reader/nexus_read.h"
#include "core/reader/sections.h"

namespace core {

namespace {

void echo(ReadContext& ctx, std::string_view text) {
    if (ctx.m.matrixRead && ctx.r.hooks.console) ctx.r.hooks.console(shownText(text));
}

// An unknown word's arguments are passed over as words up to the ";" that
// ends its command, so that none of them is taken for a keyword.
void passOverArguments(ReadContext& ctx) {
    Scanner& s = ctx.s;
    std::string word;
    for (;;) {
        if (!s.skipSeparators()) return;
        if (s.peek() == ';') {
            s.advance();
            return;
        }
        const Error e = readWord(s, word, false);
        if (e != Error::none) {
            report(ctx, e);
            return;
        }
    }
}

// The line end that closes the proc line belongs to it, not to the text
// after it, so writers that put their own line end keep files from growing.
std::string_view afterProcLine(std::string_view rest) {
    if (rest.starts_with("\r\n")) return rest.substr(2);
    if (rest.starts_with('\n')) return rest.substr(1);
    return rest;
}

// Tree program: the whole text is kept for writing back; each "$" block is
// run as settings text when it closes, or at the end if still open.
// The later dialect's files may hold their trees after proc: a line that
// begins with "tread" there starts them. The position of that line, or npos.
std::size_t treesAfterProc(std::string_view rest) {
    std::size_t at = rest.starts_with("tread") ? 0 : rest.find("\ntread");
    if (at == std::string_view::npos) return at;
    return at == 0 ? 0 : at + 1;
}

// A command of character names: a cnames entry, or the command that reads one.
bool isNameCommand(std::string_view command) {
    return command.starts_with('{') || command.starts_with("cn") || command.starts_with("CN");
}

// Appends a "$" block of `lines` to the tail, after closing a block the tail
// leaves open (the editor ends its files inside one), so that read again
// the lines run as settings and a saved session finds them in a block.
void appendTailBlock(std::string& tail, std::string_view lines) {
    if (lines.empty()) return;
    if (!tail.empty() && tail.back() != '\n') tail += '\n';
    if (std::count(tail.begin(), tail.end(), '$') % 2 != 0) tail += "$\n";
    tail += "$\n";
    tail += lines;
    tail += "$\n";
}

// The names a further file brings (one read while a matrix is held, whose
// own xread is passed over): the entries of its cnames section and the name
// lines of its "$" blocks, cut into lines as settings text is run. Its other
// settings are now the session's, which a saved session writes anyway.
// While the program runs they are edited names, which a saved session
// offers to add: only a file read at start gives names to the tail.
std::string furtherFileNames(ReadContext& ctx, std::string_view rest) {
    std::string names = std::exchange(ctx.namesBeforeProc, {});
    if (ctx.r.running) return {};
    std::size_t open = rest.find('$');
    while (open != std::string_view::npos) {
        const std::size_t close = rest.find('$', open + 1);
        std::string_view block = rest.substr(
            open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
        while (!block.empty()) {
            const std::size_t end = block.find('\n');
            const std::string_view line = block.substr(0, end);
            block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
            if (isNameCommand(line)) (names += line) += '\n';
        }
        if (close == std::string_view::npos) break;
        open = rest.find('$', close + 1);
    }
    return names;
}

void treeTrailingText(ReadContext& ctx, std::string_view rest) {
    // The tail is the text of the file the matrix came from, which a saved
    // session writes back; a further file only adds its names to it.
    if (!ctx.matrixHeld) {
        appendTailBlock(ctx.r.tail, std::exchange(ctx.namesBeforeProc, {}));
        ctx.r.tail += rest;
    }
    if (ctx.dialect) {
        const std::size_t trees = treesAfterProc(rest);
        if (trees != std::string_view::npos) {
            Scanner s(rest.substr(trees + 5), false);
            s.begin = ctx.s.begin;
            ReadContext inner{ctx.r, ctx.m, s};
            inner.keyword = "tread";
            (void)readTread(inner);
            if (inner.stop) {
                ctx.stop = true;
                if (ctx.firstError == Error::none) ctx.firstError = inner.firstError;
                return;
            }
            rest = rest.substr(0, trees);
        }
    }
    if (ctx.matrixHeld) appendTailBlock(ctx.r.tail, furtherFileNames(ctx, rest));
    std::size_t open = rest.find('$');
    while (open != std::string_view::npos && !ctx.stop) {
        const std::size_t close = rest.find('$', open + 1);
        const std::size_t blockEnd = close == std::string_view::npos ? rest.size() : close;
        runSettingsBlock(ctx, rest.substr(open + 1, blockEnd - open - 1));
        if (close == std::string_view::npos) break;
        open = rest.find('$', close + 1);
    }
}

// Editor: one command of the command text after another, each cut at its
// ";" (which stays with it). A command beginning with "{" is a cnames entry;
// the others go to the interpreter. With `namesOnly`, only the names.
void editorCommands(ReadContext& ctx, std::string_view text, bool namesOnly) {
    while (!ctx.stop) {
        while (!text.empty() && isWhite(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
        if (text.empty()) return;
        const std::size_t semicolon = text.find(';');
        const std::size_t length =
            semicolon == std::string_view::npos ? text.size() : semicolon + 1;
        const std::string_view command = text.substr(0, length);
        text.remove_prefix(length);
        if (command.front() == '{') {
            const Error e = readCnamesEntry(ctx.r, ctx.m, command);
            if (e != Error::none) takeHookResult(ctx, 0);
        } else if (namesOnly && !isNameCommand(command)) {
            continue;
        } else if (ctx.r.hooks.runCommand) {
            takeHookResult(ctx, ctx.r.hooks.runCommand(command));
        }
    }
}

// A "$" block of the tree program's settings in a file the editor reads:
// kept for writing back, its character-name commands taken out (they are
// read as names and written in the editor's own part), nothing else run.
// The block is cut into commands just as they are read, so what is kept is
// exactly what is not taken as names.
void keepTreeSettingsBlock(ReadContext& ctx, std::string_view block, bool closed) {
    editorCommands(ctx, block, true);
    std::string kept;
    std::string_view rest = block;
    while (!rest.empty()) {
        std::size_t start = 0;
        while (start < rest.size() && isWhite(static_cast<unsigned char>(rest[start]))) ++start;
        const std::size_t semicolon = rest.find(';', start);
        const std::size_t length =
            semicolon == std::string_view::npos ? rest.size() : semicolon + 1;
        if (start == rest.size() || !isNameCommand(rest.substr(start, length - start)))
            kept += rest.substr(0, length);
        rest.remove_prefix(length);
    }
    // A block the file leaves open runs to its end: written back, it is
    // closed, before the editor's own names. The one the editor writes
    // before its names holds nothing else and is not kept.
    if (!closed && kept.find_first_not_of(" \t\n\v\f\r;") == std::string::npos) return;
    ctx.m.treeSettingsBlocks.push_back(std::move(kept));
}

// Editor: comment text up to the first "$" or "#", then command text. In
// the command text a block between two "$", or from a last "$" to the end,
// is the tree program's settings: its names are read, the rest is kept and
// not run. The "$" the editor writes before its character names opens such a
// block too, one of names alone.
void editorTrailingText(ReadContext& ctx, std::string_view rest) {
    // The later dialect's trees after proc are kept as a tread section is;
    // the text from them on is theirs.
    if (ctx.dialect && ctx.m.matrixRead) {
        const std::size_t trees = treesAfterProc(rest);
        if (trees != std::string_view::npos) {
            const std::string_view section = rest.substr(trees + 5);
            // Kept only when whole: up to its ";" with no zero byte first, the
            // rule of any section passed over.
            const std::size_t end = section.find(';');
            if (end != std::string_view::npos &&
                section.substr(0, end).find('\0') == std::string_view::npos) {
                ctx.m.treadSections.emplace_back(section.substr(0, end + 1));
                ctx.m.treadTaxonNames.emplace_back(ctx.m.taxonNames.begin(),
                                                   ctx.m.taxonNames.begin() + ctx.m.ntax);
            }
            rest = rest.substr(0, trees);
        }
    }
    const std::size_t marker = rest.find_first_of("$#");
    const std::string_view comment = rest.substr(0, marker);
    if (!comment.empty()) ctx.m.commentBlocks.emplace_back(comment);
    if (marker == std::string_view::npos) return;
    std::string_view text = rest.substr(rest[marker] == '$' ? marker : marker + 1);
    while (!ctx.stop && !text.empty()) {
        const std::size_t open = text.find('$');
        const std::size_t close =
            open == std::string_view::npos ? std::string_view::npos : text.find('$', open + 1);
        if (close == std::string_view::npos) {
            if (open == std::string_view::npos) {
                editorCommands(ctx, text, false);
                return;
            }
            editorCommands(ctx, text.substr(0, open), false);
            if (!ctx.stop) keepTreeSettingsBlock(ctx, text.substr(open + 1), false);
            return;
        }
        editorCommands(ctx, text.substr(0, open), false);
        if (ctx.stop) return;
        keepTreeSettingsBlock(ctx, text.substr(open + 1, close - open - 1), true);
        text.remove_prefix(close + 1);
    }
}

Error readProc(ReadContext& ctx) {
    const Error e = skipToSemicolon(ctx.s, false);
    if (e != Error::none) return report(ctx, e);
    ctx.r.procRead = true;
    const std::string_view rest =
        afterProcLine(std::string_view(ctx.s.p, static_cast<std::size_t>(ctx.s.end - ctx.s.p)));
    ctx.s.p = ctx.s.end;
    if (ctx.r.flavour == Flavour::tree)
        treeTrailingText(ctx, rest);
    else
        editorTrailingText(ctx, rest);
    return Error::none;
}

Error runKeyword(ReadContext& ctx, Keyword keyword, KeywordAction action) {
    if (action == KeywordAction::skip) {
        const char* start = ctx.s.p;
        const Error e = skipToSemicolon(ctx.s, false);
        if (e != Error::none) return report(ctx, e);
        // The editor passes over the trees but keeps them as read, for the
        // tree program: the numbers hold for the taxa of this moment.
        if (keyword == Keyword::tread && ctx.r.flavour == Flavour::editor && ctx.m.matrixRead) {
            ctx.m.treadSections.emplace_back(start, static_cast<std::size_t>(ctx.s.p - start));
            ctx.m.treadTaxonNames.emplace_back(ctx.m.taxonNames.begin(),
                                               ctx.m.taxonNames.begin() + ctx.m.ntax);
        }
        return e;
    }
    switch (keyword) {
        case Keyword::xread:
            return readXread(ctx);
        case Keyword::tread:
            return readTread(ctx);
        case Keyword::ccode:
            return readCcode(ctx);
        case Keyword::outgroup:
            return readOutgroup(ctx);
        case Keyword::proc:
            return readProc(ctx);
        case Keyword::nstates:
            return readNstates(ctx);
        case Keyword::cnames:
            return readCnamesSection(ctx);
        case Keyword::smatrix:
            return readSmatrix(ctx);
        case Keyword::xgroup:
            return readXgroup(ctx);
        case Keyword::blocks:
            return readBlocksCommand(ctx);
        default: {
            const Error e = skipToSemicolon(ctx.s, false);
            return e == Error::none ? e : report(ctx, e);
        }
    }
}

// A command the program passed over or does not edit (the later dialect's
// own, Hennig86's search commands, step matrices), kept whole to be written
// back where it stood: before the matrix or after it. Only the commands of
// the file the matrix comes from.
void keepCommand(ReadContext& ctx, const char* start, bool kept) {
    if (!kept || ctx.stop || ctx.r.procRead || ctx.matrixHeld) return;
    const char* end = ctx.s.p;
    if (end <= start || end[-1] != ';') return;  // only a whole command
    ctx.m.keptCommands.push_back(
        {ctx.m.matrixRead ? DataMatrix::Place::afterMatrix : DataMatrix::Place::beforeMatrix,
         std::string(start, static_cast<std::size_t>(end - start))});
}

void fileLoop(ReadContext& ctx) {
    Scanner& s = ctx.s;
    std::string word;
    while (!ctx.stop && !ctx.r.procRead) {
        s.section = Section::none;
        if (!s.skipSeparators()) return;
        if (ctx.r.flavour == Flavour::tree && s.peek() == '\'') {
            // The title is the matrix's: a further file's quoted text runs
            // its blocks but leaves the title as it was.
            std::string passedOver;
            readQuotedText(ctx, ctx.matrixHeld ? passedOver : ctx.m.title, 254);
            continue;
        }
        const char* start = s.p;
        const Error e = readWord(s, word, true);
        if (e != Error::none) {
            report(ctx, e);
            continue;
        }
        if (word.empty()) continue;  // a lone terminator
        echo(ctx, word + " ");
        ctx.keyword = word;
        ctx.taxon = nullptr;
        const KeywordRow* row = findKeyword(word, ctx.dialect);
        const KeywordAction action = row ? keywordAction(*row, ctx.r.flavour, ctx.m.matrixRead)
                                         : KeywordAction::notRecognised;
        if (action == KeywordAction::notRecognised) {
            passOverArguments(ctx);
            keepCommand(ctx, start, true);
            continue;
        }
        const bool echoed = ctx.m.matrixRead;
        (void)runKeyword(ctx, row->keyword, action);
        keepCommand(ctx, start,
                    (action == KeywordAction::skip && row->keyword != Keyword::tread &&
                     row->keyword != Keyword::xread) ||
                        row->keyword == Keyword::smatrix);
        if (echoed) echo(ctx, "\n");
    }
}

ReadOutcome outcomeOf(const ReadContext& ctx) {
    ReadOutcome out;
    out.error = ctx.firstError;
    out.nonData = ctx.nonData;
    out.nonDataMessage = ctx.nonDataMessage;
    out.stopCode = ctx.stopCode;
    return out;
}

}  // namespace

namespace {

// releaseBehind: the text is a mapped file whose pages the reader may give
// back once it has passed them (see releaseReadText).
ReadOutcome readText(Reader& r, DataMatrix& m, std::string_view text, std::string_view fileName,
                     bool releaseBehind) {
    const char* const mapped = text.data();
    // Editors on other systems start a UTF-8 file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Scanner s(text, false);
    ReadContext ctx{r, m, s};
    ctx.matrixHeld = m.matrixRead;
    // Without a matrix, the tail is to come from the file that brings one.
    if (!ctx.matrixHeld) r.tail.clear();
    ctx.releaseBehind = releaseBehind;
    ctx.releasedTo = mapped;
    r.procRead = false;
    r.startError = Error::none;
    r.lastLocation.clear();
    r.rules = rulesFor(fileName, r.dialectChoice, r.nonadditiveChoice);
    r.declaredStates = maxStates;
    ctx.dialect = r.rules.dialect;
    // A NEXUS file is known by its first word, whatever its name.
    if (isNexusText(text)) {
        readNexus(ctx);
    } else {
        fileLoop(ctx);
        // A file without proc: its names go after the tail of the one before.
        if (!ctx.namesBeforeProc.empty()) {
            appendTailBlock(ctx.r.tail, ctx.matrixHeld ? furtherFileNames(ctx, {})
                                                       : std::exchange(ctx.namesBeforeProc, {}));
        }
    }
    if (!ctx.stop) tellStepMatrices(ctx);
    return outcomeOf(ctx);
}

}  // namespace

ReadOutcome readDataText(Reader& r, DataMatrix& m, std::string_view text,
                         std::string_view fileName) {
    return readText(r, m, text, fileName, false);
}

namespace {

// Reading state that belongs to one file: a file read inside another (READ
// in its command text) must not end the enclosing file's reading or change
// the rules it is read by.
struct EnclosingFile {
    bool procRead;
    int declaredStates;
    ReadingRules rules;
};

// No text of its own is being read, only a message to be reported.
ReadOutcome reportWithoutText(Reader& r, DataMatrix& m, Error e, const std::string& detail,
                              bool editorOnlyFails) {
    Scanner s({}, false);
    s.begin = nullptr;  // no lines to count: the detail alone goes after the message
    ReadContext ctx{r, m, s};
    if (editorOnlyFails && r.flavour == Flavour::editor)
        ctx.firstError = e;
    else
        reportAt(ctx, e, detail);
    r.lastLocation = detail;
    return outcomeOf(ctx);
}

// The file changed while it was read: whatever its reading reported came of
// that, so the change is the error, also when another one came first.
void reportChange(Reader& r, DataMatrix& m, const FileText& file, ReadOutcome& out) {
    r.startError = Error::none;
    const ReadOutcome changed =
        reportWithoutText(r, m, Error::fileChangedWhileRead, changeDescription(file), false);
    out.error = changed.error;
    out.nonData = false;
    out.nonDataMessage.clear();
}

}  // namespace

ReadOutcome readDataFile(Reader& r, DataMatrix& m, const std::string& path) {
    // A chain already refused: the further READs of its files' command
    // blocks are refused too, without a word more, so that a file with
    // several READs of itself cannot branch into thousands of readings.
    if (r.nestingRefused) {
        ReadOutcome refused;
        refused.error = Error::readNestedTooDeep;
        return refused;
    }
    r.lastLocation.clear();
    if (r.filesBeingRead >= maxReadNesting) {
        // A file that reads itself, or a chain of READs without end: every
        // file of the chain stops where it is.
        r.startError = Error::none;
        r.nestingRefused = true;
        return reportWithoutText(r, m, Error::readNestedTooDeep,
                                 path + " NOT READ: " + std::to_string(maxReadNesting) +
                                     " FILES ARE BEING READ INSIDE ONE ANOTHER",
                                 false);
    }
    const EnclosingFile enclosing{r.procRead, r.declaredStates, r.rules};
    const bool nested = r.filesBeingRead > 0;
    ++r.filesBeingRead;
    ReadOutcome out;
    {
        FileText file;
        const FileOpen opened = openFileText(path, file);
        if (opened == FileOpen::opened) {
            out = readText(r, m, file.view(), path, file.mapped != nullptr);
            if (changedWhileRead(file)) reportChange(r, m, file, out);
        } else {
            r.startError = Error::none;
            if (opened == FileOpen::folder)
                // Error 8 still, but the line after the message says what it is.
                out = reportWithoutText(r, m, Error::fileNotFound,
                                        path + " IS A FOLDER, NOT A DATA FILE", true);
            else if (opened == FileOpen::tooLarge)
                out = reportWithoutText(r, m, Error::insufficientMemory, {}, false);
            else  // the line after the message names the file and the reason
                out = reportWithoutText(
                    r, m, Error::fileNotFound,
                    r.flavour == Flavour::tree ? path + ": " + systemReason(file.openError) : "",
                    true);
        }
    }
    --r.filesBeingRead;
    if (nested) {
        r.procRead = enclosing.procRead;
        r.declaredStates = enclosing.declaredStates;
        r.rules = enclosing.rules;
    } else {
        r.nestingRefused = false;
    }
    return out;
}

Error readCcodeText(Reader& r, DataMatrix& m, std::string_view body) {
    Scanner s(body, true);
    ReadContext ctx{r, m, s};
    return readCcode(ctx);
}

Error readOutgroupText(Reader& r, DataMatrix& m, std::string_view body) {
    Scanner s(body, true);
    ReadContext ctx{r, m, s};
    return readOutgroup(ctx);
}

Error readTaxonCodesText(Reader& r, DataMatrix& m, std::string_view body) {
    Scanner s(body, true);
    ReadContext ctx{r, m, s};
    return readTaxonCodes(ctx);
}

}  // namespace core
