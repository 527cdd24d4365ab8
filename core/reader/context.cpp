// The helpers every section of the reader calls: the error reports and the
// line after them, notices, the results of the program's hooks, quoted texts
// with their settings blocks, scopes, and giving back the pages of a mapped
// file already read.

#include "core/reader/context.h"

#include <sys/mman.h>

#include <cstdint>

#include "core/reader/messages.h"

namespace core {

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
        text += ", TAXON " + shownText(name);
    } else if (!ctx.keyword.empty()) {
        text += ", KEYWORD " + shownText(ctx.keyword);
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

void runSettingsBlock(ReadContext& ctx, std::string_view block) {
    if (ctx.r.hooks.runSettingsText) takeHookResult(ctx, ctx.r.hooks.runSettingsText(block));
}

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

}  // namespace core
