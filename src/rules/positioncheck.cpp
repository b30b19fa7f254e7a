/*
 * Checks a pasted-in position piece by piece against the points each kind can reach, then checks
 * each colour's counts per kind, the facing generals, and whether the side not to move is in
 * check. The first failure stops the check and sets the message, so the order of the tests decides
 * which problem is reported.
 */
#include "rules/positioncheck.h"

#include <algorithm>

#include "rules/fen.h"
#include "rules/geometry.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

constexpr const char* kColourName[2] = {"black", "red"};
constexpr const char* kKindName[kKinds] = {"soldier", "advisor", "elephant", "horse",
                                           "cannon",  "chariot", "general"};
constexpr const char* kKindPlural[kKinds] = {"soldiers", "advisors", "elephants", "horses",
                                             "cannons",  "chariots", "generals"};

template <typename List>
bool listed(const List& list, Square s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Where a soldier on its own half may stand: it has not crossed the river
// yet, so it is on its file's starting point or one step ahead of it.
bool soldierHome(Square s, Colour c) {
    // Rows 0 to 4 are black's half and rows 5 to 9 red's. On the far half any square is possible,
    // while on its own half a red soldier may stand on 54 (row 6, file 0) but not on 63.
    const bool ownHalf = c == kRed ? rowOf(s) >= 5 : rowOf(s) <= 4;
    return !ownHalf || listed(kSoldierHome[c], s);
}

// No soldier can come onto another file before it crosses, so a file holds
// at most one soldier of a colour on that colour's half.
bool soldierAlone(const EngineBoard& board, Square s, Colour c) {
    const auto& home = kSoldierHome[c];
    const auto it = std::find(home.begin(), home.end(), s);
    if (it == home.end()) return true;
    const int i = static_cast<int>(it - home.begin());
    // Entries i and i + 5 share a file, so black's 27 on row 3 pairs with 36 on row 4.
    const Square partner = home[i < 5 ? i + 5 : i - 5];
    return !(board.kinds[partner] == kSoldier && board.colours[partner] == c);
}

}  // namespace

bool positionCanArise(const EngineBoard& board, Colour sideToMove, std::string* why) {
    auto fail = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    int count[2][kKinds] = {};
    for (Square s = 0; s < kSquares; ++s) {
        if (board.isEmpty(s)) continue;
        const PieceKind k = board.kinds[s];
        const Colour c = board.colours[s];
        // This is tested before counting, because count is indexed by colour and kind.
        if (k >= kKinds || c > kRed) return fail("unknown piece on " + squareName(s));
        ++count[c][k];
        const std::string piece = std::string(kColourName[c]) + " " + kKindName[k];
        bool reachable = true;
        switch (k) {
            case kGeneral:
                reachable = listed(kPalace[c], s);
                break;
            case kAdvisor:
                reachable = listed(kAdvisorSquares[c], s);
                break;
            case kElephant:
                reachable = listed(kElephantSquares[c], s);
                break;
            case kSoldier:
                reachable = soldierHome(s, c);
                break;
            default:
                break;
        }
        if (!reachable) return fail("a " + piece + " can never stand on " + squareName(s));
        // Both soldiers of such a file would fail here; the message names whichever the scan meets
        // first.
        if (k == kSoldier && !soldierAlone(board, s, c))
            return fail(std::string("two ") + kColourName[c] + " soldiers on the " +
                        squareName(s)[0] + " file before the river");
    }
    for (Colour c : {kRed, kBlack}) {
        if (count[c][kGeneral] != 1)
            return fail(std::string(kColourName[c]) + " needs one general");
        for (PieceKind k = 0; k < kKinds; ++k)
            if (count[c][k] > kStartingCount[k])
                return fail(std::string(kColourName[c]) + " has " + std::to_string(count[c][k]) +
                            " " + kKindPlural[k] + ", more than the " +
                            std::to_string(kStartingCount[k]) + " a side has");
    }
    // Each general is known by now to be the only one of its colour and in its own palace, so
    // black's lies above red's and the walk down the file from black + 9 ends at red. With black
    // on 4 and red on 85 it tests 13, 22 and so on up to 76.
    const Square red = findGeneral(board, kRed), black = findGeneral(board, kBlack);
    if (fileOf(red) == fileOf(black)) {
        bool open = true;
        for (Square s = black + kFiles; s < red && open; s += kFiles) open = board.isEmpty(s);
        if (open) return fail("the generals face each other on an open file");
    }
    // The side to move could take a general left in check, so such a position cannot arise.
    const Colour waiting = opponent(sideToMove);
    if (colourInCheck(board, waiting))
        return fail(std::string(kColourName[waiting]) + " is in check with " +
                    kColourName[sideToMove] + " to move");
    return true;
}

}  // namespace tamsel
