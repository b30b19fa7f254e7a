/*
 * Renders the chat pane as a read-only, unwrapped QTextEdit into which the code inserts lines it
 * has already wrapped. Each added line becomes an Entry kept in entries_, together with the number
 * of blocks its writing added. rewrite clears the document and writes every entry again when the
 * width, board size or screen values change. dropOldest uses the stored block counts to cut the
 * oldest entries from the top. empty_ records that the document's always-present first block is
 * still unused, so the first line writes into it instead of opening a new one. Bullets and choice
 * buttons are image resources of the document and are registered again after each clear.
 */
#include "ui/panes/talkrichview.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

#include "ui/panes/chatwrap.h"
#include "text/gbk.h"
#include "ui/windowimages.h"

namespace tamsel {

namespace {

// The main window's component name: the measure of a relayed line's prefix.
constexpr const char* kComponentName = "ChessForm";

// A bullet:N name refers to the document image resource that addBullets registers for index N.
QUrl bulletUrl(int index) { return QUrl(QStringLiteral("bullet:%1").arg(index)); }

// Choice buttons are images in the text carrying a link, so they scroll and
// clear with the lines around them.
constexpr int kChoiceWidth = 100;
constexpr int kChoiceHeight = 25;
const QString kChoiceScheme = QStringLiteral("choice:");

// Draws a raised, enabled push button in the widget's current style onto a transparent 100 by 25
// pixmap; the image does not change on hover or press.
QPixmap choiceButtonImage(const QString& caption, const QFont& font, QWidget* styleSource) {
    QPixmap image(kChoiceWidth, kChoiceHeight);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionButton option;
    option.initFrom(styleSource);
    option.rect = image.rect();
    option.text = caption;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    painter.setFont(font);
    option.fontMetrics = QFontMetrics(font);
    styleSource->style()->drawControl(QStyle::CE_PushButton, &option, &painter, styleSource);
    return image;
}

// Returns 3 for choice:3, and -1 for an empty anchor, another scheme, or text after the prefix
// that is not a number.
int choiceIndexAt(const QString& anchor) {
    if (!anchor.startsWith(kChoiceScheme)) return -1;
    bool ok = false;
    const int index = anchor.mid(kChoiceScheme.size()).toInt(&ok);
    return ok ? index : -1;
}

}  // namespace

TalkRichView::TalkRichView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    // NoWrap, because wrapChatText has already cut every line and the view's own wrapping would
    // cut them again.
    setLineWrapMode(QTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    viewport()->setMouseTracking(true);
    // Lines are wrapped for the viewport's width; a scroll bar that came and
    // went with the content would change that width under them.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    addBullets();
    // Without a primary screen, the members keep their initial values until setScreen is called.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        screenHeight_ = screen->geometry().height();
        dotsPerInch_ = screen->logicalDotsPerInch();
    }
}

void TalkRichView::setScreen(int screenHeight, double dotsPerInch) {
    screenHeight_ = screenHeight;
    dotsPerInch_ = dotsPerInch;
    // Each call rewrites the pane even when the values are unchanged, unlike setBoardSize.
    rewrite();
}

void TalkRichView::setBoardSize(int size) {
    if (size == boardSize_) return;
    boardSize_ = size;
    rewrite();
}

int TalkRichView::bulletSize() const {
    // A board size of 1 or less gives 16-pixel bullets, 2 gives 20, and anything larger gives 24.
    return boardSize_ <= 1 ? 16 : boardSize_ == 2 ? 20 : 24;
}

void TalkRichView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // Only a change of width rewrites; a change of height alone leaves the lines as they are.
    if (viewport()->width() != wrappedWidth_) rewrite();
}

void TalkRichView::setNames(const QString& own, const QString& opponent) {
    ownName_ = own;
    // Nothing is redrawn here.
    opponentName_ = opponent;
}

int TalkRichView::wrapLimit() const {
    return chatWrapLimit(viewport()->width(), screenHeight_, dotsPerInch_);
}

QTextCharFormat TalkRichView::styleFormat(int style) const {
    QTextCharFormat format;
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setBold(true);
    // The big window's sizes; a point less for each size smaller, down to 9.
    const int points = style <= 7 && dotsPerInch_ <= 108 ? 11 : 9;
    font.setPointSize(std::max(9, points - (3 - boardSize_)));
    format.setFont(font);
    // Style 6, and any style not listed, keeps the palette's window text colour.
    QColor colour = palette().color(QPalette::WindowText);
    switch (style) {
        case 0: colour = Qt::black; break;
        case 1: colour = Qt::blue; break;
        case 2: colour = QColor(0, 0, 128); break;
        case 3: colour = QColor(128, 0, 0); break;
        case 4:
        case 7: colour = QColor(128, 128, 0); break;
        case 5:
            colour = QColor(0, 128, 0);
            format.setFontUnderline(true);
            break;
        case 8: colour = Qt::red; break;
        default: break;
    }
    format.setForeground(colour);
    return format;
}

