/*
 * Catches any exception thrown while an event is delivered. The first one gets a single error box,
 * and later ones are only counted.
 */
#include "ui/tamselapplication.h"

#include <QMessageBox>
#include <exception>

#include "game/shown.h"

namespace tamsel {

TamselApplication::TamselApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TamselApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportError();
        // The event is reported as unhandled.
        return false;
    }
}

void TamselApplication::reportError() {
    if (errors_++ > 0) return;
    QMessageBox::critical(nullptr, shown("Tamsel1.46"),
                          shown("程序有误,请写信告诉我该错误详细发生情况,谢谢."));
}

}  // namespace tamsel
