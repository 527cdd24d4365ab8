/*
 * Runs SafeFile against real folders and files, judging each save by the target's contents and, in
 * most tests, by the folder listing, where a forgotten temporary would show. A helper owns a
 * scratch folder for the length of a test, and two small functions read and write whole files
 * around the code under test. Cases that need a killed process, dropped privileges or a file size
 * limit run in a forked child. Such a child ends by signal or _exit, so its copy of the scratch
 * folder object never deletes the folder the parent still uses.
 */
#include "core/safe_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace core {
namespace {

// A fresh folder per test, removed with everything in it.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string templ = ::testing::TempDir() + "/safe_file_XXXXXX";
        // mkdtemp puts the chosen name into the string itself, so it needs a writable buffer.
        path = ::mkdtemp(templ.data());
    }
    ~TempFolder() {
        // The folder must be empty before rmdir can succeed. This doesn't descend, so a test that
        // fills a subfolder has to empty it itself.
        for (const auto& name : names()) std::remove((path + "/" + name).c_str());
        ::chmod(path.c_str(), 0700);
        ::rmdir(path.c_str());
    }
    // Hidden names are included, since a save's temporary starts with a dot. The order is whatever
    // readdir gives, so sort before comparing several names.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
                    out.emplace_back(e->d_name);
            ::closedir(d);
        }
        return out;
    }
    std::string file(std::string_view name) const { return path + "/" + std::string(name); }
};

// A file that cannot be opened reads as an empty string.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SafeFile, CommittedWritesReplaceTheTargetAndLeaveNoTemporary) {
    TempFolder dir;
    const std::string target = dir.file("moths.ss");
    put(target, "old");
    SafeFile out;
    ASSERT_TRUE(out.open(target));
    out.write("xread\n");
    out.print("%d %d\n", 3, 12);
    // The buffer now holds 6 + 5 + 200000 = 200011 bytes, past the 65536 mark, so this call
    // already writes to the temporary.
    out.write(std::string(200000, 'x'));  // more than one buffer's worth
    EXPECT_EQ(contents(target), "old");   // nothing shows before the commit
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(contents(target), "xread\n3 12\n" + std::string(200000, 'x'));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"moths.ss"});
}

TEST(SafeFile, FailedWriteLeavesTheOldFileByteForByte) {
    // The failure hits in the first buffer, at a buffer boundary and at the last byte.
    for (std::size_t limit :
         {std::size_t{0}, std::size_t{10}, std::size_t{65536}, std::size_t{99999}}) {
        SCOPED_TRACE(limit);
        TempFolder dir;
        const std::string target = dir.file("session.ss");
        // The length is explicit because a plain literal would end at the NUL, after 12 of the 23
        // bytes.
        const std::string old("old\r\ncontent\0with a NUL", 23);
        put(target, old);
        SafeFile out;
        ASSERT_TRUE(out.open(target, SafeFileOptions{limit}));
        // The buffer is first flushed at the 656th write, with 65600 bytes. Limits 0, 10 and 65536
        // fail there; 99999 lets it through and fails inside commit(), where the remaining 34400
        // bytes find room for 34399.
        for (int i = 0; i < 1000; ++i) out.write(std::string(100, 'n'));
        EXPECT_FALSE(out.commit());
        EXPECT_TRUE(out.failed());
        EXPECT_EQ(contents(target), old);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"session.ss"});
    }
}

TEST(SafeFile, AbandonedFileLeavesTheTargetAndNoTemporary) {
    TempFolder dir;
    const std::string target = dir.file("a.arx");
    put(target, "kept");
    {
        // Four bytes stay in the buffer; the destructor at the end of this scope removes the
        // temporary.
        SafeFile out;
        ASSERT_TRUE(out.open(target));
        out.write("lost");
    }
    EXPECT_EQ(contents(target), "kept");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.arx"});
}

TEST(SafeFile, FolderThatCannotBeWrittenFailsCleanly) {
    TempFolder dir;
    put(dir.file("plain"), "x");
    // The first two get as far as mkstemp, which has no folder to create in; the empty path and
    // the trailing slash are turned down before the disk is touched.
    for (const std::string& target :
         {dir.file("missing/x.arx"), dir.file("plain/x.arx"), std::string(), dir.path + "/"}) {
        SCOPED_TRACE(target);
        SafeFile out;
        EXPECT_FALSE(out.open(target));
        EXPECT_FALSE(out.write("x"));
        EXPECT_FALSE(out.commit());
    }
    // A folder target is refused at the rename and left alone.
    ::mkdir(dir.file("sub").c_str(), 0700);
    SafeFile out;
    // Opening succeeds because the temporary goes beside the folder, not into it.
    ASSERT_TRUE(out.open(dir.file("sub")));
    out.write("x");
    EXPECT_FALSE(out.commit());
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("sub").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ::rmdir(dir.file("sub").c_str());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"plain"});
}

// Root writes anywhere, so each attempt is made by an unprivileged child.
bool opensAsUnprivileged(const std::string& target) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        bool opened = false;
        {
            SafeFile out;  // abandoned before the child exits
            opened = out.open(target);
        }
        ::_exit(opened ? 1 : 0);
    }
    int status = 0;
    // A child that could not be run counts as having opened the file, so a check expecting refusal
    // fails instead of passing by accident.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return true;
    return WEXITSTATUS(status) != 0;
}

