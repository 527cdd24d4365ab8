// Start-up in its fixed order, the main loop and the program's entry.

#include <cstring>

#include "arbrix/session/command_handlers.h"
#include "arbrix/session/options.h"
#include "arbrix/session/pointing_devices.h"
#include "arbrix/session/session.h"
#include "arbrix/tree/character_edit.h"
#include "arbrix/tree/parallel.h"
#include "platform/graphics/png_image.h"
#include "platform/graphics/sdl_screen.h"
#include "platform/input/script_source.h"
#include "platform/system/clock.h"
#include "platform/system/console.h"
#include "platform/terminal/terminal_screen.h"

namespace arbrix {

namespace {

constexpr const char* autoSettingsFile = "autoarbx.arx";

void setUpReader(Session& s) {
    core::Reader& r = s.reader;
    r.flavour = core::Flavour::tree;
    r.running = false;
    r.hooks.matrixSized = [&s](core::DataMatrix& m) {
        return allocateTreeArrays(s.model, m, s.settings.maxtree);
    };
    r.hooks.splitTableWork = tableWorkSplitter(s.workers);
    r.hooks.storeTree = [&s](const std::vector<int>& tokens, std::string_view name) {
        const core::Error e = storeParsedTree(s.model, s.matrix, tokens, name);
        if (e == core::Error::none) s.treesRead = true;
        return e;
    };
    // While starting, new codes only mark what is stale: bounds and states
    // are computed once when start-up needs them, after the last section.
    r.hooks.codesChanged = [&s] {
        if (s.running)
            refreshBounds(s.model, s.matrix);
        else
            markCodesChanged(s.model);
    };
    r.hooks.weightChanged = [&s](int c, int oldWeight, int newWeight) {
        followWeightChange(s.matrix, s.model.fit, s.model.score, c, oldWeight, newWeight);
    };
    r.hooks.runSettingsText = [&s](std::string_view text) {
        // The commands of a data file see the bounds of the codes in force.
        if (s.model.boundsStale && s.matrix.matrixRead) refreshBounds(s.model, s.matrix);
        // Whichever way the file came (start, READ, a tree file), its
        // commands start no program.
        const core::DataFileScope scope(s.trust);
        const core::SettingsParse parse = core::parseSettingsText(text, commandHooks(s));
        if (s.ending.requested) return -1;
        return parse.result;
    };
    r.hooks.showMessage = [&s](std::string_view message) {
        // A file read while running keeps its last error for the command
        // prompt, which shows it until the mode line clears it, and for the farewell.
        s.lastMessage = core::oneRowMessage(message);
        showSessionMessage(s, s.lastMessage);
        ringBell(s);
    };
    r.hooks.console = [&s](std::string_view text) { consoleWrite(s, text); };
    // Told on the console (and the transcript) as it comes; the last one
    // also stands on the message row once the screen is up.
    r.hooks.notice = [&s](std::string_view text) {
        if (s.running) {
            holdMessage(s, text);
        } else {
            consoleWrite(s, std::string(text) + "\n");
            s.startNotice = std::string(text);
        }
    };
}

// The command line's reading options win over the settings files' DIALECT
// and NONADD.
void applyReadingOptions(Session& s) {
    if (s.options.dialect != core::ReadChoice::byName) s.reader.dialectChoice = s.options.dialect;
    if (s.options.nonadditive != core::ReadChoice::byName)
        s.reader.nonadditiveChoice = s.options.nonadditive;
}

// The tree screen in the terminal the program runs in.
bool openTerminal(Session& s, std::string& error) {
    auto terminal = std::make_unique<platform::TerminalScreen>();
    if (!terminal->open(0, 1, s.options.graphics, error)) return false;
    s.terminal = std::move(terminal);
    s.terminal->room(s.input.devices.roomWidth, s.input.devices.roomHeight);
    s.graphics.textCellsOnly = s.terminal->setup().form == platform::TerminalForm::text;
    if (!s.terminal->setup().notice.empty()) s.terminalNotice = s.terminal->setup().notice;
    if (s.script)
        s.source =
            std::make_unique<platform::TerminalPresentedSource>(*s.script, *s.terminal, s.graphics);
    else
        s.source = std::make_unique<platform::TerminalGraphicsSource>(*s.terminal, s.graphics);
    s.input.source = s.source.get();
    return true;
}

// The window opens with the graphics screen; a key script, when given,
// still drives the program and the window stays responsive. Without a
// window the screen goes to the terminal, and where neither can show it the
// user is told why at once.
bool openScreen(Session& s) {
    if (s.options.headless) {
        s.input.source = s.script.get();
        return true;
    }
    const platform::GraphicsChoice choice = s.options.graphics;
    std::string error;
    const bool inTerminal = choice == platform::GraphicsChoice::sixel ||
                            choice == platform::GraphicsChoice::kitty ||
                            choice == platform::GraphicsChoice::text;
    if (inTerminal) {
        if (openTerminal(s, error)) return true;
        std::fprintf(s.err, "arbrix: the tree screen cannot be drawn in the terminal: %s\n",
                     error.c_str());
        s.lastMessage = noScreenMessage;
        return false;
    }
    auto window = std::make_unique<platform::SdlScreen>();
    if (window->open("arbrix", error)) {
        s.window = std::move(window);
        s.window->windowSize(s.input.devices.roomWidth, s.input.devices.roomHeight);
        if (s.script)
            s.source =
                std::make_unique<platform::PresentedSource>(*s.script, *s.window, s.graphics);
        else
            s.source = std::make_unique<platform::SdlInputSource>(*s.window, s.graphics);
        s.input.source = s.source.get();
        return true;
    }
    window.reset();
    std::string terminalError;
    if (choice == platform::GraphicsChoice::automatic && openTerminal(s, terminalError))
        return true;
    std::fprintf(s.err, "arbrix: no window can be opened: %s\n", error.c_str());
    if (!terminalError.empty())
        std::fprintf(s.err, "arbrix: nor can the terminal show it: %s\n", terminalError.c_str());
    // A key script waits for nobody: it runs on the screen in memory.
    if (s.script) {
        std::fputs("arbrix: the key script runs without a screen, as with --headless\n", s.err);
        s.input.source = s.script.get();
        return true;
    }
    std::fputs(noScreenAdvice, s.err);
    s.lastMessage = noScreenMessage;
    return false;
}

}  // namespace

bool startProgram(Session& s) {
    s.startTime = platform::readClock();
    core::resetSettings(s.settings, core::Flavour::tree);
    // The data file's text after proc and the names edited during the run
    // are kept by the reader in memory; a saved session takes them from there.
    setUpReader(s);
    if (s.options.dataFileGiven) s.dataFileName = s.options.dataFile;

    char banner[64];
    std::snprintf(banner, sizeof banner, "ARBRIX VERSION %s\n", programVersion);
    consoleWrite(s, banner);
    if (!s.options.dataFileGiven) {
        consoleWrite(s, "\nENTER NAME OF DATA FILE: \n");
        // The end of input reads as an empty answer.
        if (!platform::consoleReadLine(s.in, s.dataFileName)) s.dataFileName.clear();
    }

    (void)core::parseSettingsFile(autoSettingsFile, commandHooks(s));
    if (s.ending.requested) return false;
    {
        const core::DataFileScope scope(s.trust);  // the data file's own settings travel with it
        (void)core::parseSettingsFile(ownSettingsFileName(s.dataFileName), commandHooks(s));
    }
    if (s.ending.requested) return false;
    if (s.dataFileName.empty()) {
        requestExit(s, 0);
        return false;
    }

    applyReadingOptions(s);
    const core::ReadOutcome outcome = core::readDataFile(s.reader, s.matrix, s.dataFileName);
    if (outcome.nonData) {
        std::fputs(outcome.nonDataMessage.c_str(), s.err);
        requestExit(s, 3, false);
        return false;
    }
    if (s.ending.requested) return false;
    if (outcome.returnCode() != 0) {
        // The farewell prints the reader's message whole, its line end too.
        s.lastMessage = s.reader.lastMessage + "\n";
        s.lastLocation = s.reader.lastLocation;
        requestExit(s, outcome.returnCode());
        return false;
    }
    if (!s.matrix.matrixRead) {
        s.lastMessage = core::formatError(core::Error::noXread, core::Flavour::tree, "?", -1);
        requestExit(s, core::code(core::Error::noXread));
        return false;
    }
    // A Newick or NEXUS file of other programs is read by taxon name.
    ForeignRead foreign = ForeignRead::notForeign;
    if (!s.options.treeFile.empty() && s.matrix.matrixRead) {
        foreign = readForeignTreeFile(s, s.options.treeFile);
        if (foreign == ForeignRead::failed || foreign == ForeignRead::changed) {
            requestExit(
                s, core::code(foreign == ForeignRead::failed ? core::Error::tread
                                                             : core::Error::fileChangedWhileRead));
            return false;
        }
    }
    if (!s.options.treeFile.empty() && s.matrix.matrixRead && foreign == ForeignRead::notForeign) {
        // A second name on the command line: its trees, read as READ reads
        // a further file, with a data file's trust.
        const core::ReadOutcome trees = [&s] {
            const core::DataFileScope scope(s.trust);
            return core::readDataFile(s.reader, s.matrix, s.options.treeFile);
        }();
        if (s.ending.requested) return false;
        if (trees.returnCode() != 0) {
            s.lastMessage = s.reader.lastMessage + "\n";
            s.lastLocation = s.reader.lastLocation;
            requestExit(s, trees.returnCode(), !trees.nonData);
            return false;
        }
    }
    if (!s.treesRead) {
        consoleWrite(s, creatingPectinateText);
        (void)makePectinate(s.model.tree);
    }

    // Each pass once: the bounds unless the data file's commands needed
    // them already, the optimisation unless the tree stored from the file is
    // the one shown under the same codes, the rows once the screen's row
    // height is known.
    if (s.model.boundsStale) refreshBounds(s.model, s.matrix);
    Scene scene = sceneOf(s);
    layoutTreeIfStale(s.model, s.matrix, s.settings.balance != 0);
    s.display.currentNode = s.model.tree.root;
    if (!openScreen(s)) {
        requestExit(s, noScreenReturnCode);
        return false;
    }
    s.graphics.roomWidth = s.input.devices.roomWidth;
    s.graphics.roomHeight = s.input.devices.roomHeight;
    initScreen(s.display, s.graphics, scene);  // places the rows when a command placed them
    if (!s.display.layout.computed) {
        const std::vector<int> counts = branchChangeCounts(s.model, s.matrix);
        resetLayout(s.display.layout, s.model.tree, s.matrix, s.display.geometry.rowHeight,
                    s.display.view.rowOffset, &counts);
    }
    if (!s.startNotice.empty())
        holdMessage(s, s.startNotice);
    else if (!s.terminalNotice.empty())
        holdMessage(s, s.terminalNotice);
    s.running = true;
    s.reader.running = true;
    if (s.joystickCalibrationPending && s.settings.joy != 0) {
        s.joystickCalibrationPending = false;
        (void)calibrateJoystick(s);
        if (s.ending.requested) return false;
    }
    return true;
}

void followScreenRoom(Session& s) {
    platform::InputDevices& devices = s.input.devices;
    if (!devices.roomChanged) return;
    devices.roomChanged = false;
    s.graphics.roomWidth = devices.roomWidth;
    s.graphics.roomHeight = devices.roomHeight;
    // Only the mode of the window's own size follows it; the others are
    // scaled to the new size by the presenter.
    if (s.display.geometry.mode != platform::VideoMode::window || !s.display.screenReady) return;
    const platform::VideoConfig wanted =
        platform::windowVideoConfig(devices.roomWidth, devices.roomHeight);
    if (wanted.pixelWidth == s.graphics.config.pixelWidth &&
        wanted.pixelHeight == s.graphics.config.pixelHeight)
        return;
    Scene scene = sceneOf(s);
    initScreen(s.display, s.graphics, scene);
}

void mainLoop(Session& s) {
    // One key (or pointer press, or typed line) is one step of the edit
    // history. What one key left is what the next one starts from (a redraw
    // changes neither the shape nor the codes), so each key takes one
    // snapshot, not two.
    EditSnapshot before = takeSnapshot(s.model, s.matrix);
    while (!s.ending.requested) {
        followScreenRoom(s);
        Scene scene = sceneOf(s);
        redrawScreen(s.display, s.graphics, scene);
        ++s.history.depth;
        s.history.moved = false;
        const int result = waitKey(s);
        --s.history.depth;
        EditSnapshot after = takeSnapshot(s.model, s.matrix);
        if (!s.history.moved) recordStep(s.history, std::move(before), after);
        before = std::move(after);
        if (result != 0) break;
    }
    requestExit(s, 0);
}

std::string_view typedCommandOf(std::string_view line) {
    // SS and DOS hand their text to another program, whose own syntax the
    // ";" may belong to.
    static constexpr core::TableKey passedOn[] = {
        {"SS",  2},
        {"DOS", 3}
    };
    return core::typedCommand(line, passedOn);
}

int runTypedLine(Session& s, std::string_view line) {
    line = typedCommandOf(line);
    const std::size_t end = core::keyEnd(line);
    // PFILE is compared in full, so the whole line as its key would never
    // match one with a file name: typed, its first word is the key.
    core::PreparedCommand first;
    if (core::prepareCommand(line.substr(0, end), "", first) &&
        core::keyMatches(first.key, "PFILE", 6))
        return dispatchCommand(s, first.key, line.substr(end));
    return dispatchCommand(s, line, line.substr(end));
}

void runBatch(Session& s) {
    std::FILE* in = std::fopen(s.options.batchFile.c_str(), "r");
    if (in == nullptr) {
        std::fprintf(s.err, "arbrix: cannot open the batch file %s\n", s.options.batchFile.c_str());
        requestExit(s, core::code(core::Error::fileNotFound));
        return;
    }
    // A line with a ";" is written like a settings file (several commands to
    // a line, each ended by ";", a "{" line naming characters); a line without
    // one is taken as if typed after F10. Either way a user's command file
    // means what it says, and «LIST syn.txt;» never names a file "syn.txt;".
    std::string line;
    while (!s.ending.requested && platform::consoleReadLine(in, line)) {
        const bool failedBefore = s.batchFailure != 0;
        s.batchLineShown.clear();
        s.batchLineBellShown.clear();
        int result = 0;
        if (line.find(';') == std::string::npos) {
            result = runTypedLine(s, line);
        } else {
            const core::CommandHooks hooks = commandHooks(s);
            if (!line.empty() && line.front() == '{')
                hooks.cnamesEntry(line);
            else
                result = core::parseCommandLine(line, hooks);
        }
        if (!failedBefore && s.batchFailure != 0)
            s.batchFailureMessage =
                s.batchLineBellShown.empty() ? s.batchLineShown : s.batchLineBellShown;
        if (result == -1) break;
    }
    std::fclose(in);
    const bool leftByCommand = s.ending.requested;
    requestExit(s, 0);
    // A run that ends by QUIT still says that an earlier line went wrong; one
    // that ran to its last line says what the line that went wrong said.
    if (s.ending.code == 0 && s.batchFailure != 0) {
        s.ending.code = s.batchFailure;
        if (!leftByCommand && !s.batchFailureMessage.empty()) s.lastMessage = s.batchFailureMessage;
    }
}

int runProgram(Session& s, int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string error;
    if (!parseOptions(args, s.options, error)) {
        std::fprintf(s.err, "arbrix: %s\n%s", error.c_str(), usageText().c_str());
        return usageReturnCode;
    }
    if (s.options.help) {
        std::fputs(usageText().c_str(), s.out);
        return 0;
    }
    if (s.options.version) {
        std::fprintf(s.out, "arbrix %s\n", programVersion);
        return 0;
    }
    s.workers.setOptions({s.options.threads});
    if (!s.options.transcriptFile.empty()) {
        s.transcript = std::fopen(s.options.transcriptFile.c_str(), "a");
        if (s.transcript == nullptr) {
            std::fprintf(s.err, "arbrix: cannot open the transcript %s: %s\n",
                         s.options.transcriptFile.c_str(), std::strerror(errno));
            return usageReturnCode;
        }
        s.graphics.textWritten = [&s](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), s.transcript);
            std::fflush(s.transcript);
        };
    }
    if (!s.options.keysFile.empty()) {
        platform::KeyScript script;
        if (!platform::loadKeyScript(s.options.keysFile, script, error)) {
            std::fprintf(s.err, "arbrix: key script %s: %s\n", s.options.keysFile.c_str(),
                         error.c_str());
            return usageReturnCode;
        }
        s.script = std::make_unique<platform::ScriptSource>(
            std::move(script),
            [&s](const std::string& path) { return platform::writeScreenshot(s.graphics, path); });
    }
    // Counts read from a file are checked against the limits and the large
    // tables turn a failed allocation into error 10 where they are made;
    // whatever else finds the memory used up (a limit set by ulimit -v, a
    // table grown while running) ends the run the same way, through the
    // exit routine, never with a crash.
    const core::Error memory = core::runWithinMemory([&s] {
        if (startProgram(s)) {
            if (s.options.batchFile.empty())
                mainLoop(s);
            else
                runBatch(s);
        }
    });
    if (memory != core::Error::none) {
        s.lastMessage = std::string(core::errorText(memory, core::Flavour::tree));
        s.ending = Ending{true, core::code(memory), true};
    }
    return exitProgram(s);
}

}  // namespace arbrix
