#pragma once
// What the reports need of the program around them, as a plain struct of
// hooks the session wires to its screen and keyboard (and tests to a string
// sink and scripted answers). A hook left empty does nothing; an empty
// readLine or readKey answers as if Enter was pressed.

#include <functional>
#include <string>
#include <string_view>

#include "arbrix/tree/tree.h"
#include "core/safe_file.h"

namespace arbrix {

struct ReportIo {
    // Text output of the graphics screen's text window: line feeds, wrapping
    // and scrolling inside the window, in the current text colour.
    std::function<void(std::string_view text)> print;
    // One line of input, ended by Enter (echoed on the message row); the
    // answer without its line end.
    std::function<std::string()> readLine;
    // Waits for one key and returns it.
    std::function<int()> readKey;
    // A screen report's wait ("HIT RETURN", a key between pages): not a
    // question, so a batch run or a run without a terminal does not wait and
    // reads nothing, leaving standard input to the questions. On the screen
    // it waits for Enter, or for any key when `anyKey`. Left empty it reads
    // like readLine or readKey.
    std::function<void(bool anyKey)> pause;
    // The message row: the text replaces what the row showed.
    std::function<void(std::string_view text)> showMessage;
    std::function<void()> bell;
    // Hides the text cursor, sets the text window to the whole screen,
    // clears it and puts the cursor at row 1, column 1.
    std::function<void()> clearText;
    // Colour number 0 to 15 of the text printed from now on.
    std::function<void(int colour)> textColour;
    // The child order the screen gives a tree recalled from the store (the
    // balance pass), applied to a kept tree before its text is written; the
    // child lists arrive in ascending order with the leaf counts made. Left
    // empty, the ascending order stays.
    std::function<void(Tree& t)> arrangeChildren;
    // True once the graphics screen is up; commands run from the settings
    // files before it skip their screen listings and waits.
    std::function<bool()> screenUp;
    // Tests inject a full disk here.
    core::SafeFileOptions fileOptions;
};

// The hooks, each safe to call when left empty.
inline void print(const ReportIo& io, std::string_view text) {
    if (io.print) io.print(text);
}
inline std::string readLine(const ReportIo& io) {
    return io.readLine ? io.readLine() : std::string();
}
inline int readKey(const ReportIo& io) {
    return io.readKey ? io.readKey() : '\r';
}
inline void pause(const ReportIo& io, bool anyKey = false) {
    if (io.pause)
        io.pause(anyKey);
    else if (anyKey)
        (void)(io.readKey ? io.readKey() : 0);
    else
        (void)(io.readLine ? io.readLine() : std::string());
}
inline void showMessage(const ReportIo& io, std::string_view text) {
    if (io.showMessage) io.showMessage(text);
}
inline void bell(const ReportIo& io) {
    if (io.bell) io.bell();
}
inline void clearText(const ReportIo& io) {
    if (io.clearText) io.clearText();
}
inline void textColour(const ReportIo& io, int colour) {
    if (io.textColour) io.textColour(colour);
}
inline bool screenUp(const ReportIo& io) {
    return io.screenUp ? io.screenUp() : true;
}

// A line answer that begins with "y" or "Y".
inline bool isYes(std::string_view answer) {
    return !answer.empty() && (answer.front() == 'y' || answer.front() == 'Y');
}

// Pages of a report's screen form wait for Enter after every 20 lines; a
// batch run reads on.
inline void pageBreak(const ReportIo& io, int& lines, bool paged) {
    constexpr int linesPerScreen = 20;
    if (!paged || ++lines < linesPerScreen) return;
    lines = 0;
    print(io, "\nHIT ENTER TO CONTINUE ");
    (void)readLine(io);
    clearText(io);
}

// "NOT" with the bell: the file for `path` was not written. Where it was
// tried and failed the message names the file and why.
inline void showNot(const ReportIo& io, const core::SafeFile& file, const std::string& path) {
    showMessage(io, core::notWrittenText(file, path));
    bell(io);
}

}  // namespace arbrix
