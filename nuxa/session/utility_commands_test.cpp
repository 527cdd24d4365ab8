/*
 * Tests the editor's utility commands in sessions that live in temporary folders. A Fixture
 * carries each session: tests write files into its folder, pass command lines to interpret through
 * typed(), feed scripted keys to handle_key, and then check the session's state, the status row or
 * the whole transcript. A non-interactive fixture stands for the editor's start, when settings
 * files are read, and an interactive one for the running editor. The last test needs no session
 * and checks the help pages against the command names and menus.
 */
#include "nuxa/session/utility_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/settings_writer.h"
#include "nuxa/screen/screen_input.h"
#include "nuxa/session/commands.h"
#include "nuxa/session/keys.h"
#include "nuxa/session/menu_table.h"
#include "platform/input/script_source.h"

namespace nuxa {
namespace {

namespace fs = std::filesystem;

// A session in its own folder (the current directory while it lives), with
// keys from a script.
struct Fixture {
    Session s;
    // previous is set by its initializer, before the constructor body changes the directory. A
    // second fixture made while the first lives therefore returns to the first one's folder, and
    // destruction in reverse order leads back to where the test began.
    fs::path dir, previous = fs::current_path();
    std::unique_ptr<platform::ScriptSource> source;
    std::FILE* transcript = std::tmpfile();

