// What the study steps through: a record text of the library (positions are
// 1-based text positions) or a variation tree read
// from another format (positions name the tree's moves and line ends). Both
// answer the same questions, so the study has one way of stepping, offering
// alternatives, matching the user's move and going back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/gametree.h"
#include "records/movecode.h"
#include "records/recordtext.h"
#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

class StudyRecord {
public:
    StudyRecord() = default;
    static StudyRecord fromText(std::string text);
    static StudyRecord fromTree(const GameTree& tree);

    bool isTree() const { return tree_; }
    bool empty() const { return !tree_ && text_.empty(); }
    // The record text (library records only).
    const std::string& text() const { return text_; }

    // The first position, as the record shows it; false when the record has
    // none that can be set up.
    bool startBoard(EngineBoard& board) const;
    bool blackMovesFirst() const;
    // The position of the first move.
    int firstPosition() const;

    // The alternatives for the next move at `position` (AnalyseRecordStep for
    // a text).
    RecordStep analyse(int position, bool choicePending) const;
    // The move at an alternative's start on the canonical board, with its text.
    DecodedMove decode(EngineBoard& canonical, const GameHistory& history, int start) const;
    // The position after the move that starts at `start`.
    int after(int start) const;
    // Where stepping resumes when the move played from `start` is taken back
    // and `previous` is the start of the move before it (0 for none): a move
    // that was one of a branch's alternatives goes back to the branch.
    int backTo(int start, int previous) const;
    // The start of the first of the step's alternatives that moves
    // from -> to, or 0.
    int match(EngineBoard& canonical, const GameHistory& history, Square from, Square to,
              const RecordStep& step) const;

    // Text shown after the move at `start`, and before the first move.
    const std::string& commentAfter(int start) const;
    const std::string& introduction() const { return intro_; }

private:
    struct Entry {
        Square from = -1, to = -1;  // -1: the end of a line
        std::string comment;
        int next = -1;                  // the entry after this move
        std::vector<int> alternatives;  // first entries of the lines played instead
        int branch = -1;                // the branch entry this move is one alternative of
        bool offersChoice = false;      // a branch: the alternatives are offered here
    };
    int addLine(const GameLine& line, int branch, bool firstHoisted);
    int entryOf(int position) const;
    static int positionOf(int entry) { return kFirstTokenPosition + 4 * entry; }

    bool tree_ = false;
    std::string text_;
    EngineBoard start_;
    Colour toMove_ = kRed;
    std::string intro_;
    std::vector<Entry> entries_;
};

}  // namespace tamsel
