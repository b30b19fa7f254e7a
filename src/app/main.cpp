// Tamsel: start-up. One program per user; the main window with its engine
// and opening book; then the window's event loop.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unistd.h>

#include "game/files/datafiles.h"
#include "game/gamecontroller.h"
#include "platform/version.h"
#include "text/languageid.h"
#include "ui/board/boardview.h"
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

// A network role asked for on the command line, taken as the new-game
// dialog would take it.
struct NetworkStart {
    tamsel::NetworkRole role;
    QString name;
    std::optional<QString> address;
};

// The X11 platform takes "-name" (and "--name") for itself before the
// program sees its arguments, so the player's name is read from the
// command line as it was given.
std::optional<QString> nameArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if ((arg == QLatin1String("--name") || arg == QLatin1String("-name")) && i + 1 < argc) {
            return QString::fromLocal8Bit(argv[i + 1]);
        }
        if (arg.startsWith(QLatin1String("--name="))) return arg.mid(7);
    }
    return std::nullopt;
}

// The program's options, declared once for both readings of the command line.
struct Options {
    QCommandLineOption host{QStringLiteral("host"),
                            QStringLiteral("Host a network game and wait for a challenger.")};
    QCommandLineOption join{QStringLiteral("join"), QStringLiteral("Challenge the host at ADDRESS."),
                            QStringLiteral("ADDRESS")};
    QCommandLineOption watch{QStringLiteral("watch"),
                             QStringLiteral("Watch the game of the host at ADDRESS."),
                             QStringLiteral("ADDRESS")};
    QCommandLineOption name{QStringLiteral("name"),
                            QStringLiteral("The player's name in the network game."),
                            QStringLiteral("NAME")};
};

void describeOptions(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription(QStringLiteral(
        "Chinese chess (xiangqi): play the computer, a friend at this machine or over the\n"
        "network, and study annotated games. See tamsel(6). A network role can be started\n"
        "directly (TCP port 5790, or TAMSEL_NET_PORT)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({options.host, options.join, options.watch, options.name});
}

// --help and --version are answered, and the program ended, before the window
// system is touched, so they work in a terminal without a display. Anything
// else, Qt's own options among them, is left for the full reading once the
// application exists.
void answerHelpOrVersion(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const Options options;
    describeOptions(parser, options);
    parser.parse(arguments);
    for (const char* asked : {"help-all", "help", "version"}) {
        const QString option = QString::fromLatin1(asked);
        if (!parser.isSet(option)) continue;
        QCoreApplication app(argc, argv);
        parser.process({arguments.value(0), "--" + option});  // prints and exits
    }
}

std::optional<NetworkStart> parseCommandLine(const QCoreApplication& app,
                                             const std::optional<QString>& givenName) {
    QCommandLineParser parser;
    const Options options;
    describeOptions(parser, options);
    parser.process(app);
    const int roles = int(parser.isSet(options.host)) + int(parser.isSet(options.join)) +
                      int(parser.isSet(options.watch));
    if (roles > 1) {
        std::fprintf(stderr, "Choose one of --host, --join and --watch.\n");
        std::exit(2);
    }
    if (roles == 0) return std::nullopt;
    NetworkStart start{tamsel::NetworkRole::Host,
                       parser.isSet(options.name) ? parser.value(options.name)
                                                  : givenName.value_or(QString()),
                       std::nullopt};
    if (parser.isSet(options.join)) {
        start.role = tamsel::NetworkRole::Challenger;
        start.address = parser.value(options.join);
    } else if (parser.isSet(options.watch)) {
        start.role = tamsel::NetworkRole::Watcher;
        start.address = parser.value(options.watch);
    }
    return start;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<QString> givenName = nameArgument(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tamsel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tamsel"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(tamsel::tamselVersion()));
    answerHelpOrVersion(argc, argv);

    tamsel::TamselApplication app(argc, argv);
    // On Wayland the window is matched to its desktop entry by this name.
    app.setDesktopFileName(QStringLiteral("org.tamsel.Tamsel"));
    if (!tamsel::installQtTranslations(app, tamsel::big5DisplayEnabled())) {
        std::fprintf(stderr,
                     "Qt's Chinese translations (qt6-translations-l10n) are missing; "
                     "standard dialogs will be in English\n");
    }
    const std::optional<NetworkStart> network = parseCommandLine(app, givenName);

    // A program started for a network role runs beside any other: host,
    // challenger and watchers may well share one machine.
    tamsel::SingleInstance instance(QStringLiteral("%1-%2")
                                        .arg(QString::fromLatin1(tamsel::kWindowCaption))
                                        .arg(QString::fromLocal8Bit(qgetenv("USER"))));
    if (!network && instance.askRunningInstance()) return 0;

    auto window = std::make_unique<tamsel::TChessForm>();
    const QString book = tamsel::dataFilePath(QStringLiteral("openbook.dat"));
    if (!window->startUp(book)) return 1;
    if (!network) {
        instance.listen();
        QObject::connect(&instance, &tamsel::SingleInstance::raiseRequested, window.get(),
                         &tamsel::TChessForm::raiseFromOtherInstance);
    }

    FirstPaintReporter reporter;
    if (qEnvironmentVariableIsSet("TAMSEL_REPORT_STARTUP")) {
        window->boardView().installEventFilter(&reporter);
    }
    window->show();
    if (network) {
        QTimer::singleShot(0, window.get(), [&window, &network] {
            window->controller().startNetworkRole(network->role, network->name, network->address);
        });
    }
    const int result = app.exec();
    // The window waits for a running search and writes chess.dat as it goes.
    window.reset();
    if (!network) instance.close();
    // Qt 6.4's sound-effect cache can deadlock in its static destructor when
    // a sound is still being loaded; everything worth keeping is written, so
    // the static destructors are skipped.
    std::fflush(nullptr);
    std::_Exit(result);
}
