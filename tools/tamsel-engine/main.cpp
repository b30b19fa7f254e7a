// tamsel-engine: the program's engine behind the UCI protocol, so it can be
// checked against other xiangqi engines and used by other programs.
#include <iostream>
#include <string>

#include "platform/version.h"
#include "uci/server/ucisession.h"

namespace {

constexpr const char* kUsage =
    "Usage: tamsel-engine [--help | --version]\n"
    "\n"
    "The Tamsel xiangqi engine. It reads UCI commands on standard input and\n"
    "answers on standard output. Positions are standard xiangqi FEN, red in upper\n"
    "case at the bottom; moves are a file letter a-i and a rank digit 0-9 counted\n"
    "from red's side, such as h2e2.\n"
    "\n"
    "  uci, isready, ucinewgame, quit\n"
    "  position startpos|fen FEN [moves M...]\n"
    "  go [depth D | movetime MS | nodes N | wtime/btime/winc/binc/movestogo ...\n"
    "     | infinite | ponder | perft D], stop, ponderhit\n"
    "  setoption name Level|EvalStyle|Hash|OwnBook|BookFile value V\n"
    "  d (the board), book (the opening book's moves), bench\n"
    "\n"
    "The opening book is openbook.dat in the program's data folder.\n"
    "See tamsel-engine(6).\n";

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = tamsel::answerStandardOptions(argc, argv, "tamsel-engine", kUsage))
        return *status;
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
