/*
 * Hands the command-line arguments to run_program and returns its exit code.
 */
#include "nuxa/session/program.h"

int main(int argc, char** argv) {
    nuxa::Session session;
    return nuxa::run_program(session, std::vector<std::string>(argv, argv + argc));
}
