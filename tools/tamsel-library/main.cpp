// tamsel-library: the program's record data from the command line.
//
//   tamsel-library read FILE.cnc    prints the game as a UCI position line
//   tamsel-library write FILE.cnc   writes the UCI position line on standard
//                                   input as a game file
#include <cstring>
#include <iostream>

#include "gamefilecommands.h"
#include "platform/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: tamsel-library read FILE.cnc\n"
    "       tamsel-library write FILE.cnc < \"position fen FEN [moves M...]\"\n"
    "       tamsel-library --help | --version\n"
    "\n"
    "Reads and writes Tamsel game files in the terms of tamsel-engine: positions as\n"
    "standard xiangqi FEN (red in upper case at the bottom), moves as a file letter\n"
    "a-i and a rank digit 0-9 counted from red's side.\n"
    "\n"
    "  read   prints the file's game as one line: position fen ... moves ...\n"
    "  write  writes the one position line on standard input (position startpos\n"
    "         is accepted too) as a game file; every move must be legal in turn\n"
    "\n"
    "See tamsel-library(6).\n";

int usage() {
    std::cerr << "usage: tamsel-library read FILE.cnc\n"
                 "       tamsel-library write FILE.cnc < \"position fen ... moves ...\"\n"
                 "Try 'tamsel-library --help'.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = tamsel::answerHelpOrVersion(argc, argv, "tamsel-library", kUsage))
        return *status;
    if (argc != 3) return usage();
    if (std::strcmp(argv[1], "read") == 0) {
        return tamsel::library::readCommand(argv[2], std::cout, std::cerr);
    }
    if (std::strcmp(argv[1], "write") == 0) {
        return tamsel::library::writeCommand(argv[2], std::cin, std::cerr);
    }
    return usage();
}
