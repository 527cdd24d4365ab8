#include "core/safe_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        path = ::mkdtemp(templ.data());
    }
    ~TempFolder() {
        for (const auto& name : names()) std::remove((path + "/" + name).c_str());
        ::chmod(path.c_str(), 0700);
        ::rmdir(path.c_str());
    }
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
        const std::string old("old\r\ncontent\0with a NUL", 23);
        put(target, old);
        SafeFile out;
        ASSERT_TRUE(out.open(target, SafeFileOptions{limit}));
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
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        bool opened = false;
        {
            SafeFile out;  // abandoned before the child exits
            opened = out.open(target);
        }
        ::_exit(opened ? 1 : 0);
    }
    int status = 0;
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
    EXPECT_EQ(dir.names().size(), 2u);
}

TEST(SafeFile, ReplacementKeepsTheModeOfTheOldFile) {
    TempFolder dir;
    const std::string target = dir.file("m.arx");
    put(target, "old");
    ::chmod(target.c_str(), 0640);
    SafeFile out;
    ASSERT_TRUE(out.open(target));
    out.write("new");
    ASSERT_TRUE(out.commit());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace core
