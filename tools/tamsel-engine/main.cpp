// tamsel-engine: the program's engine behind the UCI protocol, so it can be
// checked against other xiangqi engines and used by other programs.
#include <iostream>
#include <string>

#include "ucisession.h"

int main() {
    std::ios::sync_with_stdio(false);
    // Reading must not flush the output: the search thread writes it under
    // the session's lock, and a flush from here would race with that.
    std::cin.tie(nullptr);
    tamsel::UciSession session(std::cout);
    for (std::string line; std::getline(std::cin, line);)
        if (!session.handle(line)) return 0;
    // The other program has gone: a search ends at once, a count is finished.
    session.endOfInput();
    return 0;
}
