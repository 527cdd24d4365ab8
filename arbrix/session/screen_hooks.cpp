#include "arbrix/session/screen_hooks.h"

#include "platform/terminal/terminal_screen.h"

#include "arbrix/display/layout.h"
#include "arbrix/reports/report_text.h"
#include "platform/input/key_codes.h"
#include "platform/system/console.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace arbrix {

namespace {

bool batchRun(const Session& s) {
    return !s.options.batchFile.empty();
}

// A wait on the console for Enter reads a line only from a person at a
// terminal: in a batch run, or with standard input a pipe or a file, the
// lines there are answers to questions and a wait must not eat one.
bool consoleWaits(const Session& s) {
    return !batchRun(s) && ::isatty(::fileno(s.in)) == 1;
}

std::string consoleLine(Session& s) {
    std::string line;
    if (!platform::consoleReadLine(s.in, line)) line.clear();
    // An answer from a pipe or a file is not echoed by a terminal: it is
    // written after its question, so that the output reads as the dialogue
    // it was, one question and answer to a line.
    if (::isatty(::fileno(s.in)) != 1) consoleWrite(s, line + "\n");
    return line;
}

// Waits for Enter, or for any key: a key on the screen, a line of standard
// input before it is up or in a batch run. Input that runs out ends the
// program.
void waitForKey(Session& s, bool anyKey) {
    if (batchRun(s) || !s.display.screenReady) {
        if (consoleWaits(s)) (void)consoleLine(s);
        return;
    }
    for (;;) {
        const int key = readKey(s.input);
        if (key == platform::noKey) {
            endForLostInput(s);
            return;
        }
        if (anyKey || key == platform::keyEnter) return;
    }
}

}  // namespace

bool screenShown(const Session& s) {
    return s.display.screenReady && !batchRun(s);
}

ReportIo reportIo(Session& s) {
    ReportIo io;
    // Before the screen is up (commands of the settings files) and in a
    // batch run, reports are console text and answers are lines of input.
    auto onConsole = [&s] { return batchRun(s) || !s.display.screenReady; };
    io.print = [&s, onConsole](std::string_view text) {
        if (onConsole())
            consoleWrite(s, text);
        else
            writeText(s.display, s.graphics, text);
    };
    io.readLine = [&s, onConsole]() -> std::string {
        if (onConsole()) return consoleLine(s);
        auto line = readPromptLine(s.display, s.graphics, s.input, s.settings.ctext);
        if (!line) {
            endForLostInput(s);
            return {};
        }
        return *line;
    };
    io.readKey = [&s, onConsole]() -> int {
        if (onConsole()) {
            const std::string line = consoleLine(s);
            return line.empty() ? platform::keyEnter : static_cast<unsigned char>(line.front());
        }
        const int key = readKey(s.input);
        if (key == platform::noKey) {
            endForLostInput(s);
            return platform::keyEnter;
        }
        return key;
    };
    io.pause = [&s](bool anyKey) { waitForKey(s, anyKey); };
    io.showMessage = [&s](std::string_view text) { showSessionMessage(s, text); };
    io.bell = [&s] { ringBell(s); };
    io.clearText = [&s, onConsole] {
        if (onConsole()) return;
        const ScreenGeometry& geo = s.display.geometry;
        platform::showTextCursor(s.graphics, false);
        platform::setTextWindow(s.graphics, 1, 1, geo.textRows, geo.textColumns);
        platform::clearTextWindow(s.graphics);
        platform::setTextPosition(s.graphics, 1, 1);
    };
    io.textColour = [&s](int colour) { platform::setTextColour(s.graphics, colour); };
    io.arrangeChildren = [&s](Tree& t) {
        if (s.settings.balance != 0) balanceChildLists(t);
    };
    io.screenUp = [&s] { return s.display.screenReady || batchRun(s); };
    return io;
}

void withReports(Session& s,
                 const std::function<void(const ReportContext& rc, const ReportIo& io)>& run) {
    const std::string date = startDateText(s.startTime.year, s.startTime.month, s.startTime.day);
    const ReportContext rc{s.matrix,       s.model, s.settings,    s.display.currentCharacter,
                           s.dataFileName, date,    s.reader.tail, s.reader.editedNameLines};
    const ReportIo io = reportIo(s);
    run(rc, io);
    s.display.fullRedraw = true;
}

double runWatched(Session& s, const std::function<void(const std::atomic<bool>& stop)>& job,
                  const std::function<std::string(double seconds, bool stopping)>& progress) {
    std::atomic<bool> stop{false};
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    if (!screenShown(s)) {
        job(stop);
        return elapsed();
    }
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread worker([&] {
        job(stop);
        std::lock_guard<std::mutex> hold(lock);
        done = true;
        finished.notify_all();
    });
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock);
            if (finished.wait_for(hold, std::chrono::milliseconds(100), [&] { return done; }))
                break;
        }
        showSessionMessage(s, progress(elapsed(), stop));
        // A look at the keyboard also puts the picture in the window.
        while (!stop && platform::keyWaiting(s.input)) {
            if (platform::readKeyByte(s.input) != platform::keyEsc) continue;
            stop = true;
            showSessionMessage(s, progress(elapsed(), true));
        }
    }
    worker.join();
    return elapsed();
}

void waitForEnter(Session& s) {
    waitForKey(s, false);
}

void outsideTextMode(Session& s, const std::function<void()>& run) {
    const bool screen = s.display.screenReady && !batchRun(s);
    if (screen) platform::restoreTextMode(s.graphics);
    if (screen && s.terminal) s.terminal->suspend();
    s.inTextMode = screen;
    run();
    s.inTextMode = false;
    if (screen && s.terminal) s.terminal->resume();
    if (!screen) return;
    Scene scene = sceneOf(s);
    initScreen(s.display, s.graphics, scene);
    s.display.fullRedraw = true;
}

}  // namespace arbrix
