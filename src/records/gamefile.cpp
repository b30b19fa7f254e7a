#include "records/gamefile.h"

#include <cstdio>
#include <fstream>

#include "records/recordtext.h"
#include "rules/boardtransform.h"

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

std::optional<GameFileContent> parseGameFile(std::string_view text) {
    if (text.size() < kBoardStringLength) return std::nullopt;
    GameFileContent content;
    content.boardString = std::string(text.substr(0, kBoardStringLength));
    if (!parseBoardString(content.boardString, content.board)) return std::nullopt;
    content.current = isCurrentGameFile(text);
    content.transform = shownTransformOf(content.board);
    // The moves are played on a canonical copy to see that each one moves a
    // piece; their legality is the game's business, not the file's.
    EngineBoard board = content.board;
    transformBoard(board, content.transform);
    std::size_t p = kBoardStringLength;
    while (text.substr(p, 4) != "END.") {
        if (p + 2 > text.size()) return std::nullopt;
        Square from = static_cast<unsigned char>(text[p]) - kSquareOffset;
        Square to = static_cast<unsigned char>(text[p + 1]) - kSquareOffset;
        if (!isSquare(from) || !isSquare(to)) return std::nullopt;
        if (!content.current) {
            from = transformSquare(from, content.transform);
            to = transformSquare(to, content.transform);
        }
        if (from == to || board.isEmpty(from) || board.colours[to] == board.colours[from]) {
            return std::nullopt;
        }
        board.put(to, board.kinds[from], board.colours[from]);
        board.remove(from);
        content.moves.push_back({from, to});
        p += 2;
    }
    return content;
}

}  // namespace tamsel
