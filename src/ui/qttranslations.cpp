/*
 * Loads Qt's own Chinese translation, simplified or traditional, from Qt's translations folder and
 * installs it on the application.
 */
#include "ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tamsel {

QTranslator* installQtTranslations(QCoreApplication& app, bool traditional) {
    auto* translator = new QTranslator(&app);
    const QString name =
        traditional ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // The translator is deleted at once rather than left under app until the program ends.
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace tamsel
