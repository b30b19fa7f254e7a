// Tamsel: start-up. One program per user; the main window with its engine
// and opening book; then the window's event loop.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "game/datafiles.h"
#include "platform/version.h"
#include "text/languageid.h"
#include "ui/boardview.h"
#include "ui/qttranslations.h"
#include "ui/singleinstance.h"
#include "ui/tamselapplication.h"
#include "ui/tchessform.h"

namespace {

// Milliseconds since the process started, from the kernel's own clock.
double processAgeMs() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20) return -1;
    const double startTicks = fields[19].toDouble();  // field 22: starttime
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return (upSeconds - startTicks / sysconf(_SC_CLK_TCK)) * 1000.0;
}

// Prints, once, how long after the start the board was first drawn.
class FirstPaintReporter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, [] {
                std::fprintf(stderr, "window drawn %.0f ms after start\n", processAgeMs());
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

// The program's options, declared once for both readings of the command line.
void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Chinese chess (xiangqi): play the computer, a friend at this machine or over the\n"
        "network, and study annotated games. See tamsel(6)."));
    parser.addHelpOption();
    parser.addVersionOption();
}

// --help and --version are answered, and the program ended, before the window
// system is touched, so they work in a terminal without a display. Anything
// else, Qt's own options among them, is left for the full reading once the
// application exists.
void answerHelpOrVersion(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describeOptions(parser);
    parser.parse(arguments);
    for (const char* asked : {"help-all", "help", "version"}) {
        const QString option = QString::fromLatin1(asked);
        if (!parser.isSet(option)) continue;
        QCoreApplication app(argc, argv);
        parser.process({arguments.value(0), "--" + option});  // prints and exits
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Tamsel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tamsel"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(tamsel::tamselVersion()));
    answerHelpOrVersion(argc, argv);

    tamsel::TamselApplication app(argc, argv);
    // On Wayland the window is matched to its desktop entry by this name.
    app.setDesktopFileName(QStringLiteral("org.tamsel.Tamsel"));
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(app);
    if (!tamsel::installQtTranslations(app, tamsel::big5DisplayEnabled())) {
        std::fprintf(stderr,
                     "Qt's Chinese translations (qt6-translations-l10n) are missing; "
                     "standard dialogs will be in English\n");
    }

    tamsel::SingleInstance instance(QStringLiteral("%1-%2")
                                        .arg(QString::fromLatin1(tamsel::kWindowCaption))
                                        .arg(QString::fromLocal8Bit(qgetenv("USER"))));
    if (instance.askRunningInstance()) return 0;

    auto window = std::make_unique<tamsel::TChessForm>();
    const QString book = tamsel::dataFilePath(QStringLiteral("openbook.dat"));
    if (!window->startUp(book)) return 1;
    instance.listen();
    QObject::connect(&instance, &tamsel::SingleInstance::raiseRequested, window.get(),
                     &tamsel::TChessForm::raiseFromOtherInstance);

    FirstPaintReporter reporter;
    if (qEnvironmentVariableIsSet("TAMSEL_REPORT_STARTUP")) {
        window->boardView().installEventFilter(&reporter);
    }
    window->show();
    const int result = app.exec();
    // The window waits for a running search and writes chess.dat as it goes.
    window.reset();
    instance.close();
    // Qt 6.4's sound-effect cache can deadlock in its static destructor when
    // a sound is still being loaded; everything worth keeping is written, so
    // the static destructors are skipped.
    std::fflush(nullptr);
    std::_Exit(result);
}
