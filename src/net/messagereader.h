// Cuts the bytes of one connection into messages. The wire has no
// delimiter: each read was meant to be one message. Reads that hold several
// messages are cut before every later "tmsl" + kind word; a read that ends
// inside a message keeps that tail until the rest arrives. A tail whose end
// cannot be told from its bytes (a name, a chat line) is held until more
// bytes come or the connection has been quiet for a moment (flush).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace tamsel {

class MessageReader {
public:
    // The messages these bytes complete, in order.
    QList<QByteArray> feed(QByteArrayView bytes);
    // The held tail as it stands (the connection went quiet or closed).
    QList<QByteArray> flush();
    bool holding() const { return !held_.isEmpty(); }
    // Messages longer than kMaxMessageBytes dropped so far.
    int dropped() const { return dropped_; }

private:
    void emitPart(QList<QByteArray>& out, QByteArray part);

    QByteArray held_;
    int dropped_ = 0;
};

}  // namespace tamsel
