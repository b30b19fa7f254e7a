#include "gamefilecommands.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "records/gamefile.h"
#include "rules/boardtransform.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel::library {

int readCommand(const std::string& path, std::ostream& out, std::ostream& error) {
    const std::optional<std::string> text = readGameFileText(path);
    if (!text) {
        error << kGameFileError << "打不开文件\n";
        return 1;
    }
    const GameFileCheck check = checkGameFile(*text);
    const std::optional<GameFileContent>& content = check.content;
    if (!content) {
        error << check.refusal() << "\n";
        return 1;
    }
    EngineBoard board = content->board;
    transformBoard(board, content->transform);
    Colour side = kRed;
    if (!content->moves.empty()) side = board.colours[content->moves.front().from];
    out << "position fen " << toFen(board, side);
    if (!content->moves.empty()) {
        out << " moves";
        for (const StoredMove& move : content->moves)
            out << ' ' << coordinateMove(move.from, move.to);
    }
    out << "\n";
    return 0;
}

int writeCommand(const std::string& path, std::istream& in, std::ostream& error) {
    std::string line;
    std::getline(in, line);
    std::istringstream words(line);
    std::string word;
    std::vector<std::string> fen;
    words >> word;
    if (word != "position") {
        error << "错误：应当是一行“position fen ... moves ...”\n";
        return 2;
    }
    words >> word;
    if (word == "fen") {
        while (words >> word && word != "moves") fen.push_back(word);
    } else if (word == "startpos") {
        fen.push_back(std::string(kInitialFen));
        words >> word;
    } else {
        error << "错误：position 后面应当是 fen 或 startpos\n";
        return 2;
    }
    std::string fenText;
    for (const std::string& part : fen) fenText += (fenText.empty() ? "" : " ") + part;
    EngineBoard board;
    Colour side = kRed;
    if (!parseFen(fenText, board, side)) {
        error << "错误：“" << fenText << "”不是正确的 FEN\n";
        return 2;
    }
    const std::string start = boardString(board);
    GameHistory history;
    if (word == "moves") {
        while (words >> word) {
            Square from, to;
            if (!parseCoordinateMove(word, from, to) ||
                !isLegalMove(board, history, from, to, side, kIdentity)) {
                error << "错误：“" << word << "”不是这里的合法着法\n";
                return 2;
            }
            if (history.full()) {
                error << "错误：着法多于一局棋所能容纳的\n";
                return 2;
            }
            playMove(board, history, from, to);
            side = opponent(side);
        }
    }
    const std::string bytes = gameFileText(start, history, true);
    if (static_cast<std::size_t>(history.count) > kMaxGameFileMoves) {
        error << "错误：共 " << history.count << " 步，棋谱文件最多 " << kMaxGameFileMoves
              << " 步（程序能接着下的全部着法）\n";
        return 2;
    }
    if (!writeGameFile(path, bytes)) {
        error << "打不开文件！\n";
        return 1;
    }
    return 0;
}

}  // namespace tamsel::library
