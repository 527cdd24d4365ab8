#include "nuxa/session/session_io.h"

#include <sys/wait.h>
#include <unistd.h>

namespace nuxa {

namespace {

int readKey(Session& s) {
    const int key = platform::readKeyByte(s.input);
    if (key == platform::noKey) leave_program(s, platform::exhaustedInputReturnCode);
    return key;
}

}  // namespace

void console_write(Session& s, std::string_view text) {
    s.transcript += text;
}

void post_status(Session& s, std::string_view message, int beeps) {
    s.transcript += message;
    s.transcript += '\n';
    sound_beep(s, beeps);
}

void sound_beep(Session&, int) {}

void wait_for_enter(Session& s) {
    while (!s.ending) {
        const int key = readKey(s);
        if (key == 13) return;
        if (key == 0) (void)readKey(s);
    }
}

int ask_key(Session& s, int, int, std::string_view message) {
    s.transcript += message;
    s.transcript += '\n';
    const int key = readKey(s);
    if (key == 0) (void)readKey(s);
    return key;
}

std::optional<std::string> ask_line(Session& s, int, int, std::string_view message) {
    s.transcript += message;
    s.transcript += '\n';
    std::string answer;
    while (!s.ending) {
        const int key = readKey(s);
        if (key == 27 || key < 0) return std::nullopt;
        if (key == 13) return answer;
        if (key == 0) {
            (void)readKey(s);
            continue;
        }
        if (key == 8) {
            if (!answer.empty()) answer.pop_back();
        } else if (key > 30) {
            answer += static_cast<char>(key);
        }
    }
    return std::nullopt;
}

bool ask_field(Session& s, int row, int column, std::string& buffer, std::string_view label) {
    const auto answer = ask_line(s, row, column, label);
    if (!answer) return false;
    buffer = *answer;
    return true;
}

int run_shell(Session&, const std::string& commandLine) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace nuxa
