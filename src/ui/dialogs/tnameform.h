// The name dialog (New Name): a new user's name and which of the five
// profiles he replaces. Made each time it is needed and thrown away after.
#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

#include "game/activities/newgamechoice.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamsel {

class TNameForm : public QDialog {
    Q_OBJECT
public:
    // shownNames: the five profile names as they are shown.
    explicit TNameForm(const QStringList& shownNames, QWidget* parent = nullptr);

    // The typed name and the chosen profile; nothing after Cancel.
    std::optional<NewUser> chosen() const;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QComboBox* ComboBox1;
    QPushButton* BitBtn2;  // 确定
    QPushButton* BitBtn1;  // 取消
};

}  // namespace tamsel
