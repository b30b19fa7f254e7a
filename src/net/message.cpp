/*
 * Builds and takes apart the wire messages; kindWord, encodeMessage, recognise and the boundary
 * checks all read the one kKinds table. Each side parses with parseMessage over its own order,
 * where the first kind recognised wins. A receiver cuts a read with splitGluedMessages, then asks
 * messageEnd, startsMessage and messageStartInTail whether the bytes at hand finish a message or
 * must wait for more. Text crosses the wire as GBK through wireText and payloadText.
 */
#include "net/message.h"

#include <array>
#include <string_view>

#include "text/gbk.h"

namespace tamsel {

namespace {

// Sized from the literal: the view must not look for the end at compile time.
constexpr QByteArrayView kPrefix(kMessagePrefix, sizeof(kMessagePrefix) - 1);

struct KindEntry {
    MessageKind kind;
    const char* word;
};

// Every kind with its word; the words are distinct and none begins another.
constexpr std::array<KindEntry, 33> kKinds{{
    {MessageKind::Server, "Server"},       {MessageKind::Enemy, "Enemy"},
    {MessageKind::Watcher, "Watcher"},     {MessageKind::Client, "Client"},
    {MessageKind::HaveOne, "HaveOne"},     {MessageKind::NotBegin, "NotBegin"},
    {MessageKind::QuitWat, "QuitWat"},     {MessageKind::QuitCli, "QuitCli"},
    {MessageKind::QuitSer, "QuitSer"},     {MessageKind::TalkEne, "TalkEne"},
    {MessageKind::TalkSer, "TalkSer"},     {MessageKind::TalkWat, "TalkWat"},
    {MessageKind::ToWQiMian, "ToWQiMian"}, {MessageKind::Move, "000"},
    {MessageKind::TakeBackAsk, "ddd"},     {MessageKind::TakeBackYes, "eee"},
    {MessageKind::TakeBackNo, "fff"},      {MessageKind::DrawAsk, "ggg"},
    {MessageKind::DrawYes, "hhh"},         {MessageKind::DrawNo, "iii"},
    {MessageKind::Resign, "jjj"},          {MessageKind::SwapAsk, "111"},
    {MessageKind::SwapYes, "222"},         {MessageKind::SwapNo, "333"},
    {MessageKind::Start, "444"},           {MessageKind::HandicapRefused, "555"},
    {MessageKind::Started, "666"},         {MessageKind::Position, "777"},
    {MessageKind::ContinueYes, "888"},     {MessageKind::ContinueNo, "999"},
    {MessageKind::SetupAsk, "aaa"},        {MessageKind::SetupYes, "bbb"},
    {MessageKind::SetupNo, "ccc"},
}};

#define TAMSEL_GAME_KINDS                                                                         \
    MessageKind::Move, MessageKind::TakeBackAsk, MessageKind::TakeBackYes,                        \
        MessageKind::TakeBackNo, MessageKind::DrawAsk, MessageKind::DrawYes, MessageKind::DrawNo, \
        MessageKind::Resign, MessageKind::SwapAsk, MessageKind::SwapYes, MessageKind::SwapNo,     \
        MessageKind::Start, MessageKind::HandicapRefused, MessageKind::Started,                   \
        MessageKind::Position, MessageKind::ContinueYes, MessageKind::ContinueNo,                 \
        MessageKind::SetupAsk, MessageKind::SetupYes, MessageKind::SetupNo

// The host recognises only the challenger's and watchers' names and chat lines, then the game
// kinds.
constexpr MessageKind kHostOrder[] = {MessageKind::Enemy, MessageKind::Watcher,
                                      MessageKind::TalkWat, MessageKind::TalkEne,
                                      TAMSEL_GAME_KINDS};

// What a host sends a newcomer; challenger and watcher try these before any game kind, the watcher
// then ToWQiMian.
#define TAMSEL_CLIENT_KINDS                                                                      \
    MessageKind::Server, MessageKind::Client, MessageKind::Watcher, MessageKind::TalkWat,        \
        MessageKind::TalkEne, MessageKind::HaveOne, MessageKind::NotBegin, MessageKind::TalkSer, \
        MessageKind::QuitWat, MessageKind::QuitCli, MessageKind::QuitSer

constexpr MessageKind kChallengerOrder[] = {TAMSEL_CLIENT_KINDS, TAMSEL_GAME_KINDS};
constexpr MessageKind kWatcherOrder[] = {TAMSEL_CLIENT_KINDS, MessageKind::ToWQiMian,
                                         TAMSEL_GAME_KINDS};

#undef TAMSEL_GAME_KINDS
#undef TAMSEL_CLIENT_KINDS

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `text`, a non-empty tail, is the first part of "tmsl" + a word
// without being a whole one.
bool isPartialStart(QByteArrayView text) {
    // Up to four bytes the text can only be part of the prefix; an exact "tmsl" counts as partial
    // because no word follows yet.
    if (text.size() <= kPrefix.size()) return kPrefix.startsWith(text);
    if (!text.startsWith(kPrefix)) return false;
    const QByteArrayView rest = text.sliced(kPrefix.size());
    for (const KindEntry& entry : kKinds) {
        const QByteArrayView word(entry.word);
        // Only a word strictly longer than what follows the prefix counts: "tmslTalk" matches
        // three words and is partial, while "tmslTalkEne" is whole and returns false.
        if (word.size() > rest.size() && word.startsWith(rest)) return true;
    }
    return false;
}

// The longest "tmsl" + word.
constexpr qsizetype kLongestStart = 4 + 9;

// Whether a position payload (board string, digit pairs, "END.") has come
// to its end, or has gone past any honest length.
bool positionTextEnded(QByteArrayView payload) {
    // Room for the 90-byte board and 401 digit pairs. Example: "END." at offset 90 ends at once;
    // 900 bytes with no "END." end at i = 894, past 892. A payload too short to hold "END." after
    // the board stays unended.
    constexpr qsizetype kMovesLimit = 90 + 2 * 401;
    for (qsizetype i = 90; i + 4 <= payload.size(); i += 2) {
        if (payload.sliced(i, 4) == QByteArrayView("END.")) return true;
        if (i > kMovesLimit) return true;
    }
    return false;
}

// A position update tail: board string, then two digits, or "END." and two
// digits at the start from a set-up position.
bool positionUpdateWhole(QByteArrayView tail) {
    // Byte 90 starts either the two digits or "END.", so "EN" there means 92 bytes are not enough
    // and 90 + 4 + 2 = 96 are needed.
    if (tail.size() < 92) return false;
    if (tail.sliced(90, 2) == QByteArrayView("EN")) return tail.size() >= 96;
    return true;
}

}  // namespace

const char* kindWord(MessageKind kind) {
    for (const KindEntry& entry : kKinds) {
        if (entry.kind == kind) return entry.word;
    }
    return "";
}

QByteArray encodeMessage(MessageKind kind, QByteArrayView payload) {
    QByteArray out(kMessagePrefix);
    out += kindWord(kind);
    out += payload;
    return out;
}

QByteArray encodeMessage(MessageKind kind, const QString& payload) {
    return encodeMessage(kind, wireText(payload));
}

QByteArray wireText(const QString& text) {
    return QByteArray::fromStdString(utf8ToGbk(text.toStdString()));
}

// Example: "tmslEnemyBob" as Enemy finds the word at 4 and gives "Bob". A word whose first
// occurrence is at 5 or later, inside the payload, is not this kind.
std::optional<QByteArray> recognise(QByteArrayView text, MessageKind kind) {
    const QByteArrayView word(kindWord(kind));
    const qsizetype at = text.indexOf(word);
    if (at < 0 || at > 4) return std::nullopt;
    return text.sliced(at + word.size()).toByteArray();
}

std::optional<Message> parseMessage(QByteArrayView text, std::span<const MessageKind> order) {
    for (MessageKind kind : order) {
        if (std::optional<QByteArray> payload = recognise(text, kind)) {
            return Message{kind, std::move(*payload)};
        }
    }
    return std::nullopt;
}

std::span<const MessageKind> hostOrder() {
    return kHostOrder;
}
std::span<const MessageKind> challengerOrder() {
    return kChallengerOrder;
}
std::span<const MessageKind> watcherOrder() {
    return kWatcherOrder;
}

// Example: from = 0 gives "89" and to = 89 (row 9, file 8) gives "00", so the payload is "8900".
// Squares must lie in 0..89 for each to stay a single digit.
QByteArray movePayload(int from, int to) {
    const auto digit = [](int value) { return static_cast<char>('0' + value); };
    const char digits[4] = {digit(8 - from % 9), digit(9 - from / 9), digit(8 - to % 9),
                            digit(9 - to / 9)};
    return QByteArray(digits, 4);
}

// No turning here, the sender did it: "8900" gives files 8, 0 and rows 9, 0, so squares 89 and 0.
// Bytes after the fourth are ignored.
std::optional<std::pair<int, int>> moveSquares(QByteArrayView payload) {
    if (payload.size() < 4) return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        if (!isDigit(payload[i])) return std::nullopt;
    }
    const int files[2] = {payload[0] - '0', payload[2] - '0'};
    const int rows[2] = {payload[1] - '0', payload[3] - '0'};
    if (files[0] > 8 || files[1] > 8) return std::nullopt;
    return std::pair{rows[0] * 9 + files[0], rows[1] * 9 + files[1]};
}

