/*
 * Finds out how a terminal can show pictures by writing it queries and reading the replies through
 * the same decoder that takes typed keys. probeTerminal sends a first round for the version, sizes
 * and device attributes, then, if the choice still depends on it, a second round for kitty
 * graphics or for the terminal outside tmux. awaitAnswers ends a round by counting
 * device-attribute replies, calling readInto until the count is reached or time runs out. The
 * results and the user's choice together settle the form, the tmux wrapping and the notice.
 */
#include "platform/terminal/terminal_probe.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/terminal/image_protocols.h"

namespace platform {
namespace {

constexpr const char* versionQuery = "\x1b[>0q";
constexpr const char* pixelSizeQuery = "\x1b[14t";
constexpr const char* cellSizeQuery = "\x1b[16t";
// Goes last in each round: its answer is the sign that the terminal has dealt with the queries
// before it.
constexpr const char* attributesQuery = "\x1b[c";

// Waits until `answers` device-attribute answers have come (every terminal
// answers that query, and answers in order, so it closes each round) or
// the time is up.
void awaitAnswers(int inFd, TerminalInputDecoder& decoder, int answers, int timeoutMilliseconds) {
    // The deadline is fixed once, so keys typed during the wait wake the loop without prolonging
    // it.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    // answers is a running total, not a number for this round: callers pass the count before
    // asking plus one.
    while (decoder.answers.deviceAttributeAnswers < answers) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        if (!readInto(inFd, decoder, static_cast<int>(left))) break;
    }
}

}  // namespace

// The match is exact and case-sensitive; on failure choice keeps its value.
bool parseGraphicsChoice(std::string_view value, GraphicsChoice& choice) {
    struct Name {
        std::string_view name;
        GraphicsChoice choice;
    };
    constexpr Name names[] = {
        {"auto",  GraphicsChoice::automatic},
        {"sixel", GraphicsChoice::sixel    },
        {"kitty", GraphicsChoice::kitty    },
        {"text",  GraphicsChoice::text     },
        {"none",  GraphicsChoice::none     },
    };
    for (const Name& n : names) {
        if (n.name == value) {
            choice = n.choice;
            return true;
        }
    }
    return false;
}

const char* formName(TerminalForm form) {
    switch (form) {
        case TerminalForm::sixel:
            return "sixel";
        case TerminalForm::kitty:
            return "kitty";
        case TerminalForm::text:
            break;
    }
    return "text";
}

// "Esc [ c" becomes "Esc P tmux; Esc Esc [ c Esc \". The doubling keeps an Esc inside the sequence
// from ending the wrapper early.
std::string tmuxPassthrough(std::string_view sequence) {
    std::string out = "\x1bPtmux;";
    for (char c : sequence) {
        if (c == '\x1b') out += '\x1b';
        out += c;
    }
    out += "\x1b\\";
    return out;
}

// write may take part of the bytes, so the rest is offered again. When a non-blocking descriptor
// is full, poll waits up to 100 ms before the next try instead of spinning.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                (void)::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// True means the terminal is still there, not that anything came: a timeout and an interrupted
// call also return true, and the caller looks at the decoder to see what changed.
bool readInto(int fd, TerminalInputDecoder& decoder, int timeoutMilliseconds) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMilliseconds);
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    // Readable data is taken before a hang-up counts, so the last bytes sent before closing still
    // get decoded.
    if ((p.revents & POLLIN) == 0) return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    decoder.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    decoder.decode();
    return true;
}

