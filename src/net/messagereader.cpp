#include "net/messagereader.h"

#include "net/message.h"

namespace tamsel {

void MessageReader::emitPart(QList<QByteArray>& out, QByteArray part) {
    if (part.size() > kMaxMessageBytes) {
        ++dropped_;
        return;
    }
    out.push_back(std::move(part));
}

QList<QByteArray> MessageReader::feed(QByteArrayView bytes) {
    QList<QByteArray> out;
    if (bytes.isEmpty()) return out;
    held_ += bytes;
    QList<QByteArray> parts = splitGluedMessages(held_);
    held_.clear();
    QByteArray last = parts.takeLast();
    for (QByteArray& part : parts) emitPart(out, std::move(part));
    // The first bytes of a next message may end the read: what comes before
    // them goes out if it is whole, and they wait for the rest.
    const qsizetype next = messageStartInTail(last);
    if (next > 0 && !mayBeIncomplete(QByteArrayView(last).first(next))) {
        emitPart(out, last.first(next));
        last.remove(0, next);
    }
    if (!mayBeIncomplete(last) && messageStartInTail(last) < 0) {
        emitPart(out, std::move(last));
    } else if (last.size() > kMaxMessageBytes) {
        // A message that never ends: dropped, except for what could still
        // start the next one, so the buffer stays bounded.
        ++dropped_;
        const qsizetype tail = messageStartInTail(last);
        held_ = tail > 0 ? last.sliced(tail) : QByteArray();
    } else {
        held_ = std::move(last);
    }
    return out;
}

QList<QByteArray> MessageReader::flush() {
    QList<QByteArray> out;
    if (!held_.isEmpty()) emitPart(out, std::exchange(held_, {}));
    return out;
}

}  // namespace tamsel