    explicit Fixture(std::string_view keys = "", bool interactive = true) {
        reset_session(s);
        s.interactive = interactive;
        s.reader.running = interactive;
        s.screen.transcript = transcript;
        platform::KeyScript script;
        std::string error;
        EXPECT_TRUE(platform::parseKeyScript(keys, script, error)) << error;
        source = std::make_unique<platform::ScriptSource>(std::move(script), nullptr);
        // The session gets a plain pointer; the fixture owns the source and must outlive any key
        // reading.
        s.input.source = source.get();
        // Process id and object address together keep apart the folders of parallel test runs and
        // of two fixtures alive in one test.
        dir = fs::temp_directory_path() / ("nuxa_util_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    ~Fixture() {
        // The folder has to be left before it is removed, as some systems refuse to delete a
        // current directory.
        fs::current_path(previous);
        std::fclose(transcript);
        fs::remove_all(dir);
    }
    // Neighbouring rows get different cells, so that mixed-up rows or columns show: taxon 0 reads
    // 012012 and taxon 1 reads 120120.
    void matrix(int ntax, int nchar) {
        EXPECT_EQ(core::allocateMatrix(s.matrix, core::CellForm::codes, ntax, nchar),
                  core::Error::none);
        for (int t = 0; t < ntax; ++t) {
            core::setTaxonName(s.matrix, t, "T" + std::to_string(t));
            for (int c = 0; c < nchar; ++c)
                s.matrix.codes[t][c] = static_cast<char>('0' + (t + c) % 3);
        }
        s.matrix.matrixRead = true;
        s.matrixPresent = true;
    }
    void write(const char* name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a command opens it.
        std::ofstream(dir / name) << text;
    }
    std::string read(const char* name) const {
        std::ifstream in(dir / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    int typed(std::string_view line) { return interpret(s, line, typed_command_value(line)); }
    // Returns the transcript from its beginning. Reading goes on until fread meets the end of the
    // file, after which C lets the session write to the same stream again.
    std::string shown() {
        std::fflush(transcript);
        std::rewind(transcript);
        std::string out;
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, transcript))
            out.append(buffer, n);
        return out;
    }
    // Rows count from 0, so 24 is the 25th. Trailing blanks are dropped to let tests compare the
    // bare message.
    std::string status() const {
        std::string row;
        for (int c = 0; c < platform::textColumns; ++c)
            row += static_cast<char>(platform::charAt(s.page, 24, c));
        while (!row.empty() && row.back() == ' ') row.pop_back();
        return row;
    }
};

TEST(UtilityCommands, SettingsFilesWithTheUtilityCommandsStartTheEditor) {
    Fixture f("", false);
    f.write("autonuxa.nux",
            "KEY mine Macro.nux;\nSPIN 3;\nREGFONT f.sfp,3 12 1;\nPRINT-INIT abc;\n"
            "MAC GOGO go.nux;\nSEED 7;\nJOCK;\nSPARSE none.txt;\nVIEW none.txt;\n");
    EXPECT_TRUE(run_settings_file(f.s, "autonuxa.nux"));
    // No matrix is loaded and none.txt does not exist, yet SPIN, JOCK, SPARSE and VIEW must not
    // end the start.
    EXPECT_FALSE(f.s.ending) << f.s.lastMessage;
    ASSERT_EQ(f.s.keyMacros.size(), 1u);
    EXPECT_EQ(f.s.menus[MenuId::keymacros].items[0], "mine");
    // The hot letter is not given in the file: it comes from the capital in Macro.nux.
    EXPECT_EQ(f.s.menus[MenuId::keymacros].hotLetters[0], 'm');
    EXPECT_EQ(f.s.softFonts.fonts[3].fileName, "f.sfp");
    EXPECT_EQ(f.s.softFonts.fonts[3].pointSize, 12);
    EXPECT_EQ(f.s.softFonts.fonts[3].orientation, 1);
    EXPECT_EQ(f.s.settings.pinit, "abc");
    ASSERT_EQ(f.s.macros.size(), 1u);
    EXPECT_EQ(f.s.macros[0].name, "GOGO");
    EXPECT_EQ(f.s.seed, 7);
}

TEST(UtilityCommands, NumberedFailuresEndTheStartWithTheirNumberAndShowOnceRunning) {
    struct Case {
        std::string_view line;
        int code;
    };
    // MAC fails for want of a file name. The REGFONT lines fail for a missing ID, an ID one past
    // the last (49) and an ID that is not a number.
    const Case cases[] = {
        {"MAC lonely",        151},
        {"REGFONT onlyafile", 80 },
        {"REGFONT f.sfp 50",  80 },
        {"REGFONT f.sfp x",   80 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture starting("", false);
        (void)starting.typed(c.line);
        EXPECT_TRUE(starting.s.ending);
        EXPECT_EQ(starting.s.exitCode, c.code);
        Fixture running;
        EXPECT_EQ(running.typed(c.line), 0);
        EXPECT_FALSE(running.s.ending);
        EXPECT_EQ(running.status(), "ERROR " + std::to_string(c.code));
    }
    Fixture full;
    // M0 to M9 fill the table of ten, so the next definition is refused and the table keeps its
    // size.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(full.typed("MAC M" + std::to_string(i) + " f"), 0);
    EXPECT_EQ(full.typed("MAC ELEVEN f"), 0);
    EXPECT_EQ(full.status(), "ERROR 152");
    EXPECT_EQ(full.s.macros.size(), 10u);
}

TEST(UtilityCommands, ClsaveWithEverySettingChangedReadsBackTheSameAtStart) {
    Fixture f;
    const core::SettingsTable& t = core::settingsTable(core::Flavour::editor);
    // The settings are moved off their defaults because one left there would look right even if
    // its line were lost in saving or reading. The lowest value serves where the default already
    // is the highest.
    for (const auto& row : t.integers)
        f.s.settings.*row.field = row.byDefault != row.highest ? row.highest : row.lowest;
    for (const auto& row : t.reals)
        f.s.settings.*row.field = row.byDefault != row.highest ? row.highest : row.lowest;
    // The remainder keeps a colour within 0 to 15 and still off its default: 15 becomes 0.
    for (const auto& row : t.colourRoles) f.s.settings.*row.field = (row.byDefault + 1) % 16;
    for (const auto& row : t.stateColours) f.s.settings.*row.field = (row.byDefault + 3) % 16;
    f.s.settings.henpath = "/opt/ss";
    // The doubled backslash puts a backslash and three digits into the setting, not an escape
    // character, and they must come back as they stand.
    f.s.settings.pinit = "\\033E(s3T";
    EXPECT_EQ(f.typed("CLSAVE every.nux"), 0);
    const std::string written = core::settingsLines(f.s.settings, core::Flavour::editor);
    ASSERT_EQ(f.read("every.nux"), written);

    Fixture again("", false);
    // The copy goes into the second session's folder, which is the current one by now, so the bare
    // file name below finds it.
    fs::copy_file(f.dir / "every.nux", again.dir / "autonuxa.nux");
    EXPECT_TRUE(run_settings_file(again.s, "autonuxa.nux"));
    EXPECT_FALSE(again.s.ending) << again.s.lastMessage;
    EXPECT_EQ(core::settingsLines(again.s.settings, core::Flavour::editor), written);
}

TEST(KeyMacros, DefinedMacrosFillTheMenuAndRunByHotLetter) {
    // One script serves the whole test, so the calls must use it up in this order: three menu
    // choices, a menu left with Esc, and the x that answers the last message.
    Fixture f("<A-k>f<A-k>b<A-k>c<A-k><Esc>x");
    f.matrix(4, 5);
    f.write("first.nux", "TOP 4;\n");
    f.write("secondB.nux", "LAB 0;\n");
    EXPECT_EQ(f.typed("KEY go first.nux"), 0);
    EXPECT_EQ(f.typed("KEY longer_label secondB.nux"), 0);  // hot letter: its capital
    EXPECT_EQ(f.typed("KEY nothing"), 0);                   // no file: nothing defined
    EXPECT_EQ(f.status(), "KEY NEEDS A LABEL AND A FILE NAME");
    ASSERT_EQ(f.s.keyMacros.size(), 2u);
    const Menu& menu = f.s.menus[MenuId::keymacros];
    EXPECT_EQ(menu.items[0], "go");
    EXPECT_EQ(menu.items[1], "longer_label");
    EXPECT_EQ(menu.items[2], "ccccc");
    EXPECT_EQ(menu.hotLetters[0], 'f');
    EXPECT_EQ(menu.hotLetters[1], 'b');
    // longer_label has 12 characters; the expected width is four more.
    EXPECT_EQ(menu.width, 16) << "the box holds the longest label";

    // Reads one key and hands it over; handle_key itself takes the menu letter that follows from
    // the same script.
    const auto key = [&f] { handle_key(f.s, read_key(f.s.screen)); };
    key();  // Alt+K f: first.nux
    EXPECT_EQ(f.s.view.gridTop, 4);
    key();  // Alt+K b: secondB.nux
    EXPECT_EQ(f.s.view.rulerRow, 0);
    key();  // Alt+K c: the third item has no macro yet and says so
    EXPECT_EQ(f.s.view.gridTop, 4);
    EXPECT_EQ(f.status(), "NO KEY MACRO THERE: KEY label file DEFINES ONE");

    // k2 to k4 bring the table to its limit of five. The pending Alt+K and Esc must be used up
    // before the sixth definition, or its wait for a key would take them instead of the x.
    for (int i = 2; i < 5; ++i) EXPECT_EQ(f.typed("KEY k" + std::to_string(i) + " f.nux"), 0);
    key();                                     // the menu again, left with Esc
    EXPECT_EQ(f.typed("KEY sixth f.nux"), 0);  // waits for the x
    EXPECT_NE(f.shown().find("TOO MANY KEY MACROS"), std::string::npos);
    EXPECT_EQ(f.s.keyMacros.size(), 5u);
    EXPECT_FALSE(f.s.ending);
}

TEST(CommandMacros, ANameRunsItsFileOnceEvenWhenTheFileNamesItself) {
    Fixture f;
    f.matrix(4, 5);
    f.write("m.nux", "TOP 6;\nAGAIN;\n");
    EXPECT_EQ(f.typed("MAC again m.nux"), 0);
    EXPECT_EQ(f.typed("AGAIN"), 0);
    EXPECT_EQ(f.s.view.gridTop, 6);
    // Inside its own file the name fell through to the commands.
    EXPECT_EQ(f.status(), "COMMAND: AGAIN NOT UNDERSTOOD");
    // The latest definition of a name wins.
    f.write("n.nux", "TOP 9;\n");
    // Definitions are appended, so two entries now bear the name AGAIN and the lookup has to
    // prefer the later one.
    EXPECT_EQ(f.typed("MAC AGAIN n.nux"), 0);
    EXPECT_EQ(f.typed("again"), 0);
    EXPECT_EQ(f.s.view.gridTop, 9);
}

TEST(UtilityCommands, JockAndTheSpinOutNamesAreUndoneAsOneStepEach) {
    Fixture f;
    f.matrix(4, 6);
    // The blank gives SPIN a name to change, which makes its undo step visible.
    core::setTaxonName(f.s.matrix, 1, "Two words");
    EXPECT_EQ(f.typed("SEED 7"), 0);
    EXPECT_EQ(f.typed("JOCK"), 0);
    // Seed 7, six characters: weights 1 2 1 1 1 0, the last selected.
    EXPECT_EQ(f.s.matrix.characters[1].weight, 2);
    EXPECT_EQ(f.s.matrix.characters[5].selected, 1);
    EXPECT_EQ(f.typed("SPIN 1"), 0);
    EXPECT_EQ(f.s.matrix.taxonNames[1], "Two_words");
    EXPECT_TRUE(fs::exists(f.dir / "spin0.ss"));
    // The latest change is undone first, and the weights set by JOCK must survive it.
    handle_key(f.s, 26);  // Ctrl+Z: the names
    EXPECT_EQ(f.s.matrix.taxonNames[1], "Two words");
    EXPECT_EQ(f.s.matrix.characters[1].weight, 2);
    // Weights and selection come back together with this one key.
    handle_key(f.s, 26);  // Ctrl+Z: the weights
    EXPECT_EQ(f.s.matrix.characters[1].weight, 1);
    EXPECT_EQ(f.s.matrix.characters[5].weight, 1);
    EXPECT_EQ(f.s.matrix.characters[5].selected, 0);
}

TEST(Listing, FiftyCellsALineWithContinuationLinesIndented) {
    Fixture f;
    f.matrix(2, 120);
    core::setTaxonName(f.s.matrix, 1, "Longer");
    const std::string listing = matrix_listing(f.s.matrix);
    const std::string row0 = f.s.matrix.codes[0];
    // The name column is the longest name plus one blank: Longer has 6 letters, so 7. The 120
    // cells of a row split into 50, 50 and 20.
    const std::string indent(7, ' ');
    EXPECT_TRUE(listing.starts_with("T0     " + row0.substr(0, 50) + "\n" + indent +
                                    row0.substr(50, 50) + "\n" + indent + row0.substr(100, 20) +
                                    "\nLonger "))
        << listing;
    // Two taxa take three lines each.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 6);
}

TEST(Listing, PrintToFileRefusesAnExistingFile) {
    Fixture f("taken.txt<Enter>new.txt<Enter>");
    f.matrix(2, 3);
    f.write("taken.txt", "keep");
    print_listing_to_file(f.s);
    EXPECT_EQ(f.read("taken.txt"), "keep");
    EXPECT_NE(f.shown().find("FILE EXISTS - try again\n"), std::string::npos);
    print_listing_to_file(f.s);
    // Names of two letters make the name column 3 wide.
    EXPECT_EQ(f.read("new.txt"), "T0 012\nT1 120\n");
}

TEST(UtilityCommands, EveryColourRoleWordSetsItsRole) {
    struct Case {
        std::string_view line;
        int ColourScheme::*role;
        int value;
    };
    // A null role means that no field may change. In the last two rows 31 is the value hilight
    // already has, so expecting it means the command was ignored.
    const Case cases[] = {
        {"COL hilight 30", &ColourScheme::hilight,     30},
        {"COL sel 40",     &ColourScheme::select,      40},
        {"COL cur 50",     &ColourScheme::current,     50},
        {"COL default 3",  &ColourScheme::text,        3 },
        {"COL text 4",     &ColourScheme::text,        4 },
        {"COL menu 60",    &ColourScheme::menu,        60},
        {"COL taxon 12",   &ColourScheme::taxon,       12},
        {"COLOR off 8",    &ColourScheme::deactivated, 8 },
        {"COL zebra 9",    nullptr,                    0 }, // no such role
        {"COL hilight 0",  &ColourScheme::hilight,     31}, // 0 changes nothing
        {"COL hilight x1", &ColourScheme::hilight,     31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f;
        const ColourScheme before = f.s.screen.colours;
        EXPECT_EQ(f.typed(c.line), 0);
        ColourScheme expected = before;
        if (c.role != nullptr) expected.*c.role = c.value;
        const ColourScheme& now = f.s.screen.colours;
        // All seven roles are compared, so a word that sets a wrong role, or a second one besides
        // its own, fails as well.
        EXPECT_EQ(now.text, expected.text);
        EXPECT_EQ(now.hilight, expected.hilight);
        EXPECT_EQ(now.select, expected.select);
        EXPECT_EQ(now.current, expected.current);
        EXPECT_EQ(now.menu, expected.menu);
        EXPECT_EQ(now.taxon, expected.taxon);
        EXPECT_EQ(now.deactivated, expected.deactivated);
    }
}

// The help pages name every command of the interpreter and every menu with
// its items, so that neither can change without its page.
TEST(HelpPages, NameEveryCommandAndEveryMenuItem) {
    std::string pages;
    for (int page = 0; page < 10; ++page) {
        std::ifstream in(std::string(HELP_PAGES_DIR) + "/nuxahelp." + std::to_string(page));
        // A missing page number is passed over; the check after the loop catches a folder without
        // any pages.
        if (!in) continue;
        std::stringstream ss;
        ss << in.rdbuf();
        std::string line;
        while (std::getline(ss, line)) {
            EXPECT_LE(line.size(), 79u) << "page " << page << ": " << line;
            EXPECT_EQ(line.find('\t'), std::string::npos) << "page " << page << ": " << line;
        }
        // str() returns the whole buffer, however far getline has read.
        pages += ss.str();
    }
    ASSERT_FALSE(pages.empty());
    // A word stands as a whole: "COM" is not found inside "COMMAND".
    const auto named = [&pages](std::string_view word) {
        // A hit inside a longer word does not end the search, which goes on one character further.
        for (std::size_t at = pages.find(word); at != std::string::npos;
             at = pages.find(word, at + 1)) {
            const auto edge = [](char c) {
                // A hyphen counts as part of a word, so PRINT is not found in PRINT-INIT. The cast
                // is needed because isalnum is undefined for negative char values.
                return !std::isalnum(static_cast<unsigned char>(c)) && c != '-';
            };
            const bool before = at == 0 || edge(pages[at - 1]);
            const bool after = at + word.size() == pages.size() || edge(pages[at + word.size()]);
            if (before && after) return true;
        }
        return false;
    };
    for (const std::string_view command : command_names()) EXPECT_TRUE(named(command)) << command;
    const MenuSet menus = build_menus();
    for (const Menu& menu : menus.menus) {
        EXPECT_TRUE(named(menu.title)) << menu.title;
        if (menu.title == "KEYMACROS") continue;  // its items are the user's labels
        for (const auto& item : menu.items) EXPECT_TRUE(named(item)) << menu.title << " " << item;
    }
}

}  // namespace
}  // namespace nuxa