QString payloadText(QByteArrayView payload) {
    return QString::fromStdString(
        gbkToUtf8(std::string_view(payload.data(), static_cast<std::size_t>(payload.size()))));
}

// An at equal to the size leaves an empty rest that fails the prefix test. Since no word begins
// another, at most one entry can match.
std::optional<MessageKind> messageStartAt(QByteArrayView bytes, qsizetype at) {
    if (at < 0 || at > bytes.size()) return std::nullopt;
    const QByteArrayView rest = bytes.sliced(at);
    if (!rest.startsWith(kPrefix)) return std::nullopt;
    const QByteArrayView afterPrefix = rest.sliced(kPrefix.size());
    for (const KindEntry& entry : kKinds) {
        if (afterPrefix.startsWith(QByteArrayView(entry.word))) return entry.kind;
    }
    return std::nullopt;
}

// Scanning from 1 keeps the leading message whole, and a "tmsl" without a word stays inside the
// current part. Example: "tmsldddtmsl0001234" is cut at 7 into two parts; an empty read still
// gives one empty part.
QList<QByteArray> splitGluedMessages(QByteArrayView read) {
    QList<QByteArray> parts;
    qsizetype start = 0;
    qsizetype at = read.indexOf(kPrefix, 1);
    while (at > 0) {
        if (messageStartAt(read, at)) {
            parts.push_back(read.sliced(start, at - start).toByteArray());
            start = at;
        }
        at = read.indexOf(kPrefix, at + 1);
    }
    if (start < read.size() || parts.isEmpty()) parts.push_back(read.sliced(start).toByteArray());
    return parts;
}

