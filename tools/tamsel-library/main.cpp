// tamsel-library: the program's record data from the command line.
//
//   tamsel-library read FILE.cnc    prints the game as a UCI position line
//   tamsel-library write FILE.cnc   writes the UCI position line on standard
//                                   input as a game file
//   tamsel-library list | verify | export ID [--library DIR]
//                                   the shipped record library
//   tamsel-library convert IN OUT   converts between .cnc, .pgn, .ubb, .xqf
//                                   and .fen by the files' extensions
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "convertcommand.h"
#include "gamefilecommands.h"
#include "librarycommands.h"
#include "platform/datafolder.h"
#include "platform/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: tamsel-library read FILE.cnc\n"
    "       tamsel-library write FILE.cnc < \"position fen FEN [moves M...]\"\n"
    "       tamsel-library list [--library DIR]\n"
    "       tamsel-library verify [--library DIR]\n"
    "       tamsel-library export ID [--library DIR]\n"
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
    "  list   prints every record of the library: id, collection and title,\n"
    "         separated by tabs\n"
    "  verify reads every record of the library, checks each line's moves and\n"
    "         what puzzle lines end in; exits non-zero on any fault\n"
    "  export prints each line of record ID (main line, then every variation)\n"
    "         as: FEN moves M...\n"
    "  --library DIR  the library folder (default: the program's data folder)\n"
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
                 "       tamsel-library list | verify | export ID [--library DIR]\n"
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
    if (argc < 2) return usage();
    std::vector<std::string> words(argv + 1, argv + argc);
    std::string folder = (tamsel::dataFolder() / "library").string();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != "--library") continue;
        if (i + 1 >= words.size()) return usage();
        folder = words[i + 1];
        words.erase(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i) + 2);
        break;
    }
    const std::string& command = words[0];
    if (command == "list" && words.size() == 1) {
        return tamsel::library::listCommand(folder, std::cout, std::cerr);
    }
    if (command == "verify" && words.size() == 1) {
        return tamsel::library::verifyCommand(folder, std::cout, std::cerr);
    }
    if (command == "export" && words.size() == 2) {
        return tamsel::library::exportCommand(folder, words[1], std::cout, std::cerr);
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
