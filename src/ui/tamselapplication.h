// The application object: an error that reaches the top of the event loop
// is reported once and counted after that, and the game goes on.
#pragma once

#include <QApplication>

namespace tamsel {

class TamselApplication : public QApplication {
    Q_OBJECT
public:
    TamselApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
    int errorCount() const { return errors_; }

private:
    void reportError();

    int errors_ = 0;
};

}  // namespace tamsel
