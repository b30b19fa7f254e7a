#include "records/studyrecord.h"

#include "records/movetext.h"

namespace tamsel {

namespace {

const std::string kNoComment;

}  // namespace

StudyRecord StudyRecord::fromText(std::string text) {
    StudyRecord r;
    r.text_ = std::move(text);
    return r;
}

StudyRecord StudyRecord::fromTree(const GameTree& tree) {
    StudyRecord r;
    r.tree_ = true;
    r.start_ = tree.start;
    r.toMove_ = tree.toMove;
    r.intro_ = tree.comment;
    r.addLine(tree.main, -1, false);
    return r;
}

namespace {

// An alternative and, after it, the alternatives of its own first move: all
// of them are offered at the same point.
void gather(const GameLine& line, std::vector<const GameLine*>& group) {
    if (line.nodes.empty()) return;
    group.push_back(&line);
    for (const GameLine& nested : line.nodes.front().alternatives) gather(nested, group);
}

}  // namespace

int StudyRecord::addLine(const GameLine& line, int branch, bool firstHoisted) {
    // A move with alternatives gets a branch entry before it, as a record
    // text has its markers before the move that goes on.
    const int first = static_cast<int>(entries_.size());
    std::vector<int> branchOf(line.nodes.size(), -1);
    for (std::size_t i = 0; i < line.nodes.size(); ++i) {
        const GameNode& node = line.nodes[i];
        const bool offers = !node.alternatives.empty() && !(i == 0 && firstHoisted);
        if (offers) {
            branchOf[i] = static_cast<int>(entries_.size());
            Entry b;
            b.offersChoice = true;
            b.next = branchOf[i] + 1;
            entries_.push_back(std::move(b));
        }
        Entry e;
        e.from = node.from;
        e.to = node.to;
        e.comment = node.comment;
        e.branch = offers ? branchOf[i] : -1;
        e.next = static_cast<int>(entries_.size()) + 1;
        entries_.push_back(std::move(e));
    }
    entries_.emplace_back();  // the line's end
    if (!line.nodes.empty() && branch >= 0) entries_[first].branch = branch;
    for (std::size_t i = 0; i < line.nodes.size(); ++i) {
        if (branchOf[i] < 0) continue;
        std::vector<const GameLine*> group;
        for (const GameLine& alt : line.nodes[i].alternatives) gather(alt, group);
        for (const GameLine* alt : group) {
            const int altFirst = addLine(*alt, branchOf[i], true);
            entries_[branchOf[i]].alternatives.push_back(altFirst);
        }
    }
    return first;
}

int StudyRecord::entryOf(int position) const {
    if (position < kFirstTokenPosition || (position - kFirstTokenPosition) % 4 != 0) return -1;
    const int e = (position - kFirstTokenPosition) / 4;
    return e < static_cast<int>(entries_.size()) ? e : -1;
}

bool StudyRecord::startBoard(EngineBoard& board) const {
    if (tree_) {
        board = start_;
        return true;
    }
    if (text_.size() < static_cast<std::size_t>(kBoardStringLength)) return false;
    return parseBoardString(std::string_view(text_).substr(0, kBoardStringLength), board);
}

bool StudyRecord::blackMovesFirst() const {
    return tree_ ? toMove_ == kBlack : tamsel::blackMovesFirst(text_);
}

int StudyRecord::firstPosition() const {
    return kFirstTokenPosition;
}

RecordStep StudyRecord::analyse(int position, bool choicePending) const {
    if (!tree_) return AnalyseRecordStep(text_, position, choicePending);
    RecordStep step;
    const int e = entryOf(position);
    if (e < 0) return step;  // faulty
    const Entry& entry = entries_[e];
    if (entry.offersChoice) {
        if (choicePending) {
            step.kind = StepKind::Pending;
            return step;
        }
        step.kind = StepKind::Branch;
        step.starts[0] = positionOf(entry.next);
        step.count = 1;
        // Room for the study's twenty buttons; further alternatives are not offered.
        for (int alt : entry.alternatives) {
            if (step.count >= kMaxAlternatives) break;
            step.starts[step.count++] = positionOf(alt);
        }
        return step;
    }
    if (entry.from < 0) {
        step.kind = StepKind::End;
        return step;
    }
    step.kind = StepKind::Move;
    step.count = 1;
    step.starts[0] = position;
    return step;
}

DecodedMove StudyRecord::decode(EngineBoard& canonical, const GameHistory& history,
                                int start) const {
    if (!tree_) return DecodeMoveCode(canonical, history, recordToken(text_, start));
    DecodedMove move;
    const int e = entryOf(start);
    if (e < 0 || entries_[e].from < 0 || canonical.isEmpty(entries_[e].from)) return move;
    move.from = entries_[e].from;
    move.to = entries_[e].to;
    move.text = MoveText(canonical, move.from, move.to);
    return move;
}

int StudyRecord::after(int start) const {
    if (!tree_) return start + 4;
    const int e = entryOf(start);
    return e < 0 ? start : positionOf(entries_[e].next);
}

int StudyRecord::backTo(int start, int previous) const {
    if (!tree_) {
        const std::string_view before = recordToken(text_, start - 4);
        if (!before.empty() && (before[0] == 'V' || before[0] == 'T') &&
            start > kFirstTokenPosition) {
            return previous > 0 ? previous + 4 : kFirstTokenPosition;
        }
        return start;
    }
    const int e = entryOf(start);
    if (e < 0) return kFirstTokenPosition;
    // An alternative's first move, or the move that has alternatives: back
    // to where the alternatives are offered.
    return entries_[e].branch >= 0 ? positionOf(entries_[e].branch) : start;
}

int StudyRecord::match(EngineBoard& canonical, const GameHistory& history, Square from, Square to,
                       const RecordStep& step) const {
    if (!tree_) {
        const int after =
            MatchRecordMove(canonical, history, from, to, text_, step.count, step.starts.data());
        return after > 0 ? after - 4 : 0;
    }
    for (int i = 0; i < step.count; ++i) {
        const DecodedMove m = decode(canonical, history, step.starts[i]);
        if (m.found() && m.from == from && m.to == to) return step.starts[i];
    }
    return 0;
}

const std::string& StudyRecord::commentAfter(int start) const {
    if (!tree_) return kNoComment;
    const int e = entryOf(start);
    return e < 0 ? kNoComment : entries_[e].comment;
}

}  // namespace tamsel
