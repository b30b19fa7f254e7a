// How the opening tree grows from the analyses: which moves become book moves,
// which of them the computer plays (weight A), and which positions still need
// the analyser. Positions are kept in canonical form: of a position and its
// left-right mirror image, the one with the smaller FEN.
#pragma once

#include <string>
#include <vector>

#include "analysisstore.h"

namespace tamsel {

struct GrowthRules {
    int aMargin = 15;      // weight-A moves lie this close to the best (centipawns)
    int rootAMargin = 25;  // at the start, so that red's openings vary
    // Every other book move lies this close to the best. Depth-14 scores of
    // one move vary by 20-30 centipawns between searches, so the margin
    // keeps well inside the 30 that counts as sound.
    int bMargin = 15;
    int minDepth = 14;     // lines shallower than this are not trusted
    // Most different positions the weight-A moves of a position at ply i may
    // lead to; one beyond the list.
    std::vector<int> branching = {6, 2, 2, 2};
    int closurePly = 13;  // weight-A paths have book moves at every ply below this
    int lineEndPly = 21;  // and are followed, with the best move only, below this
    int multiPv = 6;
    int symmetricMultiPv = 12;  // a position equal to its mirror image shows every line twice
    int rootMultiPv = 16;
};

struct BookMove {
    std::string move;
    int weightA = 0;
    int weightB = 0;
    int depth = 0;
    int score = 0;
    int best = 0;
};

struct BookPosition {
    std::string fen;
    int ply = 0;
    std::vector<BookMove> moves;
};

struct WantedPosition {
    std::string fen;
    int ply = 0;
    int phase = 0;  // 0: needed for coverage, 1: lengthens the main lines
    int multiPv = 0;
};

// Canonical FEN of a FEN (itself or its mirror image); `mirrored` tells which.
std::string canonicalFen(const std::string& fen, bool* mirrored = nullptr);
std::string mirrorMove(const std::string& move);
bool isSymmetric(const std::string& fen);
// FEN after a coordinate move, empty when the move is not legal.
std::string fenAfter(const std::string& fen, const std::string& move);

class BookTree {
public:
    BookTree(const GrowthRules& rules, const AnalysisStore& store);

    // Walks from the start position as far as the analyses reach.
    void grow();

    const std::vector<BookPosition>& positions() const { return positions_; }
    // Positions still to analyse, most urgent first.
    const std::vector<WantedPosition>& wanted() const { return wanted_; }

private:
    std::vector<BookMove> classify(const std::string& fen, int ply, const Analysis& a) const;

    const GrowthRules& rules_;
    const AnalysisStore& store_;
    std::vector<BookPosition> positions_;
    std::vector<WantedPosition> wanted_;
};

}  // namespace tamsel
