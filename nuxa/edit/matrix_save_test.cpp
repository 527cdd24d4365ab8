/*
 * Runs write_matrix_file against real files in a temporary folder and checks its result, what is
 * on the disk afterwards and what the user was asked or told. Folder supplies the place,
 * smallMatrix the data, and Recorder turns the hook calls into a list of events whose order can be
 * checked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "nuxa/edit/matrix_writer.h"

namespace nuxa {
namespace {

namespace fs = std::filesystem;

// The process id and the object's address keep folders of tests running at the same time apart.
// The destructor removes the folder with its contents, so files must be looked at while the Folder
// lives.
struct Folder {
    fs::path path;
    Folder() {
        path = fs::temp_directory_path() / ("nuxa_save_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// EXPECT and not ASSERT, since a failed ASSERT returns without a value and cannot stand in a
// function that returns a matrix.
core::DataMatrix smallMatrix(int ntax) {
    core::DataMatrix m;
    EXPECT_EQ(core::allocateMatrix(m, core::CellForm::codes, ntax, 3), core::Error::none);
    for (int t = 0; t < ntax; ++t) {
        core::setTaxonName(m, t, "T" + std::to_string(t));
        m.codes[t].replace(0, 3, "012");
    }
    return m;
}

// The hooks hold `this`, so the Recorder must outlive them. The note hook stays unset and
// write_matrix_file then skips its notes, which is why a warning can be the last event of a save.
struct Recorder {
    std::vector<std::string> events;
    bool answer = true;
    WriterHooks hooks() {
        WriterHooks h;
        h.confirm = [this](std::string_view q) {
            events.push_back("ask " + std::string(q));
            return answer;
        };
        h.console = [this](std::string_view t) { events.push_back("console " + std::string(t)); };
        h.warn = [this](std::string_view t) { events.push_back("warn " + std::string(t)); };
        h.fail = [this](std::string_view t) { events.push_back("fail " + std::string(t)); };
        return h;
    }
};

TEST(MatrixSave, AsksBeforeWritingOverOnlyInTheSaveForm) {
    Folder dir;
    const std::string path = dir.file("a.ss");
    // The temporary stream closes at the end of the statement, so the text is on the disk before
    // the save looks for the file.
    std::ofstream(path) << "old";
    core::DataMatrix m = smallMatrix(4);
    Recorder r;
    r.answer = false;
    EXPECT_EQ(write_matrix_file(m, path, formSave, {}, r.hooks()), SaveResult::declined);
    EXPECT_EQ(slurp(path), "old");
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0], "ask FILE " + path + " EXISTS: write over? (y or n):");
    EXPECT_EQ(r.events[1], "fail NOT");

    r.events.clear();
    // The answer is still no, so a saved result shows that this form did not ask.
    EXPECT_EQ(write_matrix_file(m, path, formExitSave, {}, r.hooks()), SaveResult::saved);
    EXPECT_EQ(r.events.at(0), "console SAVING FILE .... PLEASE WAIT\n");
    EXPECT_TRUE(slurp(path).starts_with("xread\n"));
}

TEST(MatrixSave, AnEmptyNameMeansTheDataFileOnlyInTheSaveForm) {
    Folder dir;
    core::DataMatrix m = smallMatrix(4);
    WriterOptions options;
    options.dataFileName = dir.file("data.ss");
    Recorder r;
    EXPECT_EQ(write_matrix_file(m, "", formTreeSubmission, options, r.hooks()),
              SaveResult::nothingToDo);
    EXPECT_FALSE(fs::exists(options.dataFileName));
    EXPECT_EQ(write_matrix_file(m, "", formSave, options, r.hooks()), SaveResult::saved);
    EXPECT_TRUE(fs::exists(options.dataFileName));
}

TEST(MatrixSave, AFailedWriteLeavesTheOldFileByteForByte) {
    Folder dir;
    const std::string path = dir.file("keep.ss");
    const std::string old = "xread\n'old'\n1 4\na 0\nb 1\nc 0\nd 1\n;\n";
    std::ofstream(path, std::ios::binary) << old;
    core::DataMatrix m = smallMatrix(6);
    Recorder r;
    WriterHooks hooks = r.hooks();
    // Stands in for a disk that fills up after 20 bytes. The exit form asks no question, so the
    // save gets as far as writing.
    hooks.fileOptions.failAfterBytes = 20;
    EXPECT_EQ(write_matrix_file(m, path, formExitSave, {}, hooks), SaveResult::failed);
    EXPECT_EQ(slurp(path), old);
    EXPECT_EQ(r.events.back(), "fail NOT: " + path + ": NO SPACE LEFT ON DEVICE");
    // One entry in the folder: the failed save left no partial file beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    EXPECT_EQ(write_matrix_file(m, dir.file("missing/x.ss"), formExitSave, {}, r.hooks()),
              SaveResult::failed);
    EXPECT_EQ(r.events.back(),
              "fail NOT: " + dir.file("missing/x.ss") + ": NO SUCH FILE OR DIRECTORY");
}

TEST(MatrixSave, FewerThanFourTaxaWarnsAndStillWrites) {
    Folder dir;
    core::DataMatrix m = smallMatrix(5);
    m.taxonDeactivated[0] = m.taxonDeactivated[1] = 1;
    Recorder r;
    EXPECT_EQ(write_matrix_file(m, dir.file("t.ss"), formHennigSubmission, {}, r.hooks()),
              SaveResult::saved);
    EXPECT_EQ(r.events.back(), "warn ACTIVATED TAXA FEWER THAN 4");
    // The counts line gives characters before taxa: 3 characters, and 3 taxa because two of the
    // five are deactivated.
    EXPECT_NE(slurp(dir.file("t.ss")).find("\n3 3\n"), std::string::npos);
}

}  // namespace
}  // namespace nuxa
