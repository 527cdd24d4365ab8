/*
 * Stands between the session's commands and the screen's boxes, keys and status line, and runs
 * shell commands with their output on the console. The functions that wait for the user end the
 * run once the input is exhausted, so a caller looks at s.ending before it acts on an answer.
 * Questions and shell output cover the grid, so they ask for a redraw afterwards.
 */
#include "nuxa/session/session_io.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include "nuxa/screen/dialogs.h"
#include "nuxa/screen/screen_input.h"

namespace nuxa {

namespace {

constexpr int keyEnter = 13;

int read_key_or_leave(Session& s) {
    const int key = read_key(s.screen);
    if (key == noKey) leave_program(s, platform::exhaustedInputReturnCode);
    return key;
}

}  // namespace

void console_write(Session& s, std::string_view text) {
    console_write(s.screen, text);
}

void post_status(Session& s, std::string_view message, int beeps) {
    status_message(s.screen, message);
    s.statusMessage = message;
    if (beeps > 0) beep(s.screen, beeps);
}

void sound_beep(Session& s, int count) {
    beep(s.screen, count);
}

void wait_for_enter(Session& s) {
    while (!s.ending) {
        const int key = read_key_or_leave(s);
        if (key == keyEnter) return;
        // A 0 stands for an extended key and its own code follows; that code is read away here, so
        // that a 13 in it does not pass for Enter.
        if (key == 0) (void)read_key_or_leave(s);
    }
}

int ask_key(Session& s, int row, int column, std::string_view message) {
    const int key = message_box(s.screen, row, column, message);
    if (key == noKey) leave_program(s, platform::exhaustedInputReturnCode);
    request_redraw(s.view);
    return key;
}

std::optional<std::string> ask_line(Session& s, int row, int column, std::string_view message) {
    auto answer = prompt_box(s.screen, row, column, message);
    request_redraw(s.view);
    if (platform::inputExhausted(s.input)) leave_program(s, platform::exhaustedInputReturnCode);
    return answer;
}

bool ask_field(Session& s, int row, int column, std::string& buffer, std::string_view label) {
    const FieldResult result = edit_labelled(s.screen, row, column, buffer, label);
    request_redraw(s.view);
    if (platform::inputExhausted(s.input)) leave_program(s, platform::exhaustedInputReturnCode);
    // Every result but esc counts as accepted.
    return result != FieldResult::esc;
}

// The command's output is shown on the console, as the shell's output was
// on the screen, so that it stays in view while the user reads it.
int run_shell(Session& s, const std::string& commandLine) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::dup2(pipeEnds[1], 2);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    char buffer[4096];
    for (;;) {
        // The read ends only when no process holds the writing end, which is why the parent has
        // closed its own copy; with it open this would wait for ever.
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) {
            console_write(s, std::string_view(buffer, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::close(pipeEnds[0]);
    // Waited for only after the pipe is drained: a child with more output than the pipe holds
    // would otherwise block in its write and never exit.
    int status = 0;
    if (child > 0)
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    request_redraw(s.view);
    if (child < 0) return -1;
    // A child ended by a signal gives -1, as a failed pipe or fork does; 127 can mean that the
    // shell itself did not start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace nuxa
