// The file loop, the trailing text after proc, and the error reports.

#include "core/reader.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/file_text.h"
#include "core/reader_context.h"
#include "core/newick_trees.h"
#include "core/nexus_read.h"
#include "core/reader_keywords.h"

namespace core {

std::string formatError(Error e, Flavour flavour, std::string_view section, int lookahead) {
    const int n = code(e);
    if (n < 0 || errorText(e, flavour).empty()) return {};
    const std::string text(errorText(e, flavour));
    const std::string sectionText(section);
    const char at = lookahead <= 0 ? ' ' : static_cast<char>(lookahead);
    char message[160];
    std::snprintf(message, sizeof message, "ERROR %d: %s : %s @ %c\n", n, text.c_str(),
                  sectionText.c_str(), at);
    return message;
}

ReadingRules rulesFor(std::string_view fileName, ReadChoice dialect, ReadChoice nonadditive) {
    auto endsWith = [&](std::string_view suffix) {
        if (fileName.size() < suffix.size()) return false;
        const std::string_view tail = fileName.substr(fileName.size() - suffix.size());
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            char c = tail[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != suffix[i]) return false;
        }
        return true;
    };
    ReadingRules rules;
    rules.dialect = !fileName.empty() && !endsWith(".ss");
    rules.nonadditive = endsWith(".tnt");
    if (dialect != ReadChoice::byName) rules.dialect = dialect == ReadChoice::on;
    if (nonadditive != ReadChoice::byName) rules.nonadditive = nonadditive == ReadChoice::on;
    return rules;
}

bool applyReadingOption(std::string_view arg, ReadChoice& dialect, ReadChoice& nonadditive) {
    if (arg == "--dialect") {
        dialect = ReadChoice::on;
    } else if (arg == "--hennig86") {
        dialect = ReadChoice::off;
    } else if (arg == "--nonadditive") {
        nonadditive = ReadChoice::on;
    } else if (arg == "--additive") {
        nonadditive = ReadChoice::off;
    } else {
        return false;
    }
    return true;
}

bool parseReadChoice(std::string_view value, ReadChoice& choice) {
    while (!value.empty() && isWhite(static_cast<unsigned char>(value.front())))
        value.remove_prefix(1);
    while (!value.empty() &&
           (isWhite(static_cast<unsigned char>(value.back())) || value.back() == ';'))
        value.remove_suffix(1);
    std::string word(value);
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (word == "ON" || word == "1") {
        choice = ReadChoice::on;
    } else if (word == "OFF" || word == "0") {
        choice = ReadChoice::off;
    } else if (word == "NAME") {
        choice = ReadChoice::byName;
    } else {
        return false;
    }
    return true;
}

std::string oneRowMessage(std::string_view message) {
    std::string text(message);
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) text.replace(end, 1, "  ");
    return text;
}

std::string readingLabel(const ReadingRules& rules) {
    std::string text = rules.dialect ? "DIALECT" : "HENNIG86";
    text += rules.nonadditive ? " NONADD" : " ADD";
    return text;
}

namespace {

// «LINE 12, TAXON Homo_sapiens: what went wrong»: where the reader was when
// the error came. Texts typed as commands have no lines to tell.
std::string locationOf(const ReadContext& ctx, std::string_view detail) {
    const Scanner& s = ctx.s;
    if (s.stringMode || s.begin == nullptr) return std::string(detail);
    const char* at = s.p < s.end ? s.p : s.end;
    long line = 1;
    for (const char* q = s.begin; q < at; ++q) line += *q == '\n';
    std::string text = "LINE " + std::to_string(line);
    if ((s.section == Section::xread || s.section == Section::nexus) && ctx.taxon != nullptr) {
        std::string name = *ctx.taxon;
        for (char& c : name)
            if (c == ' ') c = '_';
        text += ", TAXON " + name;
    } else if (!ctx.keyword.empty()) {
        text += ", KEYWORD " + ctx.keyword;
    }
    if (!detail.empty()) {
        text += ": ";
        text += detail;
    }
    return text;
}

}  // namespace

Error report(ReadContext& ctx, Error e) {
    return reportAt(ctx, e, {});
}

void notify(ReadContext& ctx, std::string_view text) {
    if (ctx.r.hooks.notice) ctx.r.hooks.notice(text);
}

