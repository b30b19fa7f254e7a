/*
 * Keeps one help dialog per run. The first call builds it with a text browser loaded from
 * help/index.html among the data files; later calls show and raise the same window. If the file
 * cannot be read, the browser shows a plain message instead.
 */
#include "ui/dialogs/helpwindow.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "game/files/datafiles.h"
#include "game/shown.h"

namespace tamsel {

QString helpPagePath() {
    return dataFilePath(QStringLiteral("help/index.html"));
}

void showHelpWindow(QWidget* parent) {
    // A QPointer clears itself when the dialog is deleted, for instance with its parent, so the
    // next call builds a new one.
    static QPointer<QDialog> window;
    if (!window) {
        window = new QDialog(parent);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setWindowTitle(shown("Tamsel 帮助"));
        window->resize(560, 620);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* browser = new QTextBrowser(window);
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);
        QFile file(helpPagePath());
        if (file.open(QIODevice::ReadOnly)) {
            // Relative links and images in the page resolve under the help folder.
            browser->setSearchPaths({dataFilePath(QStringLiteral("help"))});
            browser->setHtml(shown(QString::fromUtf8(file.readAll())));
        } else {
            browser->setPlainText(shown("帮助文件(help/index.html)打不开。"));
        }
    }
    // An existing window, possibly hidden or behind others, is brought forward and given focus.
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace tamsel
