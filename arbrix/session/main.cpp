/*
 * Gives the arguments to runProgram and exits with its result.
 */
#include "arbrix/session/session.h"

int main(int argc, char** argv) {
    arbrix::Session session;
    return arbrix::runProgram(session, argc, argv);
}