void TalkRichView::startLine(int bullet) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!empty_) cursor.insertBlock();
    empty_ = false;
    cursor.insertText(QString(), styleFormat(0));
    QTextImageFormat image;
    image.setName(bulletUrl(bullet).toString());
    image.setWidth(bulletSize());
    image.setHeight(bulletSize());
    image.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    cursor.insertImage(image);
}

void TalkRichView::writeWrapped(const QString& prefix, const QString& text) {
    const QFontMetrics metrics(styleFormat(6).font());
    // The prefix's GBK byte length is a count separate from its pixel width; a two-character
    // Chinese name followed by ">:" is 6 bytes.
    const int prefixBytes = static_cast<int>(utf8ToGbk(prefix.toStdString()).size());
    const QStringList lines =
        wrapChatText(text, wrapLimit(), metrics.horizontalAdvance(prefix), prefixBytes,
                     [&](const QString& piece) { return metrics.horizontalAdvance(piece); });
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) cursor.insertBlock();
        // The first piece continues the block that the bullet or prefix started; each further
        // piece opens a block of its own.
        cursor.insertText(lines[i], styleFormat(6));
    }
}

namespace {

// Inserted text is plain, but a line break in it would still open a new
// block: every text stays on the line it was given for.
QString oneLine(QString text) {
    // Every control, format, line separator or paragraph separator character, tab and newline
    // included, becomes a space.
    for (QChar& c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

}  // namespace

void TalkRichView::addLine(const QString& rawText, ChatKind kind, const QString& rawName) {
    const QString text = oneLine(rawText);
    const QString name = oneLine(rawName);
    const bool chat = kind == ChatKind::Own || kind == ChatKind::Opponent ||
                      kind == ChatKind::Watcher || kind == ChatKind::PeerWatcher;
    // Only chat kinds are skipped when empty; headings, notices and continuations with empty text
    // are still added.
    if (chat && text.isEmpty()) return;
    // A line keeps the name it was written with, also when it is wrapped again.
    const QString who = kind == ChatKind::Own        ? ownName_
                        : kind == ChatKind::Opponent ? opponentName_
                                                     : name;
    // Choices stay empty; append counts the blocks after writing.
    append({text, kind, who, {}});
}

void TalkRichView::append(Entry entry) {
    // The block counts before and after writing give the number of blocks this entry added, which
    // dropOldest relies on.
    const int before = document()->blockCount();
    write(entry);
    entry.blocks = document()->blockCount() - before;
    entries_.append(std::move(entry));
    // Dropped a tenth at a time, so that trimming is rare.
    if (entries_.size() > kMaxEntries) dropOldest(entries_.size() - kMaxEntries * 9 / 10);
    // Every append scrolls to the bottom, wherever the user had scrolled.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TalkRichView::dropOldest(int count) {
    // A continuation is written on in its line's last block: it goes with it.
    while (count < entries_.size() && entries_[count].kind == ChatKind::Continuation &&
           entries_[count].choices.isEmpty())
        ++count;
    // If every entry would have to go, nothing is dropped at all.
    if (count >= entries_.size()) return;
    // The first entry also holds the document's first block, which it did
    // not add; every later one begins with a block of its own.
    int blocks = 1;
    for (int i = 0; i < count; ++i) blocks += entries_[i].blocks;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    // Moving that many blocks from the start lands on the first block of entries_[count], so the
    // removal takes exactly the dropped entries' blocks.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, blocks);
    cursor.removeSelectedText();
    entries_.remove(0, count);
    // The new first entry's opening block is now the document's first block, which is not counted,
    // by the rule above.
    if (!entries_.isEmpty()) entries_.first().blocks -= 1;
}

void TalkRichView::write(const Entry& entry) {
    // An entry with choices is written only as buttons, whatever its text or kind.
    if (!entry.choices.isEmpty()) {
        writeChoices(entry.choices);
        return;
    }
    const QString& text = entry.text;
    const QString& name = entry.name;
    switch (entry.kind) {
        case ChatKind::Heading: {
            startLine(0);
            QTextCursor cursor(document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QString(), styleFormat(5));
            cursor.insertText(text, styleFormat(8));
            break;
        }
        case ChatKind::Notice:
            startLine(0);
            writeWrapped(QString(), text);
            break;
        case ChatKind::Own:
        case ChatKind::Opponent:
        case ChatKind::Watcher:
        case ChatKind::PeerWatcher: {
            const ChatKind kind = entry.kind;
            // Bullets go 2 for own, 5 for opponent and 4 for both watcher kinds; styles go 2 for
            // own, 7 for watcher, and 3 for opponent and peer watcher.
            const int bullet = kind == ChatKind::Own ? 2 : kind == ChatKind::Opponent ? 5 : 4;
            const int style = kind == ChatKind::Own       ? 2
                              : kind == ChatKind::Watcher ? 7
                                                          : 3;
            const QString prefix = name + QStringLiteral(">:");
            startLine(bullet);
            QTextCursor cursor(document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(prefix, styleFormat(style));
            // Passing the prefix makes the first line's room leave out the width and bytes the
            // prefix already takes.
            writeWrapped(prefix, text);
            break;
        }
        case ChatKind::Continuation:
            // The first line's room is reduced as if the component name were its prefix, though
            // the name itself is not written.
            writeWrapped(QString::fromLatin1(kComponentName), text);
            break;
    }
}

void TalkRichView::rewrite() {
    // Recording the width first lets resizeEvent skip later resizes that keep it.
    wrappedWidth_ = viewport()->width();
    clear();
    addBullets();
    empty_ = true;
    // Block counts are refreshed because a new width can change how many lines each entry takes.
    for (Entry& entry : entries_) {
        const int before = document()->blockCount();
        write(entry);
        entry.blocks = document()->blockCount() - before;
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TalkRichView::addChoiceButtons(const QStringList& captions) {
    // Choices are stored as a continuation entry without text, and write checks the captions
    // before the kind.
    append({QString(), ChatKind::Continuation, QString(), captions});
}

void TalkRichView::writeChoices(const QStringList& captions) {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(10);
    // Buttons per row come from the viewport width, with 104 pixels per button and 8 kept free,
    // and at least one per row; a 520-pixel viewport gives 512 / 104 = 4.
    const int perRow = std::max(1, (viewport()->width() - 8) / (kChoiceWidth + 4));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    for (int i = 0; i < captions.size(); ++i) {
        if (i % perRow == 0) {
            // Each row of buttons starts a block of its own, so a choice entry never continues an
            // earlier line.
            if (!empty_) cursor.insertBlock();
            empty_ = false;
        } else {
            cursor.insertText(QStringLiteral(" "), styleFormat(0));
        }
        const QString name = kChoiceScheme + QString::number(i);
        // Resource names go by each caption's position within this entry.
        document()->addResource(QTextDocument::ImageResource, QUrl(name),
                                choiceButtonImage(captions[i], font, this));
        QTextImageFormat image;
        image.setName(name);
        image.setWidth(kChoiceWidth);
        image.setHeight(kChoiceHeight);
        image.setAnchor(true);
        image.setAnchorHref(name);
        image.setToolTip(captions[i]);
        cursor.insertImage(image);
    }
}

// Finds the first image fragment named for that index and returns its rectangle in viewport
// coordinates, or an empty QRect when there is none.
QRect TalkRichView::choiceRect(int index) const {
    const QString name = kChoiceScheme + QString::number(index);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat() ||
                fragment.charFormat().toImageFormat().name() != name) {
                continue;
            }
            QTextCursor cursor(document());
            cursor.setPosition(fragment.position());
            const QRect caret = cursorRect(cursor);
            // The image sits on the line's base, its left edge at the caret.
            return QRect(caret.left(), caret.bottom() - kChoiceHeight + 1, kChoiceWidth,
                         kChoiceHeight);
        }
    }
    return {};
}

void TalkRichView::mousePressEvent(QMouseEvent* event) {
    // A left click on a button reports its index and is not passed on, so it does not start a text
    // selection.
    const int index = choiceIndexAt(anchorAt(event->position().toPoint()));
    if (event->button() == Qt::LeftButton && index >= 0) {
        emit choiceClicked(index);
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void TalkRichView::mouseMoveEvent(QMouseEvent* event) {
    const bool overChoice = choiceIndexAt(anchorAt(event->position().toPoint())) >= 0;
    viewport()->setCursor(overChoice ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTextEdit::mouseMoveEvent(event);
}

void TalkRichView::addBullets() {
    for (int i : {0, 1, 2, 4, 5}) {
        document()->addResource(QTextDocument::ImageResource, bulletUrl(i), chatBullet(i));
    }
}

void TalkRichView::clearPane() {
    // Clearing the document drops its resources too.
    clear();
    addBullets();
    empty_ = true;
    entries_.clear();
}

QStringList TalkRichView::lines() const {
    QStringList out;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        // Bullet and button images appear in block text as object replacement characters; removing
        // them leaves only the written text.
        text.remove(QChar::ObjectReplacementCharacter);
        out << text;
    }
    // With no line written, the document still holds its one empty block; empty_ turns that into
    // an empty list instead of one empty string.
    if (empty_) out.clear();
    return out;
}

}  // namespace tamsel
