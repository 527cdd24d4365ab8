#include "arbrix/session/session.h"

#include "arbrix/session/key_handlers.h"
#include "arbrix/session/pointer_actions.h"

#include "platform/graphics/sdl_screen.h"
#include "platform/system/console.h"
#include "platform/terminal/terminal_screen.h"

namespace arbrix {

Session::Session() {
    model.optimise.workers = &workers;
}

Session::~Session() {
    if (transcript != nullptr) std::fclose(transcript);
}

Scene sceneOf(Session& s) {
    Scene scene{s.matrix, s.model, s.settings, nullptr, {}, {}};
    if (s.input.devices.mouse.installed) scene.mouse = &s.input.devices.mouse;
    if (s.running) {
        // Both hooks hold the session by reference, so a scene must not outlive it; while starting
        // they stay empty.
        scene.annotate = [&s](platform::Graphics&) { annotateScreen(s); };
        scene.drawCommandLine = [&s](platform::Graphics&) { drawModeLine(s); };
    }
    return scene;
}

void consoleWrite(Session& s, std::string_view text) {
    const bool screenUp = s.display.screenReady && s.options.batchFile.empty() && !s.inTextMode;
    if (!screenUp) platform::consoleWrite(s.out, text);
    if (s.transcript != nullptr) {
        std::fwrite(text.data(), 1, text.size(), s.transcript);
        std::fflush(s.transcript);
    }
}

void requestExit(Session& s, int code, bool farewell) {
    if (s.ending.requested) return;
    s.ending.requested = true;
    s.ending.code = code;
    s.ending.farewell = farewell;
}

void endForLostInput(Session& s) {
    requestExit(s, s.input.devices.closeRequested ? 0 : platform::exhaustedInputReturnCode);
}

int exitProgram(Session& s) {
    if (!s.ending.requested) requestExit(s, 0);
    // The screen goes back to the text mode the program started in.
    platform::restoreTextMode(s.graphics);
    s.input.source = nullptr;
    s.source.reset();
    s.window.reset();
    s.terminal.reset();  // the terminal as it was before the farewell is written on it
    s.display.screenReady = false;
    if (s.ending.farewell) {
        char text[512];
        std::snprintf(text, sizeof text, "\nARBRIX VERSION %s ENDED GRACEFULLY\n", programVersion);
        consoleWrite(s, text);
        std::snprintf(text, sizeof text, "\n%.400s : RETURN CODE: %d\n", s.lastMessage.c_str(),
                      s.ending.code);
        consoleWrite(s, text);
        // Where a reading error happened, on the line after its message.
        if (!s.lastLocation.empty()) consoleWrite(s, s.lastLocation + "\n");
        consoleWrite(s, "WE NOW RETURN CONTROL OF YOUR TELEVISION TO YOU\n");
    }
    if (!s.terminalNotice.empty()) std::fprintf(s.err, "arbrix: %s\n", s.terminalNotice.c_str());
    std::fflush(s.out);
    std::fflush(s.err);
    return s.ending.code;
}

void showSessionMessage(Session& s, std::string_view text) {
    ++s.messagesShown;
    // Before the screen is up, and in a batch run, messages are console lines.
    if (!s.display.screenReady || !s.options.batchFile.empty()) {
        if (s.running) s.batchLineShown = text;
        consoleWrite(s, text);
        consoleWrite(s, "\n");
        return;
    }
    showMessage(s.display, s.graphics, text, s.settings.ccom);
    // The command line's prompt repeats the last message, so that a redraw
    // after the command does not wipe what it said.
    if (s.running) s.lastMessage = text;
}

void holdMessage(Session& s, std::string_view text) {
    showSessionMessage(s, text);
    // A console line is not overwritten by a redraw, so nothing is held there.
    if (s.display.screenReady && s.options.batchFile.empty()) s.heldMessage = text;
}

void ringBell(Session& s) {
    ++s.messagesShown;
    if (s.batchLineBellShown.empty()) s.batchLineBellShown = s.batchLineShown;
    noteBatchFailure(s, batchFailedCode);
    std::fputc('\a', s.out);
    std::fflush(s.out);
}

void noteBatchFailure(Session& s, int code) {
    // Failures during start-up are not counted, as running is still clear then.
    if (s.running && !s.options.batchFile.empty() && s.batchFailure == 0) s.batchFailure = code;
}

std::optional<std::string> promptLine(Session& s, std::string_view prompt) {
    showMessage(s.display, s.graphics, prompt, s.settings.ccom);
    auto line = readPromptLine(s.display, s.graphics, s.input, s.settings.ctext);
    if (!line) endForLostInput(s);
    return line;
}

}  // namespace arbrix
