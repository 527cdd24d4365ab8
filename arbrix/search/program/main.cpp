/*
 * Runs the commands given on the command line, joined by blanks into one text, then each line
 * typed at the prompt until quit or end of input, and exits with 1 if any command failed.
 */
#include <iostream>
#include <string>

#include "arbrix/search/program/search_program.h"

int main(int argc, char** argv) {
    arbrix::search::SearchProgram p;
    std::string argument;
    for (int i = 1; i < argc; ++i) argument += (i > 1 ? " " : "") + std::string(argv[i]);
    std::fputs("ARBRIX-SEARCH: PARSIMONY TREE SEARCH (TYPE help FOR THE COMMANDS)\n", stdout);
    if (!argument.empty()) arbrix::search::runProgramArgument(p, argument);
    std::string line;
    while (!p.leave) {
        std::fputs("arbrix-search> ", stdout);
        std::fflush(stdout);
        if (!std::getline(std::cin, line)) break;
        arbrix::search::runProgramText(p, line);
    }
    return p.failures > 0 ? 1 : 0;
}
