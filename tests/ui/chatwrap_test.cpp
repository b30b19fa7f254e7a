#include "ui/panes/chatwrap.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

// Every character 10 pixels wide: a piece of k characters measures 11 k.
int tenEach(const QString& piece) { return 10 * static_cast<int>(piece.toUcs4().size()); }

TEST(ChatWrap, CutsWhereTheMeasureReachesTheRoom) {
    const struct {
        int length, limit, prefixPixels, prefixBytes;
        std::vector<int> lineLengths;
    } cases[] = {
        // Fits: one line, whole.
        {5, 100, 0, 0, {5}},
        // The character that reaches the room stays on the first line:
        // 11 * 10 = 110 >= 100 at ten characters. Further lines need
        // 11 k + 1 >= 130, so twelve characters each.
        {30, 100, 0, 0, {10, 12, 8}},
        // A prefix takes its pixels and its bytes from the first line.
        {30, 100, 40, 4, {6, 12, 12}},
        // No room at all: the first line is empty.
        {3, 10, 20, 0, {0, 3}},
    };
    for (const auto& c : cases) {
        const QString text(c.length, QChar(u'棋'));
        const QStringList lines = wrapChatText(text, c.limit, c.prefixPixels, c.prefixBytes, tenEach);
        std::vector<int> lengths;
        for (const QString& line : lines) lengths.push_back(static_cast<int>(line.size()));
        EXPECT_EQ(lengths, c.lineLengths) << c.length << " " << c.limit << " " << c.prefixPixels;
        EXPECT_EQ(lines.join(QString()), text.left(lines.join(QString()).size()));
    }
}

TEST(ChatWrap, AVeryLongTextShowsAtMostTenLines) {
    const QString text(1000, QChar(u'x'));
    const QStringList lines = wrapChatText(text, 100, 0, 0, tenEach);
    EXPECT_EQ(lines.size(), 1 + kMaxContinuationLines);
    EXPECT_LT(lines.join(QString()).size(), text.size());
}

TEST(ChatWrap, LimitFollowsTheScreen) {
    EXPECT_EQ(chatWrapLimit(300, 1024, 120), 286);
    EXPECT_EQ(chatWrapLimit(300, 700, 120), 278);
    EXPECT_EQ(chatWrapLimit(300, 1024, 96), 260);
}

}  // namespace
}  // namespace tamsel
