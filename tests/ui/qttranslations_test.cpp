// Qt's standard dialogs in the program's language.
#include "ui/qttranslations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

namespace tamsel {
namespace {

// Collects the texts of every push button and label below the dialog, at any depth, since
// findChildren searches recursively; the checks below only ask whether a text is present, so order
// and repeats do not matter.
QStringList textsOf(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>()) texts << b->text();
    for (const QLabel* l : dialog.findChildren<QLabel*>()) texts << l->text();
    return texts;
}

TEST(QtTranslations, TheColourPickerSpeaksTheProgramsChinese) {
    const struct {
        bool traditional;
        const char* pickScreenColour;
        const char* basicColours;
    } cases[] = {
        {false, "拾取屏幕颜色(&P)", "基本颜色(&B)"},
        {true, "擷取螢幕顏色(&P)", "基本顏色(&B)"},
    };
    for (const auto& c : cases) {
        // A null translator fails the case with the hint about the missing package; each
        // translator is removed and deleted at the end of its pass, so the second case sees only
        // its own translations.
        QTranslator* translator = installQtTranslations(*qApp, c.traditional);
        ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is not installed";
        QColorDialog dialog;
        // Forces Qt's widget-based dialog, whose buttons and labels are the ones read here.
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        const QStringList texts = textsOf(dialog);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.pickScreenColour))) << c.traditional;
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.basicColours))) << c.traditional;
        EXPECT_TRUE(texts.contains(QStringLiteral("取消"))) << c.traditional;
        // No English source text may remain, which would show that some strings were left
        // untranslated.
        for (const char* english : {"&Pick Screen Color", "&Basic colors", "OK", "Cancel"})
            EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english;
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

}  // namespace
}  // namespace tamsel