namespace {

// Whether GBK text ends inside a two-byte character.
bool endsInsideCharacter(QByteArrayView text) {
    // A lead byte 0x81..0xFE takes the next byte with it, so stepping past the end means the last
    // lead byte lost its partner. Example: bytes 41 B0 end with i = 3 > 2.
    qsizetype i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        i += byte >= 0x81 && byte <= 0xFE ? 2 : 1;
    }
    return i > text.size();
}

MessageEnd openText(QByteArrayView payload) {
    return payload.isEmpty() || endsInsideCharacter(payload) ? MessageEnd::Partial
                                                             : MessageEnd::Open;
}

}  // namespace

// Bytes that start no message are Whole so they are handled at once rather than waited on; a
// prefix or word cut short is Partial before any payload is looked at.
MessageEnd messageEnd(QByteArrayView text) {
    if (text.isEmpty()) return MessageEnd::Whole;
    if (isPartialStart(text)) return MessageEnd::Partial;
    const std::optional<MessageKind> kind = messageStartAt(text, 0);
    if (!kind) return MessageEnd::Whole;
    const QByteArrayView payload = text.sliced(kPrefix.size() + qstrlen(kindWord(*kind)));
    const auto whole = [](bool done) { return done ? MessageEnd::Whole : MessageEnd::Partial; };
    switch (*kind) {
        case MessageKind::Move:
            return whole(payload.size() >= 4);
        case MessageKind::ToWQiMian:
            return whole(positionUpdateWhole(payload));
        case MessageKind::Client: {
            // The name runs to the first separator and a position update follows; with no
            // separator yet the message is Partial.
            const qsizetype separator = payload.indexOf(kFieldSeparator);
            return whole(separator >= 0 && positionUpdateWhole(payload.sliced(separator + 1)));
        }
        case MessageKind::Position:
            return whole(positionTextEnded(payload));
        // Three characters for each piece given as odds; none at all is a
        // start without odds.
        case MessageKind::Start:
            // Example: 6 bytes are two entries and Open, 7 bytes are Partial.
            return payload.size() % 3 == 0 ? MessageEnd::Open : MessageEnd::Partial;
        // Names and chat lines are never empty.
        case MessageKind::Server:
        case MessageKind::Enemy:
        case MessageKind::Watcher:
        case MessageKind::QuitWat:
        case MessageKind::TalkEne:
        case MessageKind::TalkSer:
        case MessageKind::TalkWat:
            return openText(payload);
        // Payload-free answers, and HaveOne, NotBegin, QuitCli and QuitSer whatever follows them,
        // are whole as soon as the word is.
        default:
            return MessageEnd::Whole;
    }
}

bool startsMessage(QByteArrayView text) {
    return !text.isEmpty() && (isPartialStart(text) || messageStartAt(text, 0));
}

// Tails of 12 bytes down to 1 are tried, longest first; 13 would already be a whole "tmsl" plus
// the longest word. Example: "tmsl000123tm" gives 10, from the tail "tm".
qsizetype messageStartInTail(QByteArrayView text) {
    const qsizetype longest = std::min(kLongestStart - 1, text.size() - 1);
    for (qsizetype length = longest; length >= 1; --length) {
        if (isPartialStart(text.last(length))) return text.size() - length;
    }
    return -1;
}

// Other_Control covers tabs, line feeds and the field separator 0x13.
QString plainLine(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        switch (c.category()) {
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
                c = QLatin1Char(' ');
                break;
            default:
                break;
        }
    }
    return out;
}

// Characters outside Latin-1 turn into '?' in latin and so never join a prefix or word. The
// full-width prefix is also four units, so positions after a replacement still line up; a "tmsl"
// with no kind word is left as typed.
QString neutralisedFreeText(const QString& text) {
    QString out = plainLine(text);
    static const QString kFullWidthPrefix = QStringLiteral("ｔｍｓｌ");
    const QByteArray latin = out.toLatin1();  // positions match: one byte per character
    for (qsizetype at = out.indexOf(QLatin1String(kMessagePrefix)); at >= 0;
         at = out.indexOf(QLatin1String(kMessagePrefix), at + 1)) {
        if (messageStartAt(QByteArrayView(latin), at)) out.replace(at, 4, kFullWidthPrefix);
    }
    return out;
}

}  // namespace tamsel
