// The move list, drawn by the program: during a game red's moves in red and
// black's in black, otherwise every line black; the selected line in white.
#pragma once

#include <QListWidget>

namespace tamsel {

class QiJuListBox : public QListWidget {
    Q_OBJECT
public:
    explicit QiJuListBox(QWidget* parent = nullptr);

    void setColoured(bool coloured);
    bool coloured() const { return coloured_; }
    void addLine(const QString& line);
    void removeLastLine();
    void selectLastLine();
    // Record titles in place of the lines, shown from the top; a double
    // click on one, or Return on the current one, reports its row. The list
    // scrolls sideways as far as the widest title plus 40 pixels.
    void showTitles(const QStringList& titles);
    // The width every title row claims, 0 while the list holds moves.
    int titleExtent() const { return titleExtent_; }
    QStringList lines() const;

signals:
    void titleActivated(int row);

protected:
    // The current line stays in view when the list's size or font changes.
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Copy and paste are the window's (the position as FEN), not the
    // list's own copy of a line's text.
    bool event(QEvent* event) override;

private:
    void keepCurrentInView();

    bool coloured_ = false;
    int titleExtent_ = 0;
};

}  // namespace tamsel
