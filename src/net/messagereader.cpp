#include "net/messagereader.h"

#include "net/message.h"

namespace tamsel {

namespace {

// The header a continuation of this chat line gets, or nothing for text
// that cannot be continued (a name ends where it ends).
QByteArray chatHeaderOf(const QByteArray& text) {
    const std::optional<MessageKind> kind = messageStartAt(text, 0);
    if (!kind) return {};
    if (*kind != MessageKind::TalkEne && *kind != MessageKind::TalkSer &&
        *kind != MessageKind::TalkWat)
        return {};
    const qsizetype wordEnd = qstrlen(kMessagePrefix) + qstrlen(kindWord(*kind));
    qsizetype headerEnd = wordEnd;
    if (*kind == MessageKind::TalkWat) {
        // A relayed watcher's line: its name and the separator go with it.
        const qsizetype separator = text.indexOf(kFieldSeparator, wordEnd);
        if (separator >= 0) headerEnd = separator + 1;
    }
    return text.first(headerEnd);
}

}  // namespace

void MessageReader::emitPart(QList<QByteArray>& out, QByteArray part) {
    if (part.size() > kMaxMessageBytes) {
        ++dropped_;
        return;
    }
    out.push_back(std::move(part));
}

void MessageReader::takeOpenText(QList<QByteArray>& out, QByteArray text) {
    const qsizetype next = messageStartInTail(text);
    if (next > 0) carry_ = text.sliced(next);
    if (text.size() <= kMaxMessageBytes) chatHeader_ = chatHeaderOf(text);
    emitPart(out, std::move(text));
}

QList<QByteArray> MessageReader::feed(QByteArrayView bytes) {
    QList<QByteArray> out;
    if (bytes.isEmpty()) return out;
    QByteArray input;
    QByteArray continued;
    if (!held_.isEmpty()) {
        input = std::exchange(held_, {});
        input += bytes;
    } else {
        if (!carry_.isEmpty()) {
            QByteArray joined = carry_;
            joined += bytes;
            if (startsMessage(joined)) input = std::move(joined);
        }
        if (input.isEmpty()) {
            input = bytes.toByteArray();
            if (!startsMessage(input)) continued = chatHeader_;
        }
    }
    carry_.clear();
    chatHeader_.clear();

    QList<QByteArray> parts = splitGluedMessages(input);
    // More of the chat line last taken as ended.
    if (!continued.isEmpty()) parts.front().prepend(continued);
    QByteArray last = parts.takeLast();
    for (QByteArray& part : parts) emitPart(out, std::move(part));
    // The first bytes of a next message may end the read: what comes before
    // them goes out if it is whole by its kind, and they wait for the rest.
    const qsizetype next = messageStartInTail(last);
    if (next > 0 && messageEnd(QByteArrayView(last).first(next)) == MessageEnd::Whole) {
        emitPart(out, last.first(next));
        last.remove(0, next);
    }
    switch (messageEnd(last)) {
        case MessageEnd::Whole:
            emitPart(out, std::move(last));
            break;
        case MessageEnd::Open:
            takeOpenText(out, std::move(last));
            break;
        case MessageEnd::Partial:
            if (last.size() > kMaxMessageBytes) {
                // A message that never ends: dropped, except for what could
                // still start the next one, so the buffer stays bounded.
                ++dropped_;
                const qsizetype tail = messageStartInTail(last);
                if (tail > 0) held_ = last.sliced(tail);
            } else {
                held_ = std::move(last);
            }
            break;
    }
    return out;
}

QList<QByteArray> MessageReader::flush() {
    QList<QByteArray> out;
    carry_.clear();
    chatHeader_.clear();
    if (!held_.isEmpty()) emitPart(out, std::exchange(held_, {}));
    return out;
}

}  // namespace tamsel
