/*
 * Builds a fixed-size, frameless strip holding one centred label and turns the Esc key into the
 * cancelled signal instead of the dialog's own rejection. setText and text read and write that
 * label.
 */
#include "ui/dialogs/twaitingform.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include "game/shown.h"

namespace tamsel {

TWaitingForm::TWaitingForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WaitingForm"));
    setWindowTitle(shown("等待中"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // WindowModal blocks input only to the parent's window and its ancestors, not to every window
    // of the application.
    setWindowModality(Qt::WindowModal);
    setFixedSize(341, 29);
    setStyleSheet(QStringLiteral(
        "QDialog#WaitingForm { background: #f6eedb; border: 1px solid #8c2a1c; }"));
    label_ = new QLabel(shown("与对方的连接中...(Esc键取消)"), this);
    label_->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label_);
}

void TWaitingForm::setText(const QString& text) { label_->setText(text); }

QString TWaitingForm::text() const { return label_->text(); }

void TWaitingForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // The caller decides what giving up means and closes the dialog.
        emit cancelled();
        return;
    }
    // Keys other than Esc keep QDialog's own handling.
    QDialog::keyPressEvent(event);
}

}  // namespace tamsel
