// Random input for the readers of record texts and game files: mutated
// shipped records stepped as the study steps them, and mutated game files
// taken apart. Fixed seeds and case counts keep the run short and the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "records/gamefile.h"
#include "records/library.h"
#include "records/movecode.h"
#include "records/recordtext.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

// Steps a record as the study does, taking alternatives at random; returns
// the moves played. Any move it plays must be one of a piece onto a square
// not held by that piece's own side.
int stepRecord(const std::string& text, std::mt19937& random) {
    EngineBoard board;
    if (text.size() < kBoardStringLength ||
        !parseBoardString(std::string_view(text).substr(0, kBoardStringLength), board)) {
        return 0;
    }
    GameHistory history;
    int position = kFirstTokenPosition;
    int played = 0;
    for (int i = 0; i < 600; ++i) {
        const RecordStep step = AnalyseRecordStep(text, position, false);
        if (step.kind != StepKind::Move && step.kind != StepKind::Branch) break;
        EXPECT_GE(step.count, 1);
        EXPECT_LE(step.count, kMaxAlternatives);
        const int start = step.starts[random() % step.count];
        EXPECT_GE(start, kFirstTokenPosition);
        EXPECT_LE(static_cast<std::size_t>(start), text.size());
        const DecodedMove move = DecodeMoveCode(board, history, recordToken(text, start));
        if (!move.found()) break;
        EXPECT_TRUE(isSquare(move.from) && isSquare(move.to));
        EXPECT_FALSE(board.isEmpty(move.from));
        EXPECT_NE(board.colours[move.to], board.colours[move.from]);
        if (!playMove(board, history, move.from, move.to)) break;
        ++played;
        position = start + 4;
    }
    return played;
}

TEST(ReadersFuzz, MutatedRecordTextsNeverStepOutOfBounds) {
    std::vector<std::string> errors;
    const RecordLibrary library = RecordLibrary::loadFolder(TAMSEL_LIBRARY_FOLDER, &errors);
    std::vector<std::string> seeds;
    for (const Collection& c : library.collections()) {
        for (int id = c.firstId; id <= c.lastId; ++id) seeds.push_back(library.LoadRecordText(id));
    }
    ASSERT_FALSE(seeds.empty());
    const std::string alphabet = "CMPXSJBcmpxsjbQHqhTVEND.0123456789N1234567EFGHIJK";
    std::mt19937 random(20240611);
    int moves = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text = seeds[random() % seeds.size()];
        const int edits = 1 + random() % 6;
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 5) {
                case 0:
                    text[at] = alphabet[random() % alphabet.size()];
                    break;
                case 1:
                    text[at] = static_cast<char>(random() % 256);
                    break;
                case 2:
                    text.resize(at);
                    break;
                case 3:
                    text.insert(at, text.substr(random() % text.size(), 4));
                    break;
                default:
                    text.erase(at, 1 + random() % 4);
                    break;
            }
        }
        moves += stepRecord(text, random);
    }
    EXPECT_GT(moves, 0);
}

TEST(ReadersFuzz, MutatedGameFilesAreRefusedOrReplayable) {
    std::mt19937 random(1999);
    // Files of random games of random legal moves, some shown turned.
    std::vector<std::string> seeds;
    for (int n = 0; n < 40; ++n) {
        EngineBoard board;
        board.setInitial();
        if (n % 2) transformBoard(board, kHalfTurn);
        const std::string start = boardString(board);
        transformBoard(board, shownTransformOf(board));
        GameHistory history;
        Colour side = kRed;
        const int plies = random() % 40;
        for (int p = 0; p < plies; ++p) {
            MoveList list;
            generateLegalMoves(board, history, side, list);
            if (list.count == 0) break;
            const MoveListEntry m = list.moves[random() % list.count];
            playMove(board, history, m.origin, m.destination);
            side = opponent(side);
        }
        seeds.push_back(gameFileText(start, history, true));
    }
    int accepted = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text = seeds[random() % seeds.size()];
        const int edits = random() % 4;
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
                case 0:
                    text[at] = static_cast<char>(random() % 256);
                    break;
                case 1:
                    text.resize(at);
                    break;
                default:
                    text.insert(at, 1, static_cast<char>(30 + random() % 90));
                    break;
            }
        }
        const std::optional<GameFileContent> content = parseGameFile(text);
        if (!content) continue;
        ++accepted;
        EngineBoard replay = content->board;
        transformBoard(replay, content->transform);
        GameHistory h;
        for (const StoredMove& m : content->moves) {
            ASSERT_TRUE(isSquare(m.from) && isSquare(m.to));
            ASSERT_FALSE(replay.isEmpty(m.from));
            ASSERT_NE(replay.colours[m.to], replay.colours[m.from]);
            if (!playMove(replay, h, m.from, m.to)) break;
        }
    }
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace tamsel
