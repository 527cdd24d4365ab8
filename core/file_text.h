#pragma once
// The whole text of a file for one reading, safe against the file changing
// under the reader. Every reader of a data or tree file takes its text from
// here:
//
//     FileText file;
//     if (openFileText(path, file) != FileOpen::opened) { ...not read... }
//     parse(file.view());
//     if (changedWhileRead(file)) { ...error 17, changeDescription(file)... }
//
// A regular file is mapped, not copied, so that a large matrix is never held
// twice; anything else (a pipe, a device) is read into memory. Another
// program may cut a mapped file short while it is read: the pages it loses
// then read as zero bytes instead of ending the program with a bus error,
// and changedWhileRead() says afterwards that the text cannot be trusted.
// The same holds for a file rewritten or grown meanwhile. A file replaced by
// a rename while it is read is no change: the text read is the old file's,
// whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// A data file larger than this holds more than the largest matrix the tree
// program takes; reading on would only exhaust memory (a device that never
// ends reads forever).
constexpr std::size_t maxFileTextBytes = std::size_t{1} << 30;

enum class FileOpen { opened, notFound, tooLarge, folder };

struct FileText {
    std::string path;
    std::string text;  // a file that is not mapped
    const char* mapped = nullptr;
    std::size_t mappedSize = 0;
    int fd = -1;         // kept open to see whether the file changed
    int openError = 0;   // errno of an open that failed
    int guardSlot = -1;  // where the bus-error guard knows the mapping
    // The file as it was opened.
    std::uint64_t openedSize = 0;
    std::int64_t openedSeconds = 0;
    long openedNanoseconds = 0;

    FileText() = default;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText();
    std::string_view view() const {
        return mapped != nullptr ? std::string_view(mapped, mappedSize) : std::string_view(text);
    }
};

[[nodiscard]] FileOpen openFileText(const std::string& path, FileText& file);

// True when the file is no longer what it was when opened (cut short, grown
// or rewritten) or lost pages while it was read: a reading of it may mix
// old text, new text and zero bytes.
[[nodiscard]] bool changedWhileRead(const FileText& file);

// The line after error 17's message: «FILE data.ss CHANGED WHILE BEING READ
// (40000000 BYTES WHEN OPENED, 1200000 NOW)», the sizes when they differ.
std::string changeDescription(const FileText& file);

}  // namespace core
