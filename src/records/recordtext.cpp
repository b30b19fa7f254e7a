#include "records/recordtext.h"

#include <string>

namespace tamsel {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "T" or "V" followed by three digits.
bool isMarker(std::string_view token, char letter) {
    return token.size() == 4 && token[0] == letter && isDigit(token[1]) && isDigit(token[2]) &&
           isDigit(token[3]);
}

// Position of the token equal to `token` (token starts only), or 0.
int findToken(std::string_view text, std::string_view token) {
    for (std::size_t p = kBoardStringLength; p + 4 <= text.size(); p += 4) {
        if (text.substr(p, 4) == token) return static_cast<int>(p) + 1;
    }
    return 0;
}

RecordStep faulty() {
    return RecordStep{};
}

}  // namespace

std::string_view recordToken(std::string_view text, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > text.size()) return {};
    return text.substr(position - 1, 4);
}

bool startsMoveCode(std::string_view token) {
    if (token.empty()) return false;
    switch (token[0]) {
        case 'C':
        case 'M':
        case 'P':
        case 'X':
        case 'S':
        case 'J':
        case 'B':
        case 'c':
        case 'm':
        case 'p':
        case 'x':
        case 's':
        case 'j':
        case 'b':
        case 'Q':
        case 'H':
        case 'q':
        case 'h':
            return true;
        default:
            return false;
    }
}

RecordStep AnalyseRecordStep(std::string_view text, int position, bool choicePending) {
    if (position < kFirstTokenPosition || (position - kFirstTokenPosition) % 4 != 0) {
        return faulty();
    }
    const std::string_view token = recordToken(text, position);
    RecordStep step;
    if (token.size() < 4) {
        // Only a record that is a board string alone may end without "END.".
        if (position == kFirstTokenPosition && text.size() == kBoardStringLength) {
            step.kind = StepKind::End;
            return step;
        }
        return faulty();
    }
    if (token == "END.") {
        step.kind = StepKind::End;
        return step;
    }
    if (token[0] == 'T') {
        int markers = 0;
        while (recordToken(text, position + 4 * markers).substr(0, 1) == "T") {
            if (!isMarker(recordToken(text, position + 4 * markers), 'T')) return faulty();
            if (++markers >= kMaxAlternatives) return faulty();
        }
        if (choicePending) {
            step.kind = StepKind::Pending;
            return step;
        }
        step.kind = StepKind::Branch;
        step.count = markers + 1;
        step.starts[0] = position + 4 * markers;
        for (int i = 1; i <= markers; ++i) {
            std::string start(recordToken(text, position + 4 * (i - 1)));
            start[0] = 'V';
            const int found = findToken(text, start);
            if (found == 0) return faulty();
            step.starts[i] = found + 4;
        }
        for (int i = 0; i < step.count; ++i) {
            if (!startsMoveCode(recordToken(text, step.starts[i]))) return faulty();
        }
        return step;
    }
    if (!startsMoveCode(token)) return faulty();  // a "V" reached by stepping, or junk
    step.kind = StepKind::Move;
    step.count = 1;
    step.starts[0] = position;
    return step;
}

bool blackMovesFirst(std::string_view text) {
    const std::string_view token = recordToken(text, kFirstTokenPosition);
    return !token.empty() && token[0] >= 'a' && token[0] <= 'z';
}

}  // namespace tamsel
