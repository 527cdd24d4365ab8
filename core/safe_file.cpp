#include "core/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include "core/errors.h"

namespace core {

namespace {

constexpr std::size_t bufferBytes = 64 * 1024;
constexpr std::size_t writeBehindBytes = 4 * 1024 * 1024;
constexpr mode_t fallbackUmask = 022;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The umask cannot be read without setting it, so it is taken from the
// process status instead; a new file then gets the mode fopen would give it.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0) continue;
        mode_t mask = 0;
        for (char c : line.substr(6))
            if (c >= '0' && c <= '7') mask = static_cast<mode_t>(mask * 8 + (c - '0'));
        return mask & 0777;
    }
    return fallbackUmask;
}

std::string baseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A save over a symbolic link writes the file it points to and leaves the
// link; links to links are followed, a link to a file not yet there gives
// that file. A loop of links is left as it is (the rename then fails).
std::string followLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> link(static_cast<std::size_t>(PATH_MAX) + 1);
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size() - 1);
        if (n <= 0) return path;
        std::string next(link.data(), static_cast<std::size_t>(n));
        if (next.front() != '/' && path.find('/') != std::string::npos)
            next = folderOf(path) + "/" + next;
        path = next;
    }
    return path;
}

// The temporary of a save: hidden beside its target and named after it and
// after the process writing it, ".moths.ss.saving-1234-Ab3xYz", so that a
// save killed on the way leaves a file anyone can tell apart, and the next
// save of the same file can tell it is no longer anybody's work.
std::string temporaryPrefix(const std::string& target) {
    return "." + baseOf(target) + savingMark;
}

bool processAlive(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Removes what earlier saves of `target` left when they were killed: the
// temporaries of processes that no longer run.
void removeLeftovers(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string prefix = temporaryPrefix(target);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string::npos || dash == 0) continue;
        long pid = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
        if (ec != std::errc() || end != rest.data() + dash) continue;
        if (processAlive(pid) && pid != static_cast<long>(::getpid())) continue;
        (void)::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);  // best effort: the rename itself already happened
    ::close(fd);
}

}  // namespace

SafeFile::SafeFile(SafeFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      buffer_(std::move(other.buffer_)),
      fd_(std::exchange(other.fd_, -1)),
      failed_(other.failed_),
      error_(other.error_),
      written_(other.written_),
      startedToDisk_(other.startedToDisk_),
      options_(other.options_) {}

SafeFile& SafeFile::operator=(SafeFile&& other) noexcept {
    if (this != &other) {
        abandon();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        buffer_ = std::move(other.buffer_);
        fd_ = std::exchange(other.fd_, -1);
        failed_ = other.failed_;
        error_ = other.error_;
        written_ = other.written_;
        startedToDisk_ = other.startedToDisk_;
        options_ = other.options_;
    }
    return *this;
}

SafeFile::~SafeFile() {
    abandon();
}

std::string fileSavedAt(const std::string& path) {
    return followLinks(path);
}

bool SafeFile::open(const std::string& path, SafeFileOptions options) {
    abandon();
    failed_ = false;
    error_ = 0;
    written_ = 0;
    startedToDisk_ = 0;
    buffer_.clear();
    options_ = options;
    if (path.empty() || path.back() == '/') {
        error_ = path.empty() ? ENOENT : EISDIR;
        return false;
    }
    // A file past the size limit is a failed write, "NOT" and the old file
    // kept, not the end of the program.
    (void)std::signal(SIGXFSZ, SIG_IGN);
    const std::string target = followLinks(path);
    // A file the user may not write stays protected, as it would against a
    // plain open for writing, although the folder would allow the rename.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
        error_ = errno;
        return false;
    }

    removeLeftovers(target);
    const std::string name =
        folderOf(target) + "/" + temporaryPrefix(target) + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> templ(name.begin(), name.end());
    templ.push_back('\0');
    const int fd = ::mkstemp(templ.data());
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    temporary_ = templ.data();
    target_ = target;
    fd_ = fd;

    // The replacement keeps the mode of the file it replaces.
    struct stat old {};
    const mode_t mode =
        ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd_, mode) != 0) fail(errno);
    return true;
}

bool SafeFile::write(std::string_view text) {
    if (fd_ < 0 || failed_) return false;
    // A large piece (a block of rows) goes out as it is, not through the buffer.
    if (buffer_.size() + text.size() >= bufferBytes) {
        return flushBuffer() && writeOut(text.data(), text.size());
    }
    buffer_.append(text);
    return true;
}

bool SafeFile::print(const char* format, ...) {
    if (fd_ < 0 || failed_) return false;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        fail(errno);
        return false;
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.pop_back();
    return write(text);
}

bool SafeFile::writeOut(const char* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count && !failed_) {
        const std::size_t room =
            options_.failAfterBytes > written_ ? options_.failAfterBytes - written_ : 0;
        std::size_t chunk = count - done;
        if (chunk > room) chunk = room;
        if (chunk == 0) {
            fail(ENOSPC);  // the injected full disk
            break;
        }
        const ssize_t n = ::write(fd_, bytes + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<std::size_t>(n);
        written_ += static_cast<std::size_t>(n);
    }
    // A large file goes to the disk while the rest is still being made, so
    // that the sync at the end has little left to wait for.
    if (!failed_ && written_ - startedToDisk_ >= writeBehindBytes) {
        (void)::sync_file_range(fd_, static_cast<off_t>(startedToDisk_),
                                static_cast<off_t>(written_ - startedToDisk_),
                                SYNC_FILE_RANGE_WRITE);
        startedToDisk_ = written_;
    }
    return !failed_;
}

bool SafeFile::flushBuffer() {
    const bool ok = writeOut(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
}

bool SafeFile::commit() {
    if (fd_ < 0) return false;
    bool ok = !failed_ && flushBuffer();
    if (ok && ::fsync(fd_) != 0) ok = fail(errno);
    if (::close(std::exchange(fd_, -1)) != 0 && ok) ok = fail(errno);
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) ok = fail(errno);
    if (!ok) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        failed_ = true;
        return false;
    }
    temporary_.clear();
    syncFolder(folderOf(target_));
    return true;
}

bool SafeFile::fail(int error) {
    if (!failed_) error_ = error != 0 ? error : EIO;
    failed_ = true;
    return false;
}

void SafeFile::abandon() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    buffer_.clear();
}

std::string notWrittenText(const SafeFile& file, const std::string& path) {
    if (file.error() == 0) return "NOT";
    return "NOT: " + path + ": " + systemReason(file.error());
}

}  // namespace core