Error reportAt(ReadContext& ctx, Error e, std::string_view detail) {
    Reader& r = ctx.r;
    std::string message =
        formatError(e, r.flavour, sectionNames[static_cast<int>(ctx.s.section)], ctx.s.peek());
    if (!message.empty()) message.pop_back();
    const std::string location = locationOf(ctx, detail);
    r.lastLocation = location;
    if (r.flavour == Flavour::editor && r.hooks.bugcheck) r.hooks.bugcheck(code(e));
    if (ctx.firstError == Error::none) ctx.firstError = e;
    if (!r.running) {
        // While starting, the first error ends the program with its number.
        r.lastMessage = message;
        if (r.startError == Error::none) r.startError = e;
        ctx.stop = true;
    } else {
        // The location goes on the line after the message.
        if (r.hooks.showMessage && !message.empty())
            r.hooks.showMessage(location.empty() ? message : message + "\n" + location);
        r.lastMessage.clear();
    }
    return e;
}

void takeHookResult(ReadContext& ctx, int result) {
    if (result != 0) {
        ctx.stopCode = result;
        ctx.stop = true;
    }
    if (ctx.r.nestingRefused) ctx.stop = true;
    // A cnames entry run by the hook may have failed while starting.
    if (!ctx.r.running && ctx.r.startError != Error::none) {
        if (ctx.firstError == Error::none) ctx.firstError = ctx.r.startError;
        ctx.stop = true;
    }
}

namespace {

void runSettingsBlock(ReadContext& ctx, std::string_view block) {
    if (ctx.r.hooks.runSettingsText) takeHookResult(ctx, ctx.r.hooks.runSettingsText(block));
}

}  // namespace

void readQuotedText(ReadContext& ctx, std::string& text, std::size_t keep) {
    Scanner& s = ctx.s;
    const bool blocks = ctx.r.flavour == Flavour::tree;
    text.clear();
    s.advance();  // the opening quote
    bool inBlock = false;
    std::string block;
    while (!s.atEnd() && !ctx.stop) {
        const char c = static_cast<char>(s.peek());
        s.advance();
        if (c == '\'') break;
        if (text.size() < keep) text.push_back(c);
        if (!blocks) continue;
        if (c == '$') {
            if (inBlock) runSettingsBlock(ctx, block);
            block.clear();
            inBlock = !inBlock;
        } else if (inBlock) {
            block.push_back(c);
        }
    }
    if (inBlock && !ctx.stop) runSettingsBlock(ctx, block);
}

bool parseScope(std::string_view word, int limit, int& first, int& last) {
    if (word.empty()) return false;
    const std::size_t point = word.rfind('.');
    if (point == std::string_view::npos) {
        for (char c : word)
            if (!isDigit(static_cast<unsigned char>(c))) return false;
        leadingNumber(word, first);
        last = first;
    } else {
        const std::string_view left = word.substr(0, point);
        const std::string_view right = word.substr(point + 1);
        first = 0;
        if (!left.empty() && !leadingNumber(left, first)) return false;
        last = limit - 1;
        if (!right.empty()) {
            for (char c : right)
                if (!isDigit(static_cast<unsigned char>(c))) return false;
            leadingNumber(right, last);
        }
    }
    return first >= 0 && last < limit;
}

namespace {

void echo(ReadContext& ctx, std::string_view text) {
    if (ctx.m.matrixRead && ctx.r.hooks.console) ctx.r.hooks.console(text);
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

// Editor: a command it passed over or does not edit (the later dialect's
// own, Hennig86's search commands, step matrices), kept whole to be written
// back where it stood: before the matrix or after it.
void keepCommand(ReadContext& ctx, const char* start, bool kept) {
    if (!kept || ctx.r.flavour != Flavour::editor || ctx.stop || ctx.r.procRead || ctx.matrixHeld)
        return;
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

void releaseReadText(ReadContext& ctx) {
    // Given back a megabyte or more at a time, so that the calls stay few.
    // The pages of a mapped file that were only read come back from the
    // file if anything reads them again (a line count for an error report).
    if (!ctx.releaseBehind) return;
    constexpr std::uintptr_t page = 4096;
    constexpr std::uintptr_t least = std::uintptr_t{1} << 20;
    const auto from = reinterpret_cast<std::uintptr_t>(ctx.releasedTo);
    const auto to = reinterpret_cast<std::uintptr_t>(ctx.s.p) & ~(page - 1);
    if (to < from + least) return;
    (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    ctx.releasedTo = reinterpret_cast<const char*>(to);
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

// Why a file did not open, as the message line says it: «NO SUCH FILE OR
// DIRECTORY».
std::string openFailure(int error) {
    std::string reason = error != 0 ? std::strerror(error) : "CANNOT BE OPENED";
    for (char& c : reason)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return reason;
}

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
                    r.flavour == Flavour::tree ? path + ": " + openFailure(file.openError) : "",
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
