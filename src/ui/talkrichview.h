// The chat pane: notices, headings and chat lines, each line opened by a
// bullet picture and written in one of nine text styles, wrapped by the
// program's own rule rather than by the text view.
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
    int wrapLimit() const;
    // The pane's lines as plain text, for tests and the screenshot check.
    QStringList lines() const;

signals:
    void choiceClicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void addBullets();
    QTextCharFormat styleFormat(int style) const;
    void startLine(int bullet);
    void writeWrapped(const QString& prefix, const QString& text);

    QString ownName_;
    QString opponentName_;
    int screenHeight_ = 1024;
    double dotsPerInch_ = 96;
    bool empty_ = true;
};

}  // namespace tamsel
