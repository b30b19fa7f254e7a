/*
 * Builds the new-game dialog in code and turns its state into a NewGameChoice. Each control gets
 * an object name equal to its member name. prepare copies the offered profiles, fills the name
 * list and level, and refreshes the standing text; openAt then runs the dialog modally and reads
 * the choice. The dialog edits only its own copy of the profiles: choosing or creating a name
 * changes profiles_ and records the new users, which the choice hands back. Level buttons are
 * enabled only in RJRadio mode, and with CheckBox1 ticked only those that rankedLevels opens.
 */
#include "ui/dialogs/tbeginform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "game/activities/rankedrules.h"
#include "game/shown.h"
#include "ui/dialogs/tnameform.h"

namespace tamsel {

namespace {

// The entry after the kUserCount name entries is the new-name entry.
constexpr int kNewUserItem = kUserCount;  // "<新用户名>"

// Returns the control, so creating and naming it fit in one expression.
template <typename Control>
Control* named(Control* control, const char* name) {
    control->setObjectName(name);
    return control;
}

void setTextColour(QWidget* w, bool red) {
    w->setStyleSheet(red ? QStringLiteral("color: #c00000;") : QStringLiteral("color: black;"));
}

}  // namespace

TBeginForm::TBeginForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TBeginForm");
    setWindowTitle(shown("开始"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Kept as a function member; NameEditChange calls it with the current shown names and gets the
    // chosen new user, if any.
    askName_ = [this](const QStringList& names) {
        TNameForm form(names, this);
        form.exec();
        return form.chosen();
    };

    Label1 = named(new QLabel(shown("选择用户名:")), "Label1");
    NameEdit = named(new QComboBox, "NameEdit");
    NameEdit->setMinimumWidth(150);
    StandingLabel = named(new QLabel, "StandingLabel");
    StandingLabel->setStyleSheet(QStringLiteral("color: #1f4e8c;"));

    RJRadio = named(new QRadioButton(shown("人机对战")), "RJRadio");
    WLRadio = named(new QRadioButton(shown("网络对战")), "WLRadio");
    TJLabel = named(new QLabel(shown("同机对战")), "TJLabel");
    // A disabled label rather than a button, so it is never part of the mode group.
    TJLabel->setEnabled(false);
    // The group makes RJRadio and WLRadio exclusive.
    auto* modes = new QButtonGroup(this);
    modes->addButton(RJRadio);
    modes->addButton(WLRadio);
    RJRadio->setChecked(true);
    QFont modeFont = RJRadio->font();
    modeFont.setBold(true);
    for (QWidget* w : {static_cast<QWidget*>(RJRadio), static_cast<QWidget*>(WLRadio),
                       static_cast<QWidget*>(TJLabel)}) {
        w->setFont(modeFont);
    }

    SMMemo = named(new QPlainTextEdit, "SMMemo");
    SMMemo->setPlainText(
        shown("双方在同一\n个机子上交\n替下棋，现\n在对战时可\n随时进入同\n机对战！"));
    SMMemo->setReadOnly(true);
    // SMMemo stays disabled in both modes.
    SMMemo->setEnabled(false);
    SMMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SMMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With scroll bars off and lines broken by hand, the width fits the longest line plus 16
    // pixels for the frame.
    SMMemo->setFixedWidth(SMMemo->fontMetrics().horizontalAdvance(shown("双方在同一")) + 16);

    auto* levelGroup = new QGroupBox(shown("等级"));
    RadioButton1 = named(new QRadioButton(shown("入门级")), "RadioButton1");
    RadioButton2 = named(new QRadioButton(shown("初级")), "RadioButton2");
    RadioButton3 = named(new QRadioButton(shown("中级")), "RadioButton3");
    RadioButton4 = named(new QRadioButton(shown("高级")), "RadioButton4");
    RadioButton5 = named(new QRadioButton(shown("自由级")), "RadioButton5");
    CheckBox1 = named(new QCheckBox(shown("段位赛")), "CheckBox1");
    // The default level; prepare may choose another.
    RadioButton2->setChecked(true);
    auto* levels = new QVBoxLayout(levelGroup);
    // Every level starts disabled; levelAvailability enables them in computer mode, which prepare
    // calls while RJRadio is checked.
    for (QRadioButton* b : levelButtons()) {
        b->setEnabled(false);
        levels->addWidget(b);
    }
    levels->addSpacing(6);
    levels->addWidget(CheckBox1);

    auto* roleGroup = new QGroupBox(shown("角色"));
    ServerButton = named(new QRadioButton(shown("擂主")), "ServerButton");
    ClientButton = named(new QRadioButton(shown("攻擂者")), "ClientButton");
    WatcherButton = named(new QRadioButton(shown("旁观者")), "WatcherButton");
    ServerButton->setChecked(true);
    auto* roles = new QVBoxLayout(roleGroup);
    for (QRadioButton* b : {ServerButton, ClientButton, WatcherButton}) {
        b->setEnabled(false);
        roles->addWidget(b);
    }
    roles->addStretch();

    BitBtn1 = named(new QPushButton(shown("确定")), "BitBtn1");
    BitBtn2 = named(new QPushButton(shown("取消")), "BitBtn2");
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    connect(RJRadio, &QRadioButton::clicked, this, &TBeginForm::RJRadioClick);
    connect(WLRadio, &QRadioButton::clicked, this, &TBeginForm::WLRadioClick);
    connect(CheckBox1, &QCheckBox::clicked, this, &TBeginForm::CheckBox1Click);
    connect(NameEdit, &QComboBox::activated, this, &TBeginForm::NameEditChange);

    auto* user = new QGridLayout;
    user->addWidget(Label1, 0, 0);
    user->addWidget(NameEdit, 0, 1);
    user->addWidget(StandingLabel, 1, 1);
    user->setColumnStretch(2, 1);

    auto* kinds = new QGridLayout;
    kinds->addWidget(RJRadio, 0, 0);
    kinds->addWidget(WLRadio, 0, 1);
    kinds->addWidget(TJLabel, 0, 2, Qt::AlignCenter);
    kinds->addWidget(levelGroup, 1, 0);
    kinds->addWidget(roleGroup, 1, 1);
    kinds->addWidget(SMMemo, 1, 2);
    kinds->setHorizontalSpacing(14);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(user);
    layout->addSpacing(4);
    layout->addLayout(kinds);
    layout->addLayout(buttons);
    // The dialog takes exactly the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Red text marks the chosen mode.
    setTextColour(RJRadio, true);
    setTextColour(WLRadio, false);
}

std::array<QRadioButton*, 5> TBeginForm::levelButtons() const {
    // Array order 0..4 is the level number that prepare and choice use.
    return {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5};
}

QStringList TBeginForm::shownNames() const {
    QStringList names;
    for (const UserProfile& user : profiles_.users) names << shown(user.name);
    return names;
}

void TBeginForm::prepare(const NewGameOffer& offer) {
    profiles_ = offer.profiles;
    // Cleared so each opening reports only the names made during it.
    newUsers_.clear();
    NameEdit->clear();
    NameEdit->addItems(shownNames());
    NameEdit->addItem(shown("<新用户名>"));
    NameEdit->setCurrentIndex(profiles_.currentUser);
    // A level outside 0..4 leaves the checked button as it was.
    if (offer.level >= 0 && offer.level < 5) levelButtons()[offer.level]->setChecked(true);
    showStanding();
    if (RJRadio->isChecked()) levelAvailability();
}

NewGameChoice TBeginForm::openAt(const QPoint& mainWindowCorner) {
    // Placed 150 pixels right of and below the given corner.
    move(mainWindowCorner + QPoint(150, 150));
    exec();
    return choice();
}

NewGameChoice TBeginForm::choice() const {
    NewGameChoice c;
    // Read after exec; a cancelled dialog gives accepted false, with every other field still
    // filled.
    c.accepted = result() == QDialog::Accepted;
    c.user = profiles_.currentUser;
    c.newUsers = newUsers_;
    c.versusComputer = RJRadio->isChecked();
    const auto buttons = levelButtons();
    for (int i = 0; i < 5; ++i) {
        // The level buttons share the group box, so at most one is checked; with none checked,
        // c.level keeps its default.
        if (buttons[i]->isChecked()) c.level = i;
    }
    // A tick left from computer mode does not make a network game ranked.
    c.ranked = c.versusComputer && CheckBox1->isChecked();
    // Host unless one of the other two roles is checked.
    c.role = ClientButton->isChecked()    ? NetworkRole::Challenger
             : WatcherButton->isChecked() ? NetworkRole::Watcher
                                          : NetworkRole::Host;
    return c;
}

void TBeginForm::RJRadioClick() {
    // Disables the role buttons and re-enables CheckBox1, undoing WLRadioClick.
    setTextColour(RJRadio, true);
    setTextColour(WLRadio, false);
    for (QWidget* w : {static_cast<QWidget*>(ServerButton), static_cast<QWidget*>(ClientButton),
                       static_cast<QWidget*>(WatcherButton), static_cast<QWidget*>(SMMemo)}) {
        w->setEnabled(false);
    }
    if (RJRadio->isChecked()) levelAvailability();
    CheckBox1->setEnabled(true);
}

void TBeginForm::WLRadioClick() {
    for (QRadioButton* b : {ServerButton, ClientButton, WatcherButton}) b->setEnabled(true);
    setTextColour(WLRadio, true);
    setTextColour(RJRadio, false);
    SMMemo->setEnabled(false);
    // Level buttons are disabled in network mode but keep their checked state.
    for (QRadioButton* b : levelButtons()) b->setEnabled(false);
    CheckBox1->setEnabled(false);
}

void TBeginForm::CheckBox1Click() {
    if (RJRadio->isChecked()) levelAvailability();
}

void TBeginForm::levelAvailability() {
    const auto buttons = levelButtons();
    // Without ranked play every level is open; with it, rankedLevels decides each level and the
    // focus level becomes the chosen one.
    for (QRadioButton* b : buttons) b->setEnabled(true);
    if (!CheckBox1->isChecked()) return;
    const RankedLevels open = rankedLevels(profiles_.current());
    for (int i = 0; i < 5; ++i) buttons[i]->setEnabled(open.open[i]);
    focusLevel(open.focus);
}

void TBeginForm::focusLevel(int level) {
    // Moving to a level chooses it, so a level that has just been closed
    // is never the one left chosen.
    QRadioButton* b = levelButtons()[level];
    b->setChecked(true);
    b->setFocus();
}

void TBeginForm::NameEditChange(int index) {
    // The new-name entry opens the name form. A result with an index in 0..kUserCount-1 replaces
    // that user and is recorded; a cancelled form or a bad index changes nothing.
    if (index == kNewUserItem) {
        if (const std::optional<NewUser> made = askName_(shownNames())) {
            if (made->index >= 0 && made->index < kUserCount) {
                profiles_.replaceUser(made->index, made->name);
                newUsers_.push_back(*made);
                NameEdit->setItemText(made->index, shown(profiles_.users[made->index].name));
            }
        }
        // Puts the selection back on the current user, so the new-name entry is never left
        // selected.
        NameEdit->setCurrentIndex(profiles_.currentUser);
    } else if (index >= 0 && index < kUserCount) {
        profiles_.selectUser(index);
    }
    showStanding();
    if (!RJRadio->isChecked()) return;
    levelAvailability();
    // Unless this user has a saved ranked game under ranked play, the level resets to kRuMen;
    // otherwise the focus from levelAvailability stays.
    if (!(CheckBox1->isChecked() && profiles_.current().hasSavedGame())) focusLevel(kRuMen);
}

void TBeginForm::showStanding() {
    const UserProfile& user = profiles_.current();
    QString text = standingText(user.points);
    // A user with a saved ranked game gets a second line naming its level, and the whole text
    // passes through shown.
    if (user.hasSavedGame()) {
        text += QStringLiteral("\n有未下完的段位赛(%1)")
                    .arg(QString::fromUtf8(levelName(user.savedLevel)));
    }
    StandingLabel->setText(shown(text));
}

}  // namespace tamsel
