#include "core/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/reader/reader_test_support.h"

namespace core {
namespace {

struct Folder {
    std::string path;
    Folder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/text-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name, std::ios::binary) << text;
        return path + "/" + name;
    }
};

// Far more than a page, so that a cut leaves whole pages of the mapping
// without a file under them.
std::string longText() {
    std::string text;
    for (int k = 0; k < 20000; ++k) text += "line " + std::to_string(k) + "\n";
    return text;
}

TEST(FileText, AFileCutShortWhileMappedReadsZerosAndTellsItChanged) {
    Folder dir;
    const std::string text = longText();
    const std::string path = dir.write("cut.ss", text);
    FileText file;
    ASSERT_EQ(openFileText(path, file), FileOpen::opened);
    ASSERT_NE(file.mapped, nullptr);
    EXPECT_FALSE(changedWhileRead(file));
    ASSERT_EQ(truncate(path.c_str(), 100), 0);
    // Every byte can still be read: the kept part as it was, the rest zeros.
    const std::string_view view = file.view();
    ASSERT_EQ(view.size(), text.size());
    EXPECT_EQ(view.substr(0, 100), std::string_view(text).substr(0, 100));
    std::size_t zeros = 0;
    for (const char c : view) zeros += c == '\0';
    EXPECT_GT(zeros, text.size() - 8192);
    EXPECT_TRUE(changedWhileRead(file));
    EXPECT_EQ(changeDescription(file), "FILE " + path + " CHANGED WHILE BEING READ (" +
                                           std::to_string(text.size()) +
                                           " BYTES WHEN OPENED, 100 NOW)");
}

TEST(FileText, ARewrittenFileChangedAndAFileRenamedOverDidNot) {
    Folder dir;
    const std::string text = longText();
    {
        // Rewritten in place, to the same size.
        const std::string path = dir.write("same.ss", text);
        FileText file;
        ASSERT_EQ(openFileText(path, file), FileOpen::opened);
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, "LINE", 4, 0), 4);
        const timespec later[2] = {
            {0,                      UTIME_OMIT},
            {file.openedSeconds + 5, 0         }
        };
        ASSERT_EQ(futimens(fd, later), 0);
        close(fd);
        EXPECT_TRUE(changedWhileRead(file));
        EXPECT_EQ(changeDescription(file), "FILE " + path + " CHANGED WHILE BEING READ");
    }
    {
        // A save by another program that renames a new file over the old one
        // leaves the old file's text whole under the reader.
        const std::string path = dir.write("renamed.ss", text);
        FileText file;
        ASSERT_EQ(openFileText(path, file), FileOpen::opened);
        const std::string other = dir.write("new.ss", "xread 1 1 a 0 ;\n");
        ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
        EXPECT_FALSE(changedWhileRead(file));
        EXPECT_EQ(file.view(), text);
    }
}

TEST(FileText, FoldersMissingFilesAndPipesAreToldApart) {
    Folder dir;
    FileText folder, missing, empty, pipe;
    EXPECT_EQ(openFileText(dir.path, folder), FileOpen::folder);
    EXPECT_EQ(openFileText(dir.path + "/none.ss", missing), FileOpen::notFound);
    EXPECT_EQ(openFileText(dir.write("empty.ss", ""), empty), FileOpen::opened);
    EXPECT_TRUE(empty.view().empty());
    const std::string fifo = dir.path + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::FILE* writer = popen(("printf 'xread 1 1 a 0 ;' > " + fifo).c_str(), "r");
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(openFileText(fifo, pipe), FileOpen::opened);
    EXPECT_EQ(pipe.view(), "xread 1 1 a 0 ;");
    EXPECT_EQ(pipe.mapped, nullptr);
    EXPECT_FALSE(changedWhileRead(pipe));
    pclose(writer);
}

