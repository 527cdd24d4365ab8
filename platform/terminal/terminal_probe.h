#pragma once
// Which form the graphics screen takes in a terminal, found by asking the
// terminal itself (over ssh only TERM and the locale arrive, so the
// environment cannot tell): its device attributes (4 = sixel), the kitty
// graphics query, its version (tmux names itself there) and its size in
// pixels, each answered within a short time or taken as not there.

#include <string>
#include <string_view>

#include "platform/terminal/terminal_input.h"

namespace platform {

// The --graphics option.
enum class GraphicsChoice { automatic, sixel, kitty, text, none };
// "auto", "sixel", "kitty", "text", "none"; false for anything else.
[[nodiscard]] bool parseGraphicsChoice(std::string_view value, GraphicsChoice& choice);

enum class TerminalForm { text, sixel, kitty };
const char* formName(TerminalForm form);

struct TerminalSetup {
    TerminalForm form = TerminalForm::text;
    bool throughTmux = false;  // images wrapped in tmux's passthrough
    bool insideTmux = false;
    bool answered = false;                // the terminal answered at all
    int cellWidth = 0, cellHeight = 0;    // pixels of one cell; 0 when not told
    int pixelWidth = 0, pixelHeight = 0;  // of the text area; 0 when not told
    std::string notice;                   // one line for the user (how to get pixels in tmux)
};

// How long the terminal has to answer the first round of questions, which
// every terminal answers (a slow ssh link takes a good part of it). The
// rounds after it, which a terminal may leave unanswered, wait a few times
// as long as the first answer took.
constexpr int answerMilliseconds = 1500;

// Asks the terminal on `outFd` and reads its answers from `inFd` (both in
// raw mode already). Keys typed meanwhile stay in `decoder.events`.
TerminalSetup probeTerminal(int inFd, int outFd, TerminalInputDecoder& decoder,
                            GraphicsChoice choice, int timeoutMilliseconds = answerMilliseconds);

// One sequence wrapped for tmux's passthrough: every Esc doubled inside
// "Esc P tmux; ... Esc \".
std::string tmuxPassthrough(std::string_view sequence);

// Writes all of `bytes`; false when the terminal is gone.
bool writeAll(int fd, std::string_view bytes);

// Reads what the terminal sent within `timeoutMilliseconds` into the
// decoder; false when it hung up.
bool readInto(int fd, TerminalInputDecoder& decoder, int timeoutMilliseconds);

}  // namespace platform
