// The program's window with the waiting dialog open, as a network game shows
// it while the connection is made, for screenshots and a look at the dialog
// under a real X server: the dialog opens half a second after the window,
// its text is printed, and the program ends when Esc has closed the dialog
// (exit code 0) or after 60 seconds (exit code 1). chess.dat is read and
// written in a temporary folder, so no real profile is touched.
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "game/files/datafiles.h"
#include "game/shown.h"
#include "ui/tamselapplication.h"
#include "ui/tchessform.h"
#include "ui/dialogs/twaitingform.h"

int main(int argc, char** argv) {
    tamsel::TamselApplication app(argc, argv);
    QTemporaryDir dir;
    auto window = std::make_unique<tamsel::TChessForm>();
    window->setChessDatPaths({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
    if (!window->startUp(tamsel::dataFilePath(QStringLiteral("openbook.dat")))) return 1;
    window->show();

    tamsel::TWaitingForm& waiting = window->waitingForm();
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!shown) {
            shown = true;
            static_cast<tamsel::GameView&>(*window).showWaiting(
                tamsel::shown("与对方的连接中...(Esc键取消)"));
            std::printf("waiting dialog open: %s\n", waiting.text().toUtf8().constData());
            std::fflush(stdout);
        } else if (!waiting.isVisible()) {
            std::printf("waiting dialog closed by Esc\n");
            app.exit(0);
        }
    });
    poll.start(500);
    QTimer::singleShot(60000, [&] { app.exit(1); });
    const int result = app.exec();
    window.reset();
    std::fflush(nullptr);
    std::_Exit(result);
}
