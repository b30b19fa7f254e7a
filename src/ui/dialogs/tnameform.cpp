/*
 * Asks for a new user's name and which of the shown profiles it replaces, reporting both only when
 * accepted. The constructor takes the names to offer, lists at most kUserCount of them in order,
 * and caps the name at kMaxNameChars. chosen() is read after the dialog has closed and pairs the
 * list's index with the typed text.
 */
#include "ui/dialogs/tnameform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "game/shown.h"
#include "game/store/userprofile.h"

namespace tamsel {

namespace {

template <typename Control>
Control* named(Control* control, const char* name) {
    control->setObjectName(name);
    return control;
}

}  // namespace

TNameForm::TNameForm(const QStringList& shownNames, QWidget* parent) : QDialog(parent) {
    setObjectName("TNameForm");
    setWindowTitle(shown("New Name"));

    Label1 = named(new QLabel(shown("注意:请在右边选择将代替掉五个用户中哪一个！")), "Label1");
    Label1->setWordWrap(true);
    QFont warning = Label1->font();
    warning.setBold(true);
    Label1->setFont(warning);
    Label1->setStyleSheet(QStringLiteral("color: #c00000;"));
    Label2 = named(new QLabel(shown("请输入名字：")), "Label2");
    Edit1 = named(new QLineEdit, "Edit1");
    Edit1->setMaxLength(kMaxNameChars);
    Label3 = named(new QLabel(shown("代替掉：")), "Label3");
    ComboBox1 = named(new QComboBox, "ComboBox1");
    // mid keeps the first kUserCount names, so the index chosen() reports is a position in
    // shownNames; an empty list leaves the box empty and the index -1.
    ComboBox1->addItems(shownNames.mid(0, kUserCount));
    ComboBox1->setCurrentIndex(0);
    Label2->setBuddy(Edit1);
    Label3->setBuddy(ComboBox1);

    // Here BitBtn2 is OK and BitBtn1 Cancel.
    BitBtn2 = named(new QPushButton(shown("确定")), "BitBtn2");
    BitBtn1 = named(new QPushButton(shown("取消")), "BitBtn1");
    BitBtn2->setDefault(true);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    // The profile to replace stands on the right, where the warning points.
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(Label3, 0, 2, Qt::AlignBottom);
    layout->addWidget(ComboBox1, 1, 2);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(Edit1, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons, 2, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setHorizontalSpacing(10);
    Label1->setMinimumWidth(220);
    ComboBox1->setMinimumWidth(110);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->setFocus();
}

std::optional<NewUser> TNameForm::chosen() const {
    // Rejected, or not closed yet, gives nothing; after OK the text is passed as typed, even when
    // empty.
    if (result() != QDialog::Accepted) return std::nullopt;
    return NewUser{ComboBox1->currentIndex(), Edit1->text()};
}

}  // namespace tamsel
