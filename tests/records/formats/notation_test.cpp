#include "records/formats/notation.h"

#include <gtest/gtest.h>

#include "rules/fen.h"

namespace tamsel {
namespace {

struct NotationCase {
    const char* fen;
    const char* iccs;
    const char* chinese;
    const char* wxf;
};

// Three red soldiers on file five and two on file seven, four black ones on
// one file, tandem chariots, horses and cannons of both sides.
constexpr const char* kTandemSoldiers = "5k3/9/4P4/2P1P4/2P1P4/9/9/9/9/3K5 w - - 0 1";
constexpr const char* kFourBlack = "3k5/9/9/9/9/4p4/4p4/4p4/4p4/5K3 b - - 0 1";
constexpr const char* kTandemPieces = "2bak4/4a4/1r2b1n2/1r7/9/2C1N4/9/2C1N4/4A4/3AK4 w - - 0 1";

const NotationCase kCases[] = {
    {kInitialFen.data(), "H2-E2", "炮二平五", "C2.5"},
    {kInitialFen.data(), "B0-C2", "马八进七", "H8+7"},
    {kInitialFen.data(), "A0-A1", "车九进一", "R9+1"},
    {kInitialFen.data(), "E0-E1", "帅五进一", "K5+1"},
    {kInitialFen.data(), "C0-E2", "相七进五", "E7+5"},
    {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1", "H7-E7", "炮８平５",
     "C8.5"},
    {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1", "H9-G7", "马８进７",
     "H8+7"},
    {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1", "F9-E8", "士６进５",
     "A6+5"},
    {kTandemSoldiers, "E7-E8", "前五进一", "Pa5+1"},
    {kTandemSoldiers, "E6-D6", "中五平六", "Pb5.6"},
    {kTandemSoldiers, "E5-F5", "后五平四", "Pc5.4"},
    {kTandemSoldiers, "C6-C7", "前七进一", "P+7+1"},
    {kTandemSoldiers, "C5-B5", "后七平八", "P-7.8"},
    {kFourBlack, "E1-E0", "前卒进１", "Pa+1"},
    {kFourBlack, "E2-D2", "二卒平４", "Pb.4"},
    {kFourBlack, "E3-F3", "三卒平６", "Pc.6"},
    {kFourBlack, "E4-D4", "四卒平４", "Pd.4"},
    {kTandemPieces, "C4-C5", "前炮进一", "C++1"},
    {kTandemPieces, "C2-D2", "后炮平六", "C-.6"},
    {kTandemPieces, "E4-G5", "前马进三", "H++3"},
    {kTandemPieces, "E2-C1", "后马退七", "H--7"},
};

TEST(Notation, WritesAndReadsEveryNotation) {
    for (const NotationCase& c : kCases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.iccs);
        EngineBoard board;
        Colour side;
        ASSERT_TRUE(parseFen(c.fen, board, side));
        Square from, to;
        ASSERT_TRUE(readMove(board, side, c.iccs, Notation::Iccs, from, to));
        EXPECT_EQ(writeMove(board, from, to, Notation::Iccs), c.iccs);
        EXPECT_EQ(writeMove(board, from, to, Notation::Chinese), c.chinese);
        EXPECT_EQ(writeMove(board, from, to, Notation::Wxf), c.wxf);
        for (auto [text, notation] :
             {std::pair{c.chinese, Notation::Chinese}, {c.wxf, Notation::Wxf}}) {
            Square f = -1, t = -1;
            std::string why;
            EXPECT_TRUE(readMove(board, side, text, notation, f, t, &why)) << text << ": " << why;
            EXPECT_EQ(f, from) << text;
            EXPECT_EQ(t, to) << text;
        }
    }
}

TEST(Notation, ReadsTraditionalAndOtherNumerals) {
    EngineBoard board;
    Colour side;
    ASSERT_TRUE(parseFen(kInitialFen, board, side));
    const struct {
        Colour side;
        const char* text;
        const char* iccs;
    } cases[] = {
        {kRed, "炮二平五", "h2e2"},   {kRed, "傌八進七", "b0c2"},   {kRed, "俥九進一", "a0a1"},
        {kRed, "帥五進一", "e0e1"},   {kBlack, "馬8進7", "h9g7"},   {kBlack, "砲2平5", "b7e7"},
        {kBlack, "包８平５", "h7e7"}, {kBlack, "車９進１", "i9i8"}, {kBlack, "將5進1", "e9e8"},
    };
    for (const auto& c : cases) {
        Square from, to, f, t;
        ASSERT_TRUE(parseCoordinateMove(c.iccs, f, t));
        std::string why;
        EXPECT_TRUE(readMove(board, c.side, c.text, Notation::Chinese, from, to, &why))
            << c.text << why;
        EXPECT_EQ(from, f) << c.text;
        EXPECT_EQ(to, t) << c.text;
    }
}

TEST(Notation, RefusesWhatNamesNoSingleLegalMove) {
    EngineBoard board;
    Colour side;
    ASSERT_TRUE(parseFen(kTandemSoldiers, board, side));
    Square from, to;
    constexpr const char* kNotLegal = "不是这里的合法着法";
    constexpr const char* kNotANotationMove = "不是这种记法的着法";
    const struct {
        const char* text;
        Notation notation;
        const char* why;
    } cases[] = {
        {"炮二平五", Notation::Chinese, kNotLegal},               // no cannon
        {"前兵进一", Notation::Chinese, "可指不止一步合法着法"},  // which file's front soldier?
        {"马马马马", Notation::Chinese, kNotANotationMove},
        {"", Notation::Chinese, kNotANotationMove},
        {"P+.1", Notation::Wxf, kNotLegal},
        {"Z5+1", Notation::Wxf, kNotANotationMove},
        {"E7-E9", Notation::Iccs, kNotLegal},
        {"k9k8", Notation::Iccs, "不是坐标着法"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(readMove(board, side, c.text, c.notation, from, to, &why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

}  // namespace
}  // namespace tamsel
