#include "core/file_text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>

#include "core/errors.h"

namespace core {

namespace {

// The bus-error guard. A signal handler can reach nothing but globals, so
// the mappings being read are known here, in a fixed table of lock-free
// slots, and nowhere else; this is the programs' one mutable state outside
// their sessions. Files read inside one another (READ in a data file) each
// take a slot; when every slot is taken a file is read into memory instead.
constexpr int guardSlotCount = 64;

struct GuardSlot {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};  // page-rounded
    std::atomic<bool> faulted{false};
};

GuardSlot guardSlots[guardSlotCount];
std::atomic<std::uintptr_t> pageBytes{4096};
struct sigaction previousBusAction {};
std::once_flag guardInstalled;

// What any other bus error would have met: the handler that was there, or
// the default action (the faulting access runs again and ends the program).
void passOn(int signal, siginfo_t* info, void* context) {
    if ((previousBusAction.sa_flags & SA_SIGINFO) != 0 && previousBusAction.sa_sigaction) {
        previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
        return;
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    (void)sigemptyset(&byDefault.sa_mask);
    (void)sigaction(SIGBUS, &byDefault, nullptr);
    if (info->si_code <= 0) (void)raise(SIGBUS);  // sent, not a fault: it would not come again
}

// A page of a mapped file that is gone: it and every page after it to the
// end of the mapping become zero bytes, so the reader runs on to its end and
// the text is then reported as changed.
void onBusError(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardSlot& slot : guardSlots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (begin == 0 || at < begin || at >= end) continue;
        const std::uintptr_t from = at & ~(pageBytes.load(std::memory_order_relaxed) - 1);
        void* zeros = mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED) break;
        slot.faulted.store(true, std::memory_order_release);
        return;
    }
    passOn(signal, info, context);
}

void installGuard() {
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) pageBytes.store(static_cast<std::uintptr_t>(page));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    (void)sigemptyset(&action.sa_mask);
    (void)sigaction(SIGBUS, &action, &previousBusAction);
}

int takeGuardSlot() {
    std::call_once(guardInstalled, installGuard);
    for (int k = 0; k < guardSlotCount; ++k) {
        bool expected = false;
        if (guardSlots[k].taken.compare_exchange_strong(expected, true)) {
            guardSlots[k].faulted.store(false);
            return k;
        }
    }
    return -1;
}

void releaseGuardSlot(int k) {
    guardSlots[k].begin.store(0, std::memory_order_release);
    guardSlots[k].end.store(0, std::memory_order_release);
    guardSlots[k].faulted.store(false);
    guardSlots[k].taken.store(false, std::memory_order_release);
}

// Reads from the descriptor already open: opening a pipe again would lose
// what its writer sent in between. Memory used up while the text grows is a
// text too large, as one beyond the limit is.
FileOpen readStream(int fd, std::string& text) {
    FileOpen result = FileOpen::opened;
    const Error memory = runWithinMemory([&] {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > maxFileTextBytes) {
                result = FileOpen::tooLarge;
                return;
            }
        }
    });
    return memory != Error::none ? FileOpen::tooLarge : result;
}

bool isRegular(int fd, struct stat& st) {
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

FileText::~FileText() {
    if (guardSlot >= 0) releaseGuardSlot(guardSlot);
    if (mapped != nullptr) (void)munmap(const_cast<char*>(mapped), mappedSize);
    if (fd >= 0) (void)close(fd);
}

FileOpen openFileText(const std::string& path, FileText& file) {
    file.path = path;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return FileOpen::folder;
    file.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) {
        file.openError = errno;
        return FileOpen::notFound;
    }
    struct stat st {};
    if (!isRegular(file.fd, st)) return readStream(file.fd, file.text);
    file.openedSize = static_cast<std::uint64_t>(st.st_size);
    file.openedSeconds = st.st_mtim.tv_sec;
    file.openedNanoseconds = st.st_mtim.tv_nsec;
    if (file.openedSize > maxFileTextBytes) return FileOpen::tooLarge;
    if (file.openedSize == 0) return FileOpen::opened;
    const int slot = takeGuardSlot();
    if (slot < 0) return readStream(file.fd, file.text);
    const auto size = static_cast<std::size_t>(file.openedSize);
    void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (at == MAP_FAILED) {
        releaseGuardSlot(slot);
        return readStream(file.fd, file.text);
    }
    const std::uintptr_t page = pageBytes.load();
    const auto begin = reinterpret_cast<std::uintptr_t>(at);
    guardSlots[slot].end.store(begin + ((size + page - 1) & ~(page - 1)),
                               std::memory_order_release);
    guardSlots[slot].begin.store(begin, std::memory_order_release);
    file.guardSlot = slot;
    file.mapped = static_cast<const char*>(at);
    file.mappedSize = size;
    (void)madvise(at, size, MADV_SEQUENTIAL);
    return FileOpen::opened;
}

bool changedWhileRead(const FileText& file) {
    if (file.guardSlot >= 0 && guardSlots[file.guardSlot].faulted.load(std::memory_order_acquire))
        return true;
    struct stat st {};
    if (file.fd < 0 || !isRegular(file.fd, st)) return false;
    return static_cast<std::uint64_t>(st.st_size) != file.openedSize ||
           st.st_mtim.tv_sec != file.openedSeconds || st.st_mtim.tv_nsec != file.openedNanoseconds;
}

std::string changeDescription(const FileText& file) {
    std::string text = "FILE " + file.path + " CHANGED WHILE BEING READ";
    struct stat st {};
    if (file.fd >= 0 && fstat(file.fd, &st) == 0 &&
        static_cast<std::uint64_t>(st.st_size) != file.openedSize)
        text += " (" + std::to_string(file.openedSize) + " BYTES WHEN OPENED, " +
                std::to_string(st.st_size) + " NOW)";
    return text;
}

}  // namespace core
