// Record texts: a 90-character board string followed by four-character
// tokens (move codes, branch markers "Tnnn", variation starts "Vnnn" and line
// ends "END."). Positions in a text count from 1; the first token stands at 91.
#pragma once

#include <array>
#include <string_view>

namespace tamsel {

inline constexpr int kBoardStringLength = 90;
inline constexpr int kFirstTokenPosition = kBoardStringLength + 1;
// A branch group holds at most 19 markers: 20 alternatives.
inline constexpr int kMaxAlternatives = 20;
// The longest record text the library may hold.
inline constexpr std::size_t kMaxRecordLength = 2999;

// The four characters at a 1-based position; shorter, or empty, at the end.
std::string_view recordToken(std::string_view text, int position);

// Whether a token starts like a move code (a piece letter, or a front/rear form).
bool startsMoveCode(std::string_view token);

// What the next step of a record offers.
enum class StepKind {
    End,      // "END.": the line is finished (also a record with no moves at all)
    Move,     // one move code at starts[0]
    Branch,   // count alternatives, alternative 0 first
    Pending,  // a branch while a choice among alternatives is already shown
    Faulty,   // an unknown token, a variation start met while stepping, a
              // variation that is not there, too many markers, no "END."
};

struct RecordStep {
    StepKind kind = StepKind::Faulty;
    int count = 0;  // alternatives for the next move: 0, 1 or the branch's
    std::array<int, kMaxAlternatives> starts{};
};

// Looks at the token at `position` and finds the alternatives for the next
// move: a plain move, or the line after a group of markers followed by the
// variations they name.
RecordStep AnalyseRecordStep(std::string_view text, int position, bool choicePending);

// Black moves first when the first token begins with a lower-case letter.
bool blackMovesFirst(std::string_view text);

}  // namespace tamsel