TerminalSetup probeTerminal(int inFd, int outFd, TerminalInputDecoder& decoder,
                            GraphicsChoice choice, int timeoutMilliseconds) {
    TerminalSetup setup;
    TerminalAnswers& a = decoder.answers;
    // The decoder may hold answers from earlier, so new ones are judged against this count.
    const int before = a.deviceAttributeAnswers;
    // The kitty query is an APC string, which tmux takes for a window title:
    // it is asked only once the terminal has said it is not tmux.
    const std::string questions =
        std::string(versionQuery) + pixelSizeQuery + cellSizeQuery + attributesQuery;
    if (!writeAll(outFd, questions)) return setup;
    const auto asked = std::chrono::steady_clock::now();
    awaitAnswers(inFd, decoder, before + 1, timeoutMilliseconds);
    setup.answered = a.deviceAttributeAnswers > before;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - asked)
                          .count();
    // An answer after 20 ms gives 80, raised to 150; after 200 ms gives 800; after 1000 ms gives
    // 4000, cut to timeoutMilliseconds. That limit must be at least 150, because clamp needs its
    // bounds in order.
    const int laterTimeout =
        static_cast<int>(std::clamp<long long>(4 * took, 150, timeoutMilliseconds));
    setup.insideTmux = a.insideTmux();
    bool sixel = a.sixel();
    // Noted now, because sixel is overwritten below with what the terminal outside tmux says.
    const bool tmuxDrawsSixel = setup.insideTmux && sixel;
    const bool wantKitty =
        choice == GraphicsChoice::kitty || (choice == GraphicsChoice::automatic && !sixel);
    if (setup.answered && !setup.insideTmux && wantKitty) {
        const int round = a.deviceAttributeAnswers;
        if (writeAll(outFd, std::string(kittyQuery) + attributesQuery))
            awaitAnswers(inFd, decoder, round + 1, laterTimeout);
    }
    bool kitty = a.kittyAnswered;
    if (setup.insideTmux && !sixel && choice != GraphicsChoice::text) {
        // tmux does not draw images itself: the terminal outside is asked
        // through the passthrough, which carries its answers back only when
        // the user has allowed it.
        a.kittyAnswered = false;
        const int round = a.deviceAttributeAnswers;
        if (writeAll(outFd, tmuxPassthrough(kittyQuery) + tmuxPassthrough(cellSizeQuery) +
                                tmuxPassthrough(attributesQuery))) {
            awaitAnswers(inFd, decoder, round + 1, laterTimeout);
            // Either kind of answer shows that the passthrough works. The attributes in the
            // decoder now describe the outer terminal, so sixel and kitty are read again.
            if (a.deviceAttributeAnswers > round || a.kittyAnswered) {
                setup.throughTmux = true;
                sixel = a.sixel();
                kitty = a.kittyAnswered;
            }
        }
        if (!setup.throughTmux)
            setup.notice =
                "INSIDE TMUX THE TREE IS TEXT: FOR PIXELS, tmux set -g allow-passthrough on";
    }
    setup.pixelWidth = a.pixelWidth;
    setup.pixelHeight = a.pixelHeight;
    // A cell size counts only with both sides known; otherwise both stay 0.
    if (a.cellWidth > 0 && a.cellHeight > 0) {
        setup.cellWidth = a.cellWidth;
        setup.cellHeight = a.cellHeight;
    }
    // A forced form holds even when the terminal did not confirm it. The automatic choice prefers
    // sixel, then kitty, then text.
    switch (choice) {
        case GraphicsChoice::sixel:
            setup.form = TerminalForm::sixel;
            break;
        case GraphicsChoice::kitty:
            setup.form = TerminalForm::kitty;
            break;
        case GraphicsChoice::text:
        case GraphicsChoice::none:
            setup.form = TerminalForm::text;
            break;
        case GraphicsChoice::automatic:
            setup.form = sixel   ? TerminalForm::sixel
                         : kitty ? TerminalForm::kitty
                                 : TerminalForm::text;
            break;
    }
    if (setup.form != TerminalForm::text) setup.notice.clear();
    // In tmux a forced image form goes through the passthrough unless tmux
    // draws sixels itself.
    if (setup.insideTmux && setup.form != TerminalForm::text)
        setup.throughTmux = !(setup.form == TerminalForm::sixel && tmuxDrawsSixel);
    return setup;
}

}  // namespace platform
