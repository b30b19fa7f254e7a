// The wire: message words, the recognition rule, the two dispatch orders,
// and how the reader cuts glued reads and joins split ones.
#include "net/message.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "net/messagereader.h"

namespace tamsel {
namespace {

QByteArray bytes(const char* text) {
    return QByteArray(text);
}

TEST(Message, EncodesPrefixWordAndGbkPayload) {
    EXPECT_EQ(encodeMessage(MessageKind::Move, QByteArrayView("4736")), bytes("tmsl0004736"));
    EXPECT_EQ(encodeMessage(MessageKind::HaveOne), bytes("tmslHaveOne"));
    EXPECT_EQ(encodeMessage(MessageKind::ToWQiMian, QByteArrayView("x")), bytes("tmslToWQiMianx"));
    // 擂主 in GBK is C0DE D6F7.
    EXPECT_EQ(encodeMessage(MessageKind::Server, QStringLiteral("擂主")),
              bytes("tmslServer\xC0\xDE\xD6\xF7"));
    EXPECT_EQ(payloadText(QByteArrayView("\xC0\xDE\xD6\xF7")), QStringLiteral("擂主"));
}

TEST(Message, KindWordMustStartAtCharacterOneToFive) {
    const struct {
        const char* text;
        MessageKind kind;
        bool recognised;
        const char* payload;
    } cases[] = {
        {"tmsl0004736", MessageKind::Move, true, "4736"},
        {"0004736", MessageKind::Move, true, "4736"},      // at position 1
        {"xxxx0004736", MessageKind::Move, true, "4736"},  // another prefix
        {"xxxxx0004736", MessageKind::Move, false, ""},    // position 6
        {"tmslTalkEne hi Server", MessageKind::Server, false, ""},
        {"tmslTalkEne hi Server", MessageKind::TalkEne, true, " hi Server"},
        {"tmslTalkEnetmslServer", MessageKind::Server, false, ""},
        {"tmslEnemy", MessageKind::Enemy, true, ""},
        // The first occurrence decides, even when a later one would fit.
        {"ab000cd0004736", MessageKind::Move, true, "cd0004736"},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> payload = recognise(QByteArrayView(c.text), c.kind);
        EXPECT_EQ(payload.has_value(), c.recognised) << c.text;
        if (payload) {
            EXPECT_EQ(*payload, bytes(c.payload)) << c.text;
        }
    }
}

TEST(Message, EachSideTriesTheKindsInItsOwnOrder) {
    // "Watcher" comes before "TalkWat" on the host, so a chat line that
    // happens to start with the word is still a chat line only when the
    // word does not fit the rule.
    const struct {
        const char* text;
        std::span<const MessageKind> (*order)();
        std::optional<MessageKind> kind;
    } cases[] = {
        {"tmslEnemy甲", hostOrder, MessageKind::Enemy},
        {"tmslWatcher乙", hostOrder, MessageKind::Watcher},
        {"tmslTalkWat你好", hostOrder, MessageKind::TalkWat},
        {"tmsl444193", hostOrder, MessageKind::Start},
        {"tmslServer甲", hostOrder, std::nullopt},  // the host is not greeted
        {"tmslServer甲", challengerOrder, MessageKind::Server},
        {"tmslToWQiMianxx", challengerOrder, std::nullopt},
        {"tmslToWQiMianxx", watcherOrder, MessageKind::ToWQiMian},
        {"tmslQuitSer", watcherOrder, MessageKind::QuitSer},
        {"tmslccc", challengerOrder, MessageKind::SetupNo},
        {"tmslzzz", challengerOrder, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Message> message = parseMessage(QByteArrayView(c.text), c.order());
        ASSERT_EQ(message.has_value(), c.kind.has_value()) << c.text;
        if (message) {
            EXPECT_EQ(message->kind, *c.kind) << c.text;
        }
    }
}

TEST(Message, GluedReadsAreCutBeforeEveryLaterMessage) {
    const struct {
        const char* read;
        QList<QByteArray> parts;
    } cases[] = {
        {"tmsl0004736", {"tmsl0004736"}},
        {"tmsl0004736tmslToWQiMianNN", {"tmsl0004736", "tmslToWQiMianNN"}},
        {"tmslTalkEne hi tmslddd", {"tmslTalkEne hi ", "tmslddd"}},
        {"tmsleeetmslfff tmslggg", {"tmsleee", "tmslfff ", "tmslggg"}},
        // "tmsl" not followed by a kind word is text.
        {"tmslTalkEne tmslx and tmsl", {"tmslTalkEne tmslx and tmsl"}},
        {"junk tmslHaveOne", {"junk ", "tmslHaveOne"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitGluedMessages(QByteArrayView(c.read)), c.parts) << c.read;
}

TEST(Message, OwnFreeTextNeverLooksLikeAMessage) {
    EXPECT_EQ(neutralisedFreeText(QStringLiteral("看tmsl0004736")),
              QStringLiteral("看ｔｍｓｌ0004736"));
    EXPECT_EQ(neutralisedFreeText(QStringLiteral("tmsl is fine")), QStringLiteral("tmsl is fine"));
    EXPECT_EQ(neutralisedFreeText(QString::fromUtf8("a\x13"
                                                    "b\nc\xE2\x80\xAE"
                                                    "d")),
              QStringLiteral("a b c d"));
    const QByteArray chat = encodeMessage(MessageKind::TalkEne, neutralisedFreeText("x tmsljjj"));
    EXPECT_EQ(splitGluedMessages(chat).size(), 1);
}

TEST(MessageReader, GluedMessagesComeOutOneByOne) {
    MessageReader reader;
    const QList<QByteArray> out = reader.feed(
        "tmsl0004736tmslddd"
        "tmsl0001234");
    EXPECT_EQ(out, (QList<QByteArray>{"tmsl0004736", "tmslddd", "tmsl0001234"}));
    EXPECT_FALSE(reader.holding());
}

TEST(MessageReader, SplitMessagesAreJoinedByTheirContent) {
    // Each case: the pieces as the reads deliver them, and what comes out
    // after each read (a '|' separates messages). Nothing waits on time:
    // however late a piece comes, the result is the same.
    const QByteArray board(90, 'N');
    const struct {
        QList<QByteArray> reads;
        QList<QByteArray> afterEach;
    } cases[] = {
        // A move is whole at four digits, wherever it was cut.
        {{"tmsl00", "04736"}, {"", "tmsl0004736"}},
        {{"tm", "sl0004", "736"}, {"", "", "tmsl0004736"}},
        {{"t", "m", "s", "l", "0", "0", "0", "4", "7", "3", "6"},
         {"", "", "", "", "", "", "", "", "", "", "tmsl0004736"}},
        // A greeting's prefix and kind word wait for the rest; the name is
        // free text and ends where the bytes at hand end, but never before
        // its first character nor inside a two-byte one.
        {{"t", "m", "s", "l", "E", "n", "e", "m", "y", "Bob"},
         {"", "", "", "", "", "", "", "", "", "tmslEnemyBob"}},
        {{"tmslEnemy\xd6", "\xd0"}, {"", "tmslEnemy\xd6\xd0"}},
        {{"tmslWatcher", "w"}, {"", "tmslWatcherw"}},
        // A chat line ends with the read; what follows it with no prefix is
        // more of the same line, a relayed watcher's line keeping its name.
        {{"tmslTalkEne hel", "lo", "tmslddd"}, {"tmslTalkEne hel", "tmslTalkEnelo", "tmslddd"}},
        {{"tmslTalkWatw1\x13hel", "lo"}, {"tmslTalkWatw1\x13hel", "tmslTalkWatw1\x13lo"}},
        // A line ending in what could begin a message: if the next bytes
        // make it one, it was the next message's start.
        {{"tmslTalkEne hi tm", "slddd"}, {"tmslTalkEne hi tm", "tmslddd"}},
        {{"tmslTalkEne quit", "tmslddd"}, {"tmslTalkEne quit", "tmslddd"}},
        {{"tmslTalkEne quit", " now"}, {"tmslTalkEne quit", "tmslTalkEne now"}},
        // The handicap list: three characters a piece.
        {{"tmsl444ab", "c"}, {"", "tmsl444abc"}},
        {{"tmsl444"}, {"tmsl444"}},
        // A message whose first bytes end a read.
        {{"tmsl0004736tms", "lddd"}, {"tmsl0004736", "tmslddd"}},
        {{"tmsleeetmslTal", "kEne x"}, {"tmsleee", "tmslTalkEne x"}},
        // A position update is whole at 92 bytes, or 96 in its set-up form.
        {{"tmslToWQiMian" + board, "1", "0"}, {"", "", "tmslToWQiMian" + board + "10"}},
        {{"tmslToWQiMian" + board + "EN", "D.1", "1"},
         {"", "", "tmslToWQiMian" + board + "END.11"}},
        // A saved game ends with "END.".
        {{"tmsl777" + board + "ab", "cdEN", "D.140"}, {"", "", "tmsl777" + board + "abcdEND.140"}},
        // Bytes that start nothing are handled as they came.
        {{"hello"}, {"hello"}},
    };
    for (const auto& c : cases) {
        MessageReader reader;
        for (int i = 0; i < c.reads.size(); ++i) {
            const QByteArray joined = reader.feed(c.reads[i]).join('|');
            EXPECT_EQ(joined, c.afterEach[i]) << c.reads.join('+').toStdString() << " read " << i;
        }
        EXPECT_FALSE(reader.holding()) << c.reads.join('+').toStdString();
    }
}

TEST(MessageReader, AConnectionsEndHandsOnTheHeldTail) {
    MessageReader reader;
    EXPECT_TRUE(reader.feed("tmsl00047").isEmpty());
    EXPECT_TRUE(reader.holding());
    EXPECT_EQ(reader.flush(), (QList<QByteArray>{"tmsl00047"}));
}

TEST(MessageReader, OversizedInputIsDroppedAndTheStreamGoesOn) {
    MessageReader reader;
    // A "chat line" that never ends, fed in pieces.
    EXPECT_TRUE(reader.feed("tmslTalkEne").isEmpty());
    for (int i = 0; i < 3; ++i) reader.feed(QByteArray(kMaxMessageBytes + 1, 'x'));
    EXPECT_GE(reader.dropped(), 1);
    // The next message still comes through.
    QList<QByteArray> out = reader.feed("tmsl0004736");
    out += reader.flush();
    EXPECT_TRUE(out.contains("tmsl0004736")) << out.join('|').left(200).toStdString();
    // One huge glued read: the big part is dropped, the rest kept.
    MessageReader second;
    QByteArray read = "tmslTalkEne" + QByteArray(kMaxMessageBytes + 10, 'y') + "tmslddd";
    EXPECT_EQ(second.feed(read), (QList<QByteArray>{"tmslddd"}));
    EXPECT_EQ(second.dropped(), 1);
}

}  // namespace
}  // namespace tamsel