// The reader's side: a data file cut short by another program while it is
// read is error 17 in both programs, starting or running, whatever the
// reading itself ran into.
TEST(FileText, ADataFileCutShortWhileReadIsError17) {
    for (const Flavour flavour : {Flavour::tree, Flavour::editor}) {
        for (const bool running : {false, true}) {
            SCOPED_TRACE(std::string(flavour == Flavour::tree ? "tree" : "editor") +
                         (running ? " running" : " starting"));
            Folder dir;
            std::string text = "xread 3 2\nA 001\nB 110\n;\nccode - 0;\nproc /;\n";
            text += std::string(100000, ' ') + "\n$\nHHSCRN 4;\n$\n";
            const std::string path = dir.write("data.ss", text);
            RecordingReader rr(flavour, running);
            // The other program cuts the file while the codes are read.
            bool cut = false;
            rr.reader.hooks.console = [&](std::string_view word) {
                if (!cut && word.starts_with("ccode")) cut = truncate(path.c_str(), 30) == 0;
            };
            const ReadOutcome out = readDataFile(rr.reader, rr.matrix, path);
            ASSERT_TRUE(cut);
            EXPECT_EQ(out.error, Error::fileChangedWhileRead);
            EXPECT_EQ(out.returnCode(), 17);
            const std::string message = "ERROR 17: FILE CHANGED WHILE BEING READ : ? @  ";
            const std::string location = "FILE " + path + " CHANGED WHILE BEING READ (" +
                                         std::to_string(text.size()) +
                                         " BYTES WHEN OPENED, 30 NOW)";
            EXPECT_EQ(rr.reader.lastLocation, location);
            if (running)
                EXPECT_EQ(rr.messages.back(), message + "\n" + location);
            else
                EXPECT_EQ(rr.reader.lastMessage, message);
        }
    }
}

// A file that reads itself, twice: the sixteenth file inside the others is
// refused with error 16, once, every file of the chain stops there, and no
// further READ of the chain reads (not 2^16 readings).
TEST(FileText, ReadNestedSixteenDeepIsRefusedAndTheChainStops) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "starting");
        Folder dir;
        const std::string path =
            dir.write("self.ss", "xread 2 1 a 01 ;\nproc /;\n$READ self.ss;$\nx");
        RecordingReader rr(Flavour::tree, running);
        int reads = 0, afterRead = 0;
        rr.reader.hooks.runSettingsText = [&](std::string_view) {
            ++reads;
            (void)readDataFile(rr.reader, rr.matrix, path);
            (void)readDataFile(rr.reader, rr.matrix, path);
            ++afterRead;
            return 0;
        };
        const ReadOutcome out = readDataFile(rr.reader, rr.matrix, path);
        EXPECT_EQ(reads, maxReadNesting);
        EXPECT_EQ(afterRead, maxReadNesting);
        EXPECT_EQ(rr.reader.filesBeingRead, 0);
        EXPECT_EQ(rr.reader.lastLocation,
                  path + " NOT READ: 16 FILES ARE BEING READ INSIDE ONE ANOTHER");
        if (running) {
            ASSERT_EQ(rr.messages.size(), 1u);
            EXPECT_TRUE(rr.messages[0].starts_with("ERROR 16: READ NESTED TOO DEEP : ? @  \n"));
            EXPECT_EQ(out.returnCode(), 0);
        } else {
            EXPECT_EQ(out.returnCode(), 16);
        }
        // The next READ is not refused for what the last one did.
        EXPECT_FALSE(rr.reader.nestingRefused);
    }
}

// A file read inside another leaves the enclosing file's reading as it was:
// a READ in the title does not end it before its matrix.
TEST(FileText, AFileReadInsideAnotherDoesNotEndTheEnclosingOne) {
    Folder dir;
    const std::string inner = dir.write("inner.ss", "xread 1 1 z 0 ;\nproc /;\n");
    const std::string outer = dir.write(
        "outer.tnt", "nstates num 12;\nxread '$READ inner.ss;$' 2 2\na 0B\nb 1A\n;\nccode - 1;\n");
    RecordingReader rr(Flavour::tree);
    rr.reader.hooks.runSettingsText = [&](std::string_view) {
        DataMatrix elsewhere;
        (void)readDataFile(rr.reader, elsewhere, inner);
        return 0;
    };
    ASSERT_EQ(readDataFile(rr.reader, rr.matrix, outer).returnCode(), 0)
        << rr.reader.lastMessage << rr.reader.lastLocation;
    EXPECT_EQ(rr.matrix.ntax, 2);
    EXPECT_EQ(rr.matrix.characters[1].nonadditive, 1);
    EXPECT_TRUE(rr.reader.rules.dialect);
}

}  // namespace
}  // namespace core
