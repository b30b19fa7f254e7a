// Record texts: the alternatives of a step, variations inside variations,
// the side that begins, and the texts that are faulty.
#include "records/recordtext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rules/engineboard.h"

namespace tamsel {
namespace {

std::string record(const std::string& tokens) {
    return std::string(kInitialBoardString) + tokens;
}

// Position of the token that starts with `token` (the first one).
int positionOf(const std::string& text, const std::string& token) {
    for (std::size_t p = kBoardStringLength; p + 4 <= text.size(); p += 4) {
        if (text.compare(p, token.size(), token) == 0) return static_cast<int>(p) + 1;
    }
    return 0;
}

std::vector<std::string> tokensAt(const std::string& text, const RecordStep& step) {
    std::vector<std::string> out;
    for (int i = 0; i < step.count; ++i) out.emplace_back(recordToken(text, step.starts[i]));
    return out;
}

TEST(AnalyseRecordStep, BranchOfThreeOffersTheLineThenTheVariations) {
    const std::string text = record("C405T000T001m725C611END.V000p523C611END.V001j506C611END.");
    const RecordStep first = AnalyseRecordStep(text, 91, false);
    EXPECT_EQ(first.kind, StepKind::Move);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.starts[0], 91);

    const RecordStep branch = AnalyseRecordStep(text, 95, false);
    EXPECT_EQ(branch.kind, StepKind::Branch);
    EXPECT_EQ(tokensAt(text, branch), (std::vector<std::string>{"m725", "p523", "j506"}));
    EXPECT_EQ(branch.starts[0], 103);

    // The main line ends at its own END and never runs into the variations.
    EXPECT_EQ(AnalyseRecordStep(text, positionOf(text, "END."), false).kind, StepKind::End);
    // While the buttons are shown the branch is not offered again.
    const RecordStep pending = AnalyseRecordStep(text, 95, true);
    EXPECT_EQ(pending.kind, StepKind::Pending);
    EXPECT_EQ(pending.count, 0);
}

TEST(AnalyseRecordStep, VariationsBranchAgain) {
    const std::string text =
        record("C405T000s415C713END.V000j506C511j611C712T001s415C705j611QC04END.V001j611C504END.");
    const RecordStep outer = AnalyseRecordStep(text, 95, false);
    ASSERT_EQ(outer.count, 2);
    // Follow V000 to its own branch.
    int position = outer.starts[1];
    for (const char* code : {"j506", "C511", "j611", "C712"}) {
        const RecordStep step = AnalyseRecordStep(text, position, false);
        ASSERT_EQ(step.kind, StepKind::Move) << code;
        EXPECT_EQ(recordToken(text, position), code);
        position += 4;
    }
    const RecordStep inner = AnalyseRecordStep(text, position, false);
    EXPECT_EQ(inner.kind, StepKind::Branch);
    EXPECT_EQ(tokensAt(text, inner), (std::vector<std::string>{"s415", "j611"}));
}

TEST(AnalyseRecordStep, NineteenMarkersMakeTwentyAlternatives) {
    std::string tokens = "C405";
    std::string variations;
    for (int i = 0; i < 19; ++i) {
        char marker[5];
        std::snprintf(marker, sizeof marker, "%03d", i);
        tokens += std::string("T") + marker;
        variations += std::string("V") + marker + "C311END.";
    }
    const std::string text = record(tokens + "m725END." + variations);
    const RecordStep step = AnalyseRecordStep(text, 95, false);
    EXPECT_EQ(step.kind, StepKind::Branch);
    EXPECT_EQ(step.count, 20);
    EXPECT_EQ(recordToken(text, step.starts[19]), "C311");
}

TEST(AnalyseRecordStep, FaultyTextsAreReportedNotStepped) {
    std::string twentyMarkers;
    for (int i = 0; i < 20; ++i) twentyMarkers += "T0" + std::to_string(10 + i);
    const struct {
        const char* what;
        std::string text;
        int position;
    } cases[] = {
        {"unknown token", record("Z123END."), 91},
        {"lower-case junk", record("a123END."), 91},
        {"no END after the last move", record("C405"), 95},
        {"half a token at the end", record("C405EN"), 95},
        {"variation start reached by stepping", record("C405END.V000m725END."), 99},
        {"variation that is not there", record("C405T000m725END.V001p523END."), 95},
        {"marker without digits", record("C405TABCm725END.VABCp523END."), 95},
        {"twenty markers", record("C405" + twentyMarkers + "m725END."), 95},
        {"alternative that is not a move", record("C405T000END.V000p523END."), 95},
        {"position inside a token", record("C405END."), 93},
        {"position inside the board string", record("C405END."), 1},
        {"board string cut short", std::string(kInitialBoardString.substr(0, 50)), 91},
    };
    for (const auto& c : cases) {
        const RecordStep step = AnalyseRecordStep(c.text, c.position, false);
        EXPECT_EQ(step.kind, StepKind::Faulty) << c.what;
        EXPECT_EQ(step.count, 0) << c.what;
    }
}

TEST(AnalyseRecordStep, BoardStringAloneIsAnEmptyRecord) {
    const std::string empty(90, 'N');
    EXPECT_EQ(AnalyseRecordStep(empty, 91, false).kind, StepKind::End);
    EXPECT_FALSE(blackMovesFirst(empty));
}

TEST(RecordText, FirstLetterTellsWhoBegins) {
    EXPECT_FALSE(blackMovesFirst(record("C405END.")));
    EXPECT_FALSE(blackMovesFirst(record("QC11END.")));
    EXPECT_TRUE(blackMovesFirst(record("p223END.")));
    EXPECT_TRUE(blackMovesFirst(record("hc11END.")));
}

TEST(RecordText, TokensNearTheEnd) {
    const std::string text = record("C405EN");
    EXPECT_EQ(recordToken(text, 91), "C405");
    EXPECT_EQ(recordToken(text, 95), "EN");
    EXPECT_EQ(recordToken(text, 97), "");
    EXPECT_EQ(recordToken(text, 0), "");
}

}  // namespace
}  // namespace tamsel
