// tamsel-engine: the program's engine behind the UCI protocol, so it can be
// checked against other xiangqi engines and used by other programs.
#include <iostream>
#include <string>

#include "ucisession.h"

int main() {
    std::ios::sync_with_stdio(false);
    tamsel::UciSession session(std::cout);
    for (std::string line; std::getline(std::cin, line);)
        if (!session.handle(line)) break;
    return 0;
}
