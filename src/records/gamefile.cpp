#include "records/gamefile.h"

#include <cstdio>
#include <fstream>

#include "records/recordtext.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"
#include "rules/positioncheck.h"

namespace tamsel {

std::string gameFileText(std::string_view boardString, const GameHistory& history, bool withMoves) {
    std::string bytes(boardString);
    if (withMoves) {
        for (int i = 0; i < history.count; ++i) {
            bytes += static_cast<char>(history.records[i].origin + kSquareOffset);
            bytes += static_cast<char>(history.records[i].destination + kSquareOffset);
        }
    }
    bytes += kGameFileTrailer;
    return bytes;
}

bool writeGameFile(const std::string& path, std::string_view bytes) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> readGameFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char c;
    while (text.size() < kMaxGameFileChars && in.get(c) && c != '\n' && c != '\r') text += c;
    return text;
}

bool isCurrentGameFile(std::string_view text) {
    return text.find("END.14") != std::string_view::npos;
}

namespace {

GameFileCheck refused(std::string fault, long long byte = -1) {
    GameFileCheck check;
    check.fault = std::move(fault);
    check.byte = byte;
    return check;
}

std::string nth(std::size_t i) {
    return "第" + std::to_string(i + 1) + "步";
}

}  // namespace

std::string GameFileCheck::refusal() const {
    return fault.empty() ? std::string() : std::string(kGameFileError) + fault;
}

GameFileCheck checkGameFile(std::string_view text) {
    if (text.size() < kBoardStringLength)
        return refused("文件太短，没有完整的棋盘", static_cast<long long>(text.size()));
    GameFileContent content;
    content.boardString = std::string(text.substr(0, kBoardStringLength));
    if (!parseBoardString(content.boardString, content.board)) return refused("棋盘有误", 0);
    // The end is the first "END." where a pair would begin.
    std::size_t trailer = kBoardStringLength;
    while (trailer + 4 <= text.size() && text.substr(trailer, 4) != "END.") trailer += 2;
    if (trailer + 4 > text.size()) {
        const std::size_t odd = text.find("END.", kBoardStringLength);
        if (odd == std::string_view::npos)
            return refused("没有结束标记“END.”", static_cast<long long>(text.size()));
        return refused(nth((odd - kBoardStringLength) / 2) + "的记录不完整",
                       static_cast<long long>(odd - 1));
    }
    content.current = isCurrentGameFile(text);
    content.transform = shownTransformOf(content.board);
    EngineBoard board = content.board;
    transformBoard(board, content.transform);
    // Each pair must be a move of a piece; the side of the first move's
    // piece begins.
    std::vector<StoredMove> moves;
    std::size_t p = kBoardStringLength;
    for (; p < trailer; p += 2) {
        const std::size_t i = moves.size();
        Square from = static_cast<unsigned char>(text[p]) - kSquareOffset;
        Square to = static_cast<unsigned char>(text[p + 1]) - kSquareOffset;
        if (!isSquare(from) || !isSquare(to))
            return refused(nth(i) + "的记录不是棋盘上的点", static_cast<long long>(p));
        if (!content.current) {
            from = transformSquare(from, content.transform);
            to = transformSquare(to, content.transform);
        }
        moves.push_back({from, to});
    }
    if (moves.size() > kMaxGameFileMoves)
        return refused("步数超过" + std::to_string(kMaxGameFileMoves) + "步",
                       static_cast<long long>(kBoardStringLength + 2 * kMaxGameFileMoves));
    Colour side = kRed;
    if (!moves.empty() && !board.isEmpty(moves.front().from)) side = board.colours[moves.front().from];
    // A game the program ended by taking a general is kept without its
    // moves: that position is the program's own and is read as over.
    int generals = 0;
    for (Square sq = 0; sq < kSquares; ++sq) generals += board.kinds[sq] == kGeneral;
    const bool generalTaken = generals == 1 && moves.empty();
    if (!generalTaken && !positionCanArise(board, side)) return refused("局面不可能出现", 0);
    const GameHistory history;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        MoveList legal;
        generateLegalMoves(board, history, side, legal, CheckBan::Ignore);
        if (!legal.contains(moves[i].from, moves[i].to))
            return refused(nth(i) + "不合规则",
                           static_cast<long long>(kBoardStringLength + 2 * i));
        board.put(moves[i].to, board.kinds[moves[i].from], board.colours[moves[i].from]);
        board.remove(moves[i].from);
        side = opponent(side);
    }
    content.moves = std::move(moves);
    GameFileCheck check;
    check.content = std::move(content);
    return check;
}

std::optional<GameFileContent> parseGameFile(std::string_view text) {
    return checkGameFile(text).content;
}

bool gameFileBoard(std::string_view text, EngineBoard& board) {
    const std::optional<GameFileContent> content = parseGameFile(text);
    if (content) board = content->board;
    return content.has_value();
}

}  // namespace tamsel
