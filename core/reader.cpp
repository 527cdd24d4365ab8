// The file loop, the trailing text after proc, and the error reports.

#include "core/reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "core/reader_context.h"
#include "core/reader_keywords.h"

namespace core {

std::string formatError(Error e, Flavour flavour, std::string_view section, int lookahead) {
    const int n = code(e);
    if (n < 0 || n >= 16) return {};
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
    if (s.section == Section::xread && ctx.taxon != nullptr) {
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

void treeTrailingText(ReadContext& ctx, std::string_view rest) {
    ctx.r.tail.assign(rest);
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
    std::size_t open = rest.find('$');
    while (open != std::string_view::npos && !ctx.stop) {
        const std::size_t close = rest.find('$', open + 1);
        const std::size_t blockEnd = close == std::string_view::npos ? rest.size() : close;
        runSettingsBlock(ctx, rest.substr(open + 1, blockEnd - open - 1));
        if (close == std::string_view::npos) break;
        open = rest.find('$', close + 1);
    }
}

// A command of character names: a cnames entry, or the command that reads one.
bool isNameCommand(std::string_view command) {
    return command.starts_with('{') || command.starts_with("cn") || command.starts_with("CN");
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
void keepTreeSettingsBlock(ReadContext& ctx, std::string_view block) {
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
    ctx.m.treeSettingsBlocks.push_back(std::move(kept));
}

// Editor: comment text up to the first "$" or "#", then command text. In
// the command text a block between two "$" is the tree program's settings,
// kept and not run; a "$" with no other after it (the one the editor writes
// before its character names) opens no block.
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
            if (!ctx.stop) editorCommands(ctx, text.substr(open + 1), false);
            return;
        }
        editorCommands(ctx, text.substr(0, open), false);
        if (ctx.stop) return;
        keepTreeSettingsBlock(ctx, text.substr(open + 1, close - open - 1));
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
        default: {
            const Error e = skipToSemicolon(ctx.s, false);
            return e == Error::none ? e : report(ctx, e);
        }
    }
}

void fileLoop(ReadContext& ctx) {
    Scanner& s = ctx.s;
    std::string word;
    while (!ctx.stop && !ctx.r.procRead) {
        s.section = Section::none;
        if (!s.skipSeparators()) return;
        if (ctx.r.flavour == Flavour::tree && s.peek() == '\'') {
            readQuotedText(ctx, ctx.m.title, 254);
            continue;
        }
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
            continue;
        }
        const bool echoed = ctx.m.matrixRead;
        (void)runKeyword(ctx, row->keyword, action);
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
    ctx.releaseBehind = releaseBehind;
    ctx.releasedTo = mapped;
    r.procRead = false;
    r.startError = Error::none;
    r.lastLocation.clear();
    r.rules = rulesFor(fileName, r.dialectChoice, r.nonadditiveChoice);
    r.declaredStates = maxStates;
    ctx.dialect = r.rules.dialect;
    fileLoop(ctx);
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

// A data file larger than this holds more than the largest matrix the tree
// program takes; reading on would only exhaust memory (a device that never
// ends reads forever).
constexpr std::size_t maxDataFileBytes = std::size_t{1} << 30;

enum class FileRead { read, notFound, tooLarge, folder };

// A regular file is mapped rather than copied into memory: the reader walks
// it once from start to end and gives back the pages of the rows behind it,
// so that a large matrix is never held twice (as text and as its table).
// Anything else (a pipe, a device) is read into `text`.
struct FileText {
    std::string text;
    const char* mapped = nullptr;
    std::size_t mappedSize = 0;
    FileText() = default;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText() {
        if (mapped != nullptr) (void)munmap(const_cast<char*>(mapped), mappedSize);
    }
    std::string_view view() const {
        return mapped != nullptr ? std::string_view(mapped, mappedSize) : std::string_view(text);
    }
};

// Reads from the descriptor already open: opening a pipe again would lose
// what its writer sent in between.
FileRead readStream(int fd, std::string& text) {
    try {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > maxDataFileBytes) return FileRead::tooLarge;
        }
    } catch (const std::bad_alloc&) {
        return FileRead::tooLarge;
    }
    return FileRead::read;
}

FileRead mapOrRead(int fd, FileText& file) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return readStream(fd, file.text);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxDataFileBytes) return FileRead::tooLarge;
    if (size == 0) return FileRead::read;
    void* at = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) return readStream(fd, file.text);
    (void)madvise(at, static_cast<std::size_t>(size), MADV_SEQUENTIAL);
    file.mapped = static_cast<const char*>(at);
    file.mappedSize = static_cast<std::size_t>(size);
    return FileRead::read;
}

FileRead readWholeFile(const std::string& path, FileText& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return FileRead::folder;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FileRead::notFound;
    const FileRead result = mapOrRead(fd, file);
    (void)close(fd);
    return result;
}

}  // namespace

ReadOutcome readDataFile(Reader& r, DataMatrix& m, const std::string& path) {
    FileRead result = FileRead::notFound;
    int why = 0;  // the system's reason a file did not open
    {
        FileText file;
        result = readWholeFile(path, file);
        why = errno;
        if (result == FileRead::read)
            return readText(r, m, file.view(), path, file.mapped != nullptr);
    }
    Scanner s({}, false);
    ReadContext ctx{r, m, s};
    r.startError = Error::none;
    r.lastLocation.clear();
    if (result == FileRead::folder) {
        // Error 8 still, but the line after the message says what it is.
        s.begin = nullptr;
        if (r.flavour == Flavour::tree)
            reportAt(ctx, Error::fileNotFound, path + " IS A FOLDER, NOT A DATA FILE");
        else
            ctx.firstError = Error::fileNotFound;
        r.lastLocation = path + " IS A FOLDER, NOT A DATA FILE";
    } else if (result == FileRead::tooLarge) {
        report(ctx, Error::insufficientMemory);
    } else if (r.flavour == Flavour::tree) {
        // The message names no file: the line after it does, with the reason.
        s.begin = nullptr;
        std::string reason = why != 0 ? std::strerror(why) : "CANNOT BE OPENED";
        for (char& c : reason)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        reportAt(ctx, Error::fileNotFound, path + ": " + reason);
    } else {
        ctx.firstError = Error::fileNotFound;  // the editor only fails
    }
    return outcomeOf(ctx);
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
