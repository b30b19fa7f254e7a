// Tamsel: start-up. One program per user; the main window with its engine
// and opening book; then the window's event loop.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "game/files/datafiles.h"
#include "game/gamecontroller.h"
#include "platform/version.h"
#include "text/displaytext.h"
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

// What the command line asks for: a network role, or game files to study.
struct CommandLine {
    std::optional<NetworkStart> network;
    QStringList files;
};

constexpr const char* kUsage =
    "用法：tamsel [选项] [棋谱文件]\n"
    "\n"
    "中国象棋：与电脑、同机或网络对弈，研究棋谱。给出的棋谱文件（.cnc .pgn .xqf\n"
    ".ubb .txt .fen）打开来研究；程序已经在运行时，文件交给正在运行的窗口。\n"
    "网络对战用 TCP 端口 5790（或环境变量 TAMSEL_NET_PORT 给的端口）。\n"
    "\n"
    "  --host           做擂主，等待攻擂者\n"
    "  --join 地址      向该地址的擂主攻擂\n"
    "  --watch 地址     旁观该地址的擂主的对局\n"
    "  --name 名字      网络对战中的名字\n"
    "  -h, --help       显示本说明\n"
    "  --version        显示版本\n"
    "\n"
    "详见 tamsel(6)。\n";

[[noreturn]] void refuse(const std::string& reason) {
    std::fprintf(stderr, "%s\n",
                 tamsel::displayText("tamsel：" + reason + "\n请看 tamsel --help。").c_str());
    std::fflush(nullptr);
    std::_Exit(2);
}

// Qt's own options, which the application takes from the command line for
// itself (with a value for the first list); they may stand anywhere.
bool isQtOption(const QString& word, bool& takesValue) {
    static const QStringList withValue = {
        "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "geometry", "qwindowicon", "qwindowtitle", "title", "session", "display",
        "style", "stylesheet"};
    static const QStringList flags = {"reverse", "widgetcount", "nograb", "dograb", "sync",
                                      "qmljsdebugger"};
    QString name = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
    const bool joined = name.contains('=');
    name = name.section('=', 0, 0);
    takesValue = withValue.contains(name) && !joined;
    return withValue.contains(name) || flags.contains(name);
}

// Reads the whole command line before the window system is touched, so a
// wrong option is reported, and --help and --version answered, also where
// there is no display. The X11 platform takes "-name" (and "--name") for
// itself before the application sees its arguments, so the name is read
// here, from the command line as it was given.
CommandLine readCommandLine(int argc, char** argv) {
    CommandLine line;
    std::optional<QString> name, join, watch;
    bool host = false;
    for (int i = 1; i < argc; ++i) {
        const QString word = QString::fromLocal8Bit(argv[i]);
        const auto value = [&](const char* option) {
            if (word.contains('=')) return word.section('=', 1);
            if (i + 1 >= argc) refuse(std::string("选项“") + option + "”后面要跟一个值。");
            return QString::fromLocal8Bit(argv[++i]);
        };
        const QString option = word.section('=', 0, 0);
        bool takesValue = false;
        if (word == "-h" || word == "--help" || word == "--help-all") {
            std::fputs(tamsel::displayText(kUsage).c_str(), stdout);
            std::exit(0);
        } else if (word == "--version" || word == "-v") {
            std::printf("Tamsel %s\n", tamsel::tamselVersion());
            std::exit(0);
        } else if (word == "--host") {
            host = true;
        } else if (option == "--join") {
            join = value("--join");
        } else if (option == "--watch") {
            watch = value("--watch");
        } else if (option == "--name" || option == "-name") {
            name = value("--name");
        } else if (word.startsWith('-') && word.size() > 1 && isQtOption(word, takesValue)) {
            if (takesValue) ++i;
        } else if (word.startsWith('-') && word.size() > 1) {
            refuse("不认识的选项“" + word.toStdString() + "”。");
        } else {
            line.files << word;
        }
    }
    if (int(host) + int(join.has_value()) + int(watch.has_value()) > 1)
        refuse("--host、--join 和 --watch 只能选一个。");
    if (!host && !join && !watch) return line;
    if (!line.files.isEmpty()) refuse("网络对战时不能同时打开棋谱文件。");
    NetworkStart start{tamsel::NetworkRole::Host, name.value_or(QString()), std::nullopt};
    if (join) {
        start.role = tamsel::NetworkRole::Challenger;
        start.address = join;
    } else if (watch) {
        start.role = tamsel::NetworkRole::Watcher;
        start.address = watch;
    }
    line.network = start;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine = readCommandLine(argc, argv);
    const std::optional<NetworkStart>& network = commandLine.network;
    QCoreApplication::setApplicationName(QStringLiteral("Tamsel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tamsel"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(tamsel::tamselVersion()));

    tamsel::TamselApplication app(argc, argv);
    // On Wayland the window is matched to its desktop entry by this name.
    app.setDesktopFileName(QStringLiteral("org.tamsel.Tamsel"));
    if (!tamsel::installQtTranslations(app, tamsel::big5DisplayEnabled())) {
        std::fprintf(stderr,
                     "Qt's Chinese translations (qt6-translations-l10n) are missing; "
                     "standard dialogs will be in English\n");
    }

    // A program started for a network role runs beside any other: host,
    // challenger and watchers may well share one machine.
    tamsel::SingleInstance instance(QStringLiteral("%1-%2")
                                        .arg(QString::fromLatin1(tamsel::kWindowCaption))
                                        .arg(QString::fromLocal8Bit(qgetenv("USER"))));
    if (!network && instance.askRunningInstance(commandLine.files)) return 0;

    auto window = std::make_unique<tamsel::TChessForm>();
    const QString book = tamsel::dataFilePath(QStringLiteral("openbook.dat"));
    if (!window->startUp(book)) return 1;
    if (!network) {
        instance.listen();
        QObject::connect(&instance, &tamsel::SingleInstance::raiseRequested, window.get(),
                         &tamsel::TChessForm::raiseFromOtherInstance);
        QObject::connect(&instance, &tamsel::SingleInstance::fileOpenRequested, window.get(),
                         [&window](const QString& path) { window->controller().openFileForStudy(path); });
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
    for (const QString& file : commandLine.files) {
        QTimer::singleShot(0, window.get(),
                           [&window, file] { window->controller().openFileForStudy(file); });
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
