// A file another program cuts short while the editor reads it (File Open,
// READ): error 17 on the status line, and the matrix on screen stays as it
// was, edits and all.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "nuxa/session/commands.h"
#include "nuxa/session/editing.h"
#include "nuxa/session/keys.h"
#include "nuxa/session/menu_table.h"
#include "nuxa/session/unsaved_edits.h"
#include "platform/input/script_source.h"

namespace nuxa {
namespace {

namespace fs = std::filesystem;

struct Fixture {
    Session s;
    fs::path dir, previous = fs::current_path();
    std::unique_ptr<platform::ScriptSource> source;
    std::vector<std::string> messages;  // what the reader put on the status line
    bool cut = false;

    explicit Fixture(std::string_view keys) {
        reset_session(s);
        s.interactive = true;
        s.reader.running = true;
        s.reader.flavour = core::Flavour::editor;
        s.reader.hooks.showMessage = [this](std::string_view m) { messages.emplace_back(m); };
        platform::KeyScript script;
        std::string error;
        EXPECT_TRUE(platform::parseKeyScript(keys, script, error)) << error;
        source = std::make_unique<platform::ScriptSource>(std::move(script), nullptr);
        s.input.source = source.get();
        dir = fs::temp_directory_path() / ("nuxa_changed_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        fs::current_path(dir);
        // The matrix on screen, edited since it was read.
        EXPECT_EQ(core::allocateMatrix(s.matrix, core::CellForm::codes, 4, 3), core::Error::none);
        for (int t = 0; t < 4; ++t) {
            core::setTaxonName(s.matrix, t, "T" + std::to_string(t));
            s.matrix.codes[t].replace(0, 3, "012");
        }
        s.matrix.matrixRead = true;
        s.matrixPresent = true;
        s.dataFileName = "mine.ss";
        remember_saved_matrix(s);
        s.view.currentTaxon = 1;
        store_cell(s, '2');
    }
    ~Fixture() {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    // A file of codes the other program cuts right after them, as the
    // reader reaches them: what follows (a long stretch, then proc) is gone.
    void cutWhileRead() {
        const std::string head = "xread 3 4\nA 000\nB 111\nC 000\nD 111\n;\nccode - 0 ] 2;\n";
        std::ofstream("other.ss") << head << std::string(100000, ' ') << "\nproc /;\n";
        s.reader.hooks.console = [this, size = head.size()](std::string_view word) {
            if (word.starts_with("ccode")) {
                cut = truncate((dir / "other.ss").c_str(), static_cast<off_t>(size)) == 0;
            }
        };
    }
};

TEST(ChangedFile, FileOpenOfAFileCutShortKeepsTheMatrixOnScreen) {
    // Open, not saving the edits first, the other file.
    Fixture f("onother.ss<Enter><Enter>");
    f.cutWhileRead();
    run_menu_action(f.s, MenuId::file);
    EXPECT_EQ(f.s.matrix.ntax, 4);
    EXPECT_EQ(f.s.matrix.nchar, 3);
    EXPECT_EQ(f.s.matrix.taxonNames[3], "T3");
    EXPECT_EQ(f.s.matrix.codes[1][0], '2');  // the edit
    EXPECT_EQ(f.s.dataFileName, "mine.ss");
    EXPECT_TRUE(f.s.matrixPresent);
    EXPECT_TRUE(has_unsaved_edits(f.s));  // and it can still be undone
    EXPECT_TRUE(f.cut);
    // File Open says why on its own status line, naming the file.
    EXPECT_TRUE(f.s.statusMessage.starts_with("FILE other.ss NOT OPENED")) << f.s.statusMessage;
    EXPECT_NE(f.s.statusMessage.find("ERROR 17: FILE CHANGED WHILE BEING READ"), std::string::npos)
        << f.s.statusMessage;
}

TEST(ChangedFile, ReadOfAFileCutShortTakesNothingIntoTheMatrix) {
    Fixture f("<Enter>");
    f.cutWhileRead();
    EXPECT_EQ(interpret(f.s, "READ", "other.ss"), 0);
    EXPECT_EQ(f.s.matrix.characters[0].nonadditive, 0);
    EXPECT_EQ(f.s.matrix.characters[2].deactivated, 0);
    EXPECT_EQ(f.s.matrix.codes[1][0], '2');
    EXPECT_TRUE(f.cut);
    ASSERT_FALSE(f.messages.empty());
    EXPECT_TRUE(f.messages.back().starts_with("ERROR 17: FILE CHANGED WHILE BEING READ"));
}

}  // namespace
}  // namespace nuxa
