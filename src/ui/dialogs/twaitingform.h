// The waiting dialog: a borderless strip that tells the user a connection
// is being made. It blocks the main window's input while shown but does not
// hold the caller; Esc reports that the user gave up.
#pragma once

#include <QDialog>

class QLabel;

namespace tamsel {

class TWaitingForm : public QDialog {
    Q_OBJECT
public:
    explicit TWaitingForm(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

signals:
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* label_ = nullptr;
};

}  // namespace tamsel
