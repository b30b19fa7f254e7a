// The new-game dialog (开始): the player profile, a game against the
// computer (level, ranked play) or a network game (role). Created once and
// kept, so the last choices are offered again. The window hands it a
// NewGameOffer with prepare() and takes the NewGameChoice back after it
// closed; replacing a profile through the name dialog and choosing another
// user happen on the dialog's copy of the profiles and come back with the
// choice, also after Cancel.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "game/activities/newgamechoice.h"
#include "game/store/userprofile.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tamsel {

class TBeginForm : public QDialog {
    Q_OBJECT
public:
    explicit TBeginForm(QWidget* parent = nullptr);

    // The profiles and the level to show; runs what showing the dialog runs.
    void prepare(const NewGameOffer& offer);
    // Shows the dialog modally 150 pixels right of and below the main
    // window's corner and returns the answer.
    NewGameChoice openAt(const QPoint& mainWindowCorner);
    // What the dialog holds now (accepted after OK).
    NewGameChoice choice() const;

    // Asks for a new user (the name dialog by default); tests answer it.
    using NameAsker = std::function<std::optional<NewUser>(const QStringList& shownNames)>;
    void setNameAsker(NameAsker asker) { askName_ = std::move(asker); }

    QLabel* Label1;
    QComboBox* NameEdit;
    QLabel* StandingLabel;  // the chosen user's points and place on the ladder
    QRadioButton* RJRadio;
    QRadioButton* WLRadio;
    QLabel* TJLabel;
    QPlainTextEdit* SMMemo;
    QRadioButton* RadioButton1;  // 入门级
    QRadioButton* RadioButton2;  // 初级
    QRadioButton* RadioButton3;  // 中级
    QRadioButton* RadioButton4;  // 高级
    QRadioButton* RadioButton5;  // 自由级
    QCheckBox* CheckBox1;        // 段位赛
    QRadioButton* ServerButton;
    QRadioButton* ClientButton;
    QRadioButton* WatcherButton;
    QPushButton* BitBtn1;  // 确定
    QPushButton* BitBtn2;  // 取消

public slots:
    void RJRadioClick();
    void WLRadioClick();
    void CheckBox1Click();
    void NameEditChange(int index);

private:
    std::array<QRadioButton*, 5> levelButtons() const;
    // Enables the levels the mode allows; with ranked play ticked only the
    // ones open to the user, moving to the one the rules name.
    void levelAvailability();
    void focusLevel(int level);
    void showStanding();
    QStringList shownNames() const;

    PlayerProfiles profiles_;
    std::vector<NewUser> newUsers_;
    NameAsker askName_;
};

}  // namespace tamsel
