// tamsel-library: the program's record data from the command line.
//
//   tamsel-library read FILE.cnc    prints the game as a UCI position line
//   tamsel-library write FILE.cnc   writes the UCI position line on standard
//                                   input as a game file
#include <cstring>
#include <iostream>

#include "gamefilecommands.h"

namespace {

int usage() {
    std::cerr << "usage: tamsel-library read FILE.cnc\n"
                 "       tamsel-library write FILE.cnc < \"position fen ... moves ...\"\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    if (std::strcmp(argv[1], "read") == 0) {
        return tamsel::library::readCommand(argv[2], std::cout, std::cerr);
    }
    if (std::strcmp(argv[1], "write") == 0) {
        return tamsel::library::writeCommand(argv[2], std::cin, std::cerr);
    }
    return usage();
}
