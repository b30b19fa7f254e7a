// tamsel-library: the program's record data from the command line.
//
//   tamsel-library read FILE.cnc    prints the game as a UCI position line
//   tamsel-library write FILE.cnc   writes the UCI position line on standard
//                                   input as a game file
//   tamsel-library convert IN OUT   converts between .cnc, .pgn, .ubb, .xqf
//                                   and .fen by the files' extensions
#include <cstring>
#include <iostream>

#include "convertcommand.h"
#include "gamefilecommands.h"
#include "platform/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: tamsel-library read FILE.cnc\n"
    "       tamsel-library write FILE.cnc < \"position fen FEN [moves M...]\"\n"
    "       tamsel-library convert [--notation chinese|iccs|wxf] IN OUT\n"
    "       tamsel-library --help | --version\n"
    "\n"
    "Reads and writes Tamsel game files in the terms of tamsel-engine: positions as\n"
    "standard xiangqi FEN (red in upper case at the bottom), moves as a file letter\n"
    "a-i and a rank digit 0-9 counted from red's side.\n"
    "\n"
    "  read   prints the file's game as one line: position fen ... moves ...\n"
    "  write  writes the one position line on standard input (position startpos\n"
    "         is accepted too) as a game file; every move must be legal in turn\n"
    "  convert  converts a game between the formats named by the extensions: .cnc,\n"
    "         .pgn, .ubb (DhtmlXQ), .xqf (read only) and .fen; PGN is written in\n"
    "         Chinese move text unless --notation says iccs or wxf. What the output\n"
    "         cannot hold (variations and comments in .cnc) is left out with a\n"
    "         warning on standard error\n"
    "\n"
    "See tamsel-library(6).\n";

int usage() {
    std::cerr << "usage: tamsel-library read FILE.cnc\n"
                 "       tamsel-library write FILE.cnc < \"position fen ... moves ...\"\n"
                 "       tamsel-library convert [--notation chinese|iccs|wxf] IN OUT\n"
                 "Try 'tamsel-library --help'.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = tamsel::answerHelpOrVersion(argc, argv, "tamsel-library", kUsage))
        return *status;
    if (argc >= 2 && std::strcmp(argv[1], "convert") == 0) {
        if (argc == 4)
            return tamsel::library::convertCommand(argv[2], argv[3], "chinese", std::cerr);
        if (argc == 6 && std::strcmp(argv[2], "--notation") == 0)
            return tamsel::library::convertCommand(argv[4], argv[5], argv[3], std::cerr);
        return usage();
    }
    if (argc != 3) return usage();
    if (std::strcmp(argv[1], "read") == 0) {
        return tamsel::library::readCommand(argv[2], std::cout, std::cerr);
    }
    if (std::strcmp(argv[1], "write") == 0) {
        return tamsel::library::writeCommand(argv[2], std::cin, std::cerr);
    }
    return usage();
}
