// Qt's own texts in the program's language: the standard dialogs (the colour
// picker, file and message boxes) label their buttons and fields from Qt's
// translations, which Debian ships in qt6-translations-l10n.
#pragma once

class QCoreApplication;
class QTranslator;

namespace tamsel {

// Installs Qt's simplified-Chinese translation, or the traditional one when
// the traditional-character display is on. The translator belongs to `app`;
// nullptr (and Qt's English) when the translation is not installed.
QTranslator* installQtTranslations(QCoreApplication& app, bool traditional);

}  // namespace tamsel
