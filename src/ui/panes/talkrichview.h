// The chat pane: notices, headings and chat lines, each line opened by a
// bullet picture and written in one of nine text styles, wrapped by the
// program's own rule rather than by the text view. The pane keeps what it was
// given, so that when its width or the window's size changes it wraps every
// line again for the new width and fonts.
#pragma once

#include <QFont>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextEdit>

#include "game/gameview.h"

namespace tamsel {

class TalkRichView : public QTextEdit {
    Q_OBJECT
public:
    explicit TalkRichView(QWidget* parent = nullptr);

    // Names written before own and opponent lines.
    void setNames(const QString& own, const QString& opponent);
    // Adds a line of a kind; for a watcher line `name` is the watcher's.
    // Text and name are shown as plain text on their own line.
    void addLine(const QString& text, ChatKind kind, const QString& name = QString());
    void clearPane();
    // A row of push buttons after the last line, one per caption; a click on
    // button i reports i. Clearing the pane removes them.
    void addChoiceButtons(const QStringList& captions);

    // Where choice button i is drawn, in viewport coordinates; empty when
    // the pane shows no such button.
    QRect choiceRect(int index) const;

    // The screen's height and resolution decide fonts and margins; tests set them.
    void setScreen(int screenHeight, double dotsPerInch);
    // The window's size (1 small, 2 middle, 3 big): the smaller windows use
    // smaller fonts and bullets, so that as many lines fit.
    void setBoardSize(int size);
    int boardSize() const { return boardSize_; }
    int wrapLimit() const;
    // The pane's lines as plain text, for tests and the screenshot check.
    QStringList lines() const;

    // The pane keeps this many entries (lines as given, before wrapping);
    // the oldest go first, so a long chat costs neither memory nor time.
    static constexpr int kMaxEntries = 1000;

signals:
    void choiceClicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        QString text;
        ChatKind kind;
        QString name;
        QStringList choices;  // a row of choice buttons instead of a line
        int blocks = 0;       // the document blocks it added when it was written
    };

    void addBullets();
    void append(Entry entry);
    void dropOldest(int count);
    void write(const Entry& entry);
    void writeChoices(const QStringList& captions);
    void rewrite();
    int bulletSize() const;
    QTextCharFormat styleFormat(int style) const;
    void startLine(int bullet);
    void writeWrapped(const QString& prefix, const QString& text);

    QString ownName_;
    QString opponentName_;
    int screenHeight_ = 1024;
    double dotsPerInch_ = 96;
    int boardSize_ = 3;
    int wrappedWidth_ = -1;  // the viewport width the lines were wrapped for
    bool empty_ = true;
    QList<Entry> entries_;
};

}  // namespace tamsel
