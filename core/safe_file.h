#pragma once
// The one writer every file of the programs goes through. It writes into a
// temporary file beside the target and renames it over the target only when
// everything was written, flushed and synced, so a failed save (full disk,
// lost folder) leaves the old file byte for byte.
//
//     SafeFile out;
//     if (!out.open(path)) { show notWrittenText(out, path); return; }
//     out.write("xread\n");
//     out.print("%d %d\n", ntax, nchar);
//     if (!out.commit()) { show notWrittenText(out, path); return; }
//
// A file dropped without commit() is abandoned: the temporary is removed.
// Saving over a symbolic link writes the file it points to; the link stays.
// A save killed on the way leaves the old file whole and a temporary named
// ".NAME.saving-PID-XXXXXX" beside it, which the next save of NAME removes.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace core {

// What marks the temporary of a save in its name, after "." and the target's.
inline constexpr const char* savingMark = ".saving-";

struct SafeFileOptions {
    // Tests: writes fail once this many bytes have gone out, like a full disk.
    std::size_t failAfterBytes = std::numeric_limits<std::size_t>::max();
};

// The file a save to `path` replaces: `path`, or the file its links lead to.
std::string fileSavedAt(const std::string& path);

struct SafeFile {
    SafeFile() = default;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    SafeFile(SafeFile&& other) noexcept;
    SafeFile& operator=(SafeFile&& other) noexcept;
    ~SafeFile();

    // Creates the temporary in the target's folder; false if that is impossible.
    [[nodiscard]] bool open(const std::string& path, SafeFileOptions options = {});
    // Writes go to a buffer; a failure is remembered and makes commit() fail,
    // so a writer may check once at the end.
    bool write(std::string_view text);
    bool print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Flushes, syncs and renames over the target. False, with the temporary
    // removed and the target untouched, if anything failed on the way.
    [[nodiscard]] bool commit();
    // Drops the temporary; the target stays as it was.
    void abandon();

    bool isOpen() const { return fd_ >= 0; }
    bool failed() const { return failed_; }
    // The errno of the step that failed (ENOSPC for an injected full disk);
    // 0 while nothing failed or the file was never opened.
    int error() const { return error_; }
    // The file replaced at commit: the path given, or the file its links lead to.
    const std::string& target() const { return target_; }

private:
    bool flushBuffer();
    // Marks the file failed, keeping the errno of the first failure; false.
    bool fail(int error);
    bool writeOut(const char* bytes, std::size_t count);

    std::string target_;
    std::string temporary_;
    std::string buffer_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    std::size_t written_ = 0;
    std::size_t startedToDisk_ = 0;  // bytes handed to the disk ahead of the sync
    SafeFileOptions options_;
};

// What a writer shows when `file` for `path` was not written: "NOT" alone
// when it was never tried (the user kept the old file), else with the file
// and why: "NOT: /data/x.ss: NO SUCH FILE OR DIRECTORY".
std::string notWrittenText(const SafeFile& file, const std::string& path);

}  // namespace core
