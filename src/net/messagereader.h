// Cuts the bytes of one connection into messages by their content alone.
// The wire has no delimiter: each message was written as one write. Reads
// that hold several messages are cut before every later "tmsl" + kind word.
// A tail that is certainly not whole (a prefix or kind word cut short, a
// move short of its four digits, a position short of its size) waits for
// the rest as long as the connection lives, however late it comes. Free
// text (a name, a chat line) has no end on the wire: it ends where the
// bytes at hand end, and what of it comes later without a prefix of its
// own is handed on as more of the same chat line.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace tamsel {

class MessageReader {
public:
    // The messages these bytes complete, in order.
    QList<QByteArray> feed(QByteArrayView bytes);
    // The held tail as it stands (the connection has ended).
    QList<QByteArray> flush();
    bool holding() const { return !held_.isEmpty(); }
    // Messages longer than kMaxMessageBytes dropped so far.
    int dropped() const { return dropped_; }

private:
    void emitPart(QList<QByteArray>& out, QByteArray part);
    void takeOpenText(QList<QByteArray>& out, QByteArray text);

    // A tail that is not whole yet.
    QByteArray held_;
    // The last bytes of free text taken as ended that could also be the
    // first bytes of the next message ("t", "tmsl", "tmslTa"): if what
    // comes next completes them into a message start, they were that.
    QByteArray carry_;
    // "tmsl" + word (and a relayed line's name) of a chat line taken as
    // ended: bytes that follow with no prefix of their own continue it.
    QByteArray chatHeader_;
    int dropped_ = 0;
};

}  // namespace tamsel