TEST(SafeFile, WithoutWritePermissionNothingIsReplaced) {
    TempFolder dir;
    put(dir.file("x.arx"), "kept");
    put(dir.file("locked.arx"), "locked");
    ::chmod(dir.file("locked.arx").c_str(), 0444);
    ::chmod(dir.path.c_str(), 0555);
    EXPECT_FALSE(opensAsUnprivileged(dir.file("x.arx")));
    ::chmod(dir.path.c_str(), 0777);  // the folder allows it, the file does not
    EXPECT_FALSE(opensAsUnprivileged(dir.file("locked.arx")));
    EXPECT_TRUE(opensAsUnprivileged(dir.file("new.arx")));
    ::chmod(dir.path.c_str(), 0700);
    EXPECT_EQ(contents(dir.file("x.arx")), "kept");
    EXPECT_EQ(contents(dir.file("locked.arx")), "locked");
    // The child abandoned new.arx, so neither it nor a temporary may remain.
    EXPECT_EQ(dir.names().size(), 2u);
}

TEST(SafeFile, ReplacementKeepsTheModeOfTheOldFile) {
    TempFolder dir;
    const std::string target = dir.file("m.arx");
    put(target, "old");
    ::chmod(target.c_str(), 0640);
    SafeFile out;
    ASSERT_TRUE(out.open(target));
    // mkstemp creates files as 0600, so 0640 can only come from the mode copied in open().
    out.write("new");
    ASSERT_TRUE(out.commit());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SafeFile, ASaveOverASymbolicLinkWritesTheFileItPointsTo) {
    TempFolder dir;
    ::mkdir(dir.file("real").c_str(), 0700);
    put(dir.file("real/data.ss"), "old");
    // A relative link, and a link to that link.
    ASSERT_EQ(::symlink("real/data.ss", dir.file("link.ss").c_str()), 0);
    // This link is absolute and is followed as it stands, while the relative one is resolved
    // against the folder holding it.
    ASSERT_EQ(::symlink(dir.file("link.ss").c_str(), dir.file("second.ss").c_str()), 0);
    // The target doesn't exist yet, so following stops there and the commit creates it.
    ASSERT_EQ(::symlink("real/new.ss", dir.file("dangling.ss").c_str()), 0);
    for (const char* name : {"link.ss", "second.ss", "dangling.ss"}) {
        SCOPED_TRACE(name);
        SafeFile out;
        ASSERT_TRUE(out.open(dir.file(name)));
        out.write(name);
        ASSERT_TRUE(out.commit());
        struct stat st {};
        ASSERT_EQ(::lstat(dir.file(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(contents(dir.file(name)), name);
    }
    // Two of the links lead here, so the later save wins.
    EXPECT_EQ(contents(dir.file("real/data.ss")), "second.ss");
    EXPECT_EQ(contents(dir.file("real/new.ss")), "dangling.ss");
    for (const char* name : {"real/data.ss", "real/new.ss", "link.ss", "second.ss", "dangling.ss"})
        std::remove(dir.file(name).c_str());
    ::rmdir(dir.file("real").c_str());
}

TEST(SafeFile, TheNextSaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
    TempFolder dir;
    const std::string target = dir.file("m.ss");
    put(target, "old");
    // A child that dies in the middle of a save, and a leftover of a save
    // of another file, which stays.
    const pid_t child = ::fork();
    if (child == 0) {
        SafeFile out;
        if (!out.open(target)) ::_exit(1);
        // More than a buffer's worth, so the temporary has data in it when the kill comes.
        out.write(std::string(100000, 'x'));
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    // Reaping matters beyond the status: an unreaped child still answers kill(pid, 0), and its
    // temporary would be taken for live work.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    put(dir.file(".other.ss.saving-1-abcdef"), "other");
    std::vector<std::string> names = dir.names();
    ASSERT_EQ(names.size(), 3u);
    std::string leftover;
    for (const auto& n : names)
        if (n.starts_with(".m.ss.saving-" + std::to_string(child) + "-")) leftover = n;
    EXPECT_FALSE(leftover.empty());
    EXPECT_EQ(contents(target), "old");

    SafeFile out;
    ASSERT_TRUE(out.open(target));
    out.write("new");
    ASSERT_TRUE(out.commit());
    names = dir.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".other.ss.saving-1-abcdef", "m.ss"}));
}

TEST(SafeFile, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    TempFolder dir;
    const std::string target = dir.file("big.ss");
    put(target, "old");
    const pid_t child = ::fork();
    if (child == 0) {
        // The signal the limit sends would end the program; the save must
        // fail instead.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        SafeFile out;
        if (!out.open(target)) ::_exit(2);
        // The flush gets 4096 bytes out and the next write fails, which marks the save as failed.
        out.write(std::string(200000, 'x'));
        ::_exit(out.commit() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    // Zero means commit() reported failure; 1 is a commit that went through, 2 a failed open, 3 a
    // limit that could not be set.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"big.ss"});
}

}  // namespace
}  // namespace core
