// The network message: the prefix "tmsl", a kind word and a payload, as GBK
// bytes with no terminator and no length field. This file knows the words,
// how a received text is recognised and cut, and where two messages glued
// into one read part; what a message means is the network game's business.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>
#include <span>
#include <utility>

namespace tamsel {

inline constexpr char kMessagePrefix[] = "tmsl";
// Ends a name that is followed by more data ("Client", a relayed "TalkWat").
inline constexpr char kFieldSeparator = '\x13';
// No honest message comes near this (the longest is a saved game of 400
// moves, under 900 bytes); anything longer is dropped unread.
inline constexpr int kMaxMessageBytes = 4096;

enum class MessageKind {
    Server,     // host -> newcomer: the host's name
    Enemy,      // challenger -> host: its name
    Watcher,    // watcher -> host: its name; host -> others: a watcher joined
    Client,     // host -> new watcher: challenger's name, separator, position
    HaveOne,    // host -> refused challenger
    NotBegin,   // host -> refused watcher
    QuitWat,    // host -> others: a watcher left
    QuitCli,    // host -> watchers: the challenger left
    QuitSer,    // host -> watchers: the host is closing
    TalkEne,    // a player's chat line
    TalkSer,    // host -> watchers: the host's chat line
    TalkWat,    // a watcher's chat line (relayed with its name)
    ToWQiMian,  // host -> watchers: the position
    Move,       // "000": four digits
    TakeBackAsk,
    TakeBackYes,
    TakeBackNo,
    DrawAsk,
    DrawYes,
    DrawNo,
    Resign,
    SwapAsk,
    SwapYes,
    SwapNo,
    Start,            // "444": the handicap removals
    HandicapRefused,  // "555"
    Started,          // "666"
    Position,         // "777": a saved game or a set-up position
    ContinueYes,      // "888"
    ContinueNo,       // "999"
    SetupAsk,
    SetupYes,
    SetupNo,
};

const char* kindWord(MessageKind kind);

// "tmsl" + the kind word + the payload as it stands (already GBK).
QByteArray encodeMessage(MessageKind kind, QByteArrayView payload = {});
inline QByteArray encodeMessage(MessageKind kind, const QByteArray& payload) {
    return encodeMessage(kind, QByteArrayView(payload));
}
// The same with a text payload, written in GBK.
QByteArray encodeMessage(MessageKind kind, const QString& payload);

// The recognition rule: the first occurrence of the kind word must start at
// character 1 to 5; then everything up to the word is cut off and the rest
// is the payload. The prefix itself is not compared.
std::optional<QByteArray> recognise(QByteArrayView text, MessageKind kind);

struct Message {
    MessageKind kind;
    QByteArray payload;  // GBK bytes
};

// The first kind of `order` the text is recognised as.
std::optional<Message> parseMessage(QByteArrayView text, std::span<const MessageKind> order);

// The orders in which each side tries the kinds.
std::span<const MessageKind> hostOrder();
std::span<const MessageKind> challengerOrder();
std::span<const MessageKind> watcherOrder();

// The move's payload: the squares (row * 9 + file on the sender's board
// as shown) written as the peer sees them, its board being turned through
// 180 degrees: file 8 - f, row 9 - r, for the origin and then the
// destination.
QByteArray movePayload(int from, int to);
// The squares of a received move on our own board; nothing unless the
// first four characters are digits naming files 0..8 and rows 0..9.
std::optional<std::pair<int, int>> moveSquares(QByteArrayView payload);

// GBK payload to text (bytes GBK lacks become U+FFFD), and text to GBK
// (characters GBK lacks become '?').
QString payloadText(QByteArrayView payload);
QByteArray wireText(const QString& text);

// The kind whose word follows "tmsl" at `at`, if a whole word does.
std::optional<MessageKind> messageStartAt(QByteArrayView bytes, qsizetype at);

// A read cut before every later "tmsl" that is followed by a kind word, so
// that messages glued together in one read are handled one by one.
QList<QByteArray> splitGluedMessages(QByteArrayView read);

// How much the bytes of one message, taken as they stand, tell of its end.
enum class MessageEnd {
    // A message complete by its kind: a move's four digits, an answer with
    // no payload, a whole position; and bytes that start no message at all.
    Whole,
    // Certainly not all there yet: the prefix or the kind word cut short, a
    // move or a position short of its size, a name or a chat line with no
    // character yet or cut inside one, a handicap list cut inside an entry.
    Partial,
    // Free text (a name, a chat line, the handicap list) that may end here:
    // the wire gives it no end mark, so it ends where the bytes at hand end.
    Open,
};
MessageEnd messageEnd(QByteArrayView text);

// Whether the text is the start of a message: "tmsl" and a whole kind
// word, or the first bytes of that ("t", "tm", ..., "tmslTalk").
bool startsMessage(QByteArrayView text);

// Where the text ends with the first bytes of another message ("t", "tm",
// ..., "tmslTalk"), which may be the start of the next one; -1 if it does
// not. The whole text does not count.
qsizetype messageStartInTail(QByteArrayView text);

// A peer's text as one plain line: control, formatting and line-break
// characters become spaces, so nothing it holds can act on the pane.
QString plainLine(const QString& text);

// Our own free text (a name, a chat line) can never be taken for a
// message boundary: a "tmsl" followed by a kind word is written with
// full-width letters, and control and line-break characters (the field
// separator among them) become spaces.
QString neutralisedFreeText(const QString& text);

}  // namespace tamsel
