// Printing and the soft fonts as the session runs them: the settings
// screen's print keys, the batch print command, REGFONT and DOWNLOAD.

#include <chrono>
#include <cstdio>
#include <string>

#include "arbrix/display/settings_screen.h"
#include "arbrix/print/print_output.h"
#include "arbrix/print/print_tree.h"
#include "arbrix/session/command_handlers.h"
#include "arbrix/session/key_handlers.h"
#include "arbrix/session/refusals.h"
#include "platform/input/key_codes.h"
#include "platform/system/clock.h"
#include "platform/system/printer.h"

namespace arbrix {

namespace {

bool batchRun(const Session& s) {
    return !s.options.batchFile.empty();
}

bool screenUp(const Session& s) {
    return s.display.screenReady && !batchRun(s) && !s.inTextMode;
}

// Text of the printing messages: on the graphics screen once it exists (the
// line ends and the bell are the console's, not the screen's), else the console.
void printerText(Session& s, std::string_view text) {
    if (!screenUp(s)) {
        std::string plain;
        for (const char c : text)
            if (c != '\r') plain += c;
        consoleWrite(s, plain);
        return;
    }
    std::string shown;
    for (const char c : text)
        if (c != '\r' && c != '\a') shown += c;
    writeText(s.display, s.graphics, shown);
}

void printMessage(Session& s, std::string_view text) {
    if (!screenUp(s)) {
        showSessionMessage(s, text);
        return;
    }
    showMessage(s.display, s.graphics, text, s.settings.ccom);
    // PRINTTREE typed after F10: the next prompt says how the print went
    // (PRINTER NOT READY, PRINTING FAILED), or the redraw would wipe it.
    if (s.running) s.lastMessage = text;
}

// A key waiting, and it is Esc: printing stops. Any other key typed ahead
// stays for whatever reads keys next. The window's pending events are taken
// at every check, but the source is polled (which may wait a moment and
// shows the picture) a few times a second at most, or a large print would
// spend its time there.
bool escapeWaiting(Session& s, std::chrono::steady_clock::time_point& lastPoll) {
    auto& bytes = s.input.devices.keyboard.bytes;
    if (bytes.empty() && s.input.source != nullptr) s.input.source->pump(s.input.devices);
    if (bytes.empty()) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPoll < std::chrono::milliseconds(100)) return false;
        lastPoll = now;
        if (!platform::keyWaiting(s.input)) return false;
    }
    if (bytes.empty() || bytes.front() != platform::keyEsc) return false;
    bytes.pop_front();
    return true;
}

void downloadSoftFont(Session& s, int id) {
    if (id < 0 || id > core::softFontSlots) return;
    if (id < core::softFontSlots && s.fonts.fonts[static_cast<std::size_t>(id)].fromDataFile) {
        // Counted, so that the refusal is said once and not at every print.
        ++s.fonts.fonts[static_cast<std::size_t>(id)].downloads;
        noteBatchFailure(s, batchRefusedCode);
        printMessage(s, core::refusalMessage("REGFONT"));
        ringBell(s);
        return;
    }
    platform::PrinterStream printer;
    if (!platform::openPrinter(platform::printerDeviceFromEnvironment(), printer)) return;
    char line[64];
    std::snprintf(line, sizeof line, "\nDOWNLOADING SOFTFONT # %d\n", id);
    printerText(s, line);
    (void)platform::writePrinter(printer, softFontHeader(id));
    const std::string file(core::softFontFile(s.fonts, id));
    printerText(s, "\n\ncopy /B " + file + " PRN:");
    // The file's bytes go to the printer directly: no shell sees its name.
    if (!file.empty()) (void)platform::copyFileToPrinter(file, printer);
    printerText(s, "\n\n");
    (void)platform::writePrinter(printer, softFontTrailer(id));
    (void)platform::closePrinter(printer);
    if (id < core::softFontSlots) ++s.fonts.fonts[static_cast<std::size_t>(id)].downloads;
}

SettingsScreen settingsScreenOf(Session& s);

PrintContext printContext(Session& s) {
    PrintContext pc{s.matrix, s.model, s.settings, s.fonts};
    pc.dataFileName = s.dataFileName;
    pc.date = platform::formatDate(s.startTime);
    pc.caption = s.caption;
    pc.printFile = s.printFile;
    pc.characterMode = s.display.characterMode;
    pc.showStateValues = s.display.showStateValues;
    pc.slantedBranches = s.display.slantedBranches;
    pc.currentCharacter = s.display.currentCharacter;
    pc.rowOffset = s.display.view.printRowOffset;
    pc.show = [&s](std::string_view text) { printMessage(s, text); };
    pc.bell = [&s] { ringBell(s); };
    // A finished job rings on the screen; a script has no one to hear it.
    pc.chime = [&s] {
        if (!batchRun(s)) ringBell(s);
    };
    pc.escapePressed = [&s, lastPoll = std::chrono::steady_clock::time_point{}]() mutable {
        return escapeWaiting(s, lastPoll);
    };
    pc.repaintSettings = [&s] {
        if (!screenUp(s)) return;
        SettingsScreen screen = settingsScreenOf(s);
        settingsOverview(s.display, s.graphics, s.input, screen, false);
    };
    pc.openOutput = [&s](PrintOutput& output) {
        return openPrintOutput(s.printFile, platform::printerDeviceFromEnvironment(),
                               s.settings.land != 0, output);
    };
    pc.downloadFont = [&s](int id) { downloadSoftFont(s, id); };
    return pc;
}

void printFromSession(Session& s, int basalNode) {
    if (!s.matrix.matrixRead || s.matrix.ntax <= 0) return;
    PrintContext pc = printContext(s);
    printTree(pc, basalNode);
}

SettingsScreen settingsScreenOf(Session& s) {
    SettingsScreen screen{s.settings, s.fonts};
    screen.rootNumber = s.model.tree.root;
    screen.printFile = &s.printFile;
    screen.print = [&s](int basal) { printFromSession(s, basal); };
    screen.autoScale = [&s] {
        if (s.matrix.matrixRead) autoScale(s.settings, s.matrix, s.model.tree, s.fonts);
    };
    screen.inputLost = [&s] { endForLostInput(s); };
    return screen;
}

}  // namespace

int key_settingsScreen(Session& s) {
    SettingsScreen screen = settingsScreenOf(s);
    const int balance = s.settings.balance;
    settingsOverview(s.display, s.graphics, s.input, screen, true);
    // The other display settings are read at every redraw; the balancing
    // pass belongs to the layout, which is made again for it.
    if (s.settings.balance != balance && s.matrix.matrixRead && s.matrix.ntax > 0) {
        Scene scene = sceneOf(s);
        layoutTree(s.display, scene);
        placeRows(s.display, scene);
    }
    // The tree comes back whole with whatever changed here.
    s.display.fullRedraw = true;
    platform::setTextWindow(s.graphics, 1, 1, s.display.geometry.textRows,
                            s.display.geometry.textColumns);
    platform::clearTextWindow(s.graphics);
    return s.ending.requested ? -1 : 0;
}

int cmd_SHOWCOL(Session& s, std::string_view) {
    if (!s.running) return 0;
    if (!screenUp(s)) {
        // Without the screen there are no colours to show; the names are the
        // colour numbers' order.
        std::string line;
        for (int colour = 0; colour < 16; ++colour)
            line += std::string(longColourName(colour).substr(0, 3)) + " ";
        consoleWrite(s, line + "\n");
        return 0;
    }
    showColours(s.display, s.graphics, s.input);
    return 0;
}

int cmd_REGFONT(Session& s, std::string_view value) {
    int id = -1;
    if (core::registerFont(s.fonts, value, &id) == core::Error::none) {
        if (id >= 0) s.fonts.fonts[static_cast<std::size_t>(id)].fromDataFile = fromDataFile(s);
        return 0;
    }
    if (!s.running) {
        s.lastMessage.clear();
        requestExit(s, core::code(core::Error::softFont));
        return -1;
    }
    showSessionMessage(s, "ERROR 80");
    ringBell(s);
    return 0;
}

int cmd_DOWNLOAD(Session& s, std::string_view value) {
    const std::size_t split = value.find_first_of(" ,-=");
    if (split == std::string_view::npos) return 0;
    const std::string file(value.substr(0, split));
    const int id = core::leadingInteger(value.substr(split + 1));
    platform::PrinterStream printer;
    if (!platform::openPrinter(platform::printerDeviceFromEnvironment(), printer)) {
        printerText(s, "\r\nPRINTER NOT AVAILABLE\r\n");
        noteBatchFailure(s, batchFailedCode);
        return 0;
    }
    if (screenUp(s)) {
        platform::setTextWindow(s.graphics, 1, 1, s.display.geometry.textRows,
                                s.display.geometry.textColumns);
        platform::clearTextWindow(s.graphics);
        platform::setTextPosition(s.graphics, 1, 1);
        platform::setTextColour(s.graphics, s.settings.ctext);
    }
    char line[64];
    printerText(s, "\r\nDOWNLOADING FILE\r\n");
    printerText(s, "\r\n" + file + "\r\n");
    std::snprintf(line, sizeof line, "\r\nas font %d\r\n", id);
    printerText(s, line);
    (void)platform::writePrinter(printer, softFontHeader(id));
    printerText(s, "\r\ncopy /B " + file + " PRN:\r\n");
    if (!platform::copyFileToPrinter(file, printer)) {
        printerText(s, "\r\nCANNOT READ " + file + "\r\n");
        noteBatchFailure(s, batchFailedCode);
    }
    (void)platform::writePrinter(printer, softFontTrailer(id));
    (void)platform::closePrinter(printer);
    return 0;
}

int cmd_PRINTTREE(Session& s, std::string_view value) {
    if (!s.matrix.matrixRead || s.matrix.ntax <= 0) {
        showSessionMessage(s, "NOT");
        ringBell(s);
        return 0;
    }
    // A settings-file line hands a command without a value the value 0, so 0
    // means the whole tree, as no value does.
    const int node = core::leadingInteger(value);
    printFromSession(s, node == 0 ? s.model.tree.root : node);
    return 0;
}

}  // namespace arbrix
