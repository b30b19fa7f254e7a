// The new-game dialog and the name dialog on the offscreen platform: their
// controls and defaults, the rules that open and close the levels, the
// roles and the ranked box, the name dialog replacing a profile, and the
// main window opening the dialog and acting on its answer.
#include "ui/dialogs/tbeginform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "game/gamecontroller.h"
#include "game/store/chessdat.h"
#include "game/store/chessdatstore.h"
#include "ui/panes/talkrichview.h"
#include "ui/tchessform.h"
#include "ui/dialogs/tchesssetform.h"
#include "ui/dialogs/tnameform.h"
#include "../support/eventwait.h"

namespace tamsel {
namespace {

using test::waitFor;

// Runs `answer` on the modal dialog that is about to open.
void answerNextDialog(const std::function<void(QWidget*)>& answer) {
    // singleShot(0) defers the answer until an event loop runs, which happens inside the modal
    // dialog's own loop once the caller opens it; waitFor then polls for the active modal widget,
    // and if none appears in time the answer never runs.
    QTimer::singleShot(0, [answer] {
        QWidget* dialog = nullptr;
        waitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; });
        if (dialog) answer(dialog);
    });
}

QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Three named users; user 2 has 500 points and an unfinished ranked game at level 3, so in ranked
// play only the fourth level button opens for him; user 1 with 200 points is the one selected on
// opening, and the rest keep their defaults, which the list shows under one shared default name.
PlayerProfiles someProfiles() {
    PlayerProfiles p;
    p.users[0].name = QStringLiteral("小明");
    p.users[1].name = QStringLiteral("老王");
    p.users[1].points = 200;
    p.users[2].name = QStringLiteral("阿强");
    p.users[2].points = 500;
    p.users[2].savedLevel = 3;
    p.users[2].savedMoves = {{64, 67, kEmpty}};
    p.currentUser = 1;
    return p;
}

// SetUp replaces the new-user dialog with a lambda that records the names it was offered and
// returns nextNewUser, so tests choose the answer without a modal window; an empty optional acts
// as a cancel.
class BeginFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.setNameAsker([this](const QStringList& names) {
            askedWith = names;
            return nextNewUser;
        });
    }
    void open(const PlayerProfiles& profiles, int level = kChuJi) {
        form.prepare({profiles, level});
        form.show();
    }
    // RadioButton1 to 5 in level order; checkedLevel returns the index into this array, which the
    // tests compare with kRuMen, kChuJi and kGaoJi, so those constants are the indices 0, 1 and 3.
    std::array<QRadioButton*, 5> levels() const {
        return {form.RadioButton1, form.RadioButton2, form.RadioButton3, form.RadioButton4,
                form.RadioButton5};
    }
    std::array<bool, 5> enabledLevels() const {
        std::array<bool, 5> on{};
        for (int i = 0; i < 5; ++i) on[i] = levels()[i]->isEnabled();
        return on;
    }
    // -1 when no level button is checked.
    int checkedLevel() const {
        for (int i = 0; i < 5; ++i) {
            if (levels()[i]->isChecked()) return i;
        }
        return -1;
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction, so
    // the test emits it itself to run the form's handler.
    void choose(int item) {
        form.NameEdit->setCurrentIndex(item);
        emit form.NameEdit->activated(item);
    }

    TBeginForm form;
    std::optional<NewUser> nextNewUser;
    QStringList askedWith;
};

// Before prepare, the levels, roles and memo are all disabled; prepare fills the list with the
// five profiles plus the new-user entry and selects the current user.
TEST_F(BeginFormTest, ControlsCaptionsAndDefaults) {
    EXPECT_EQ(form.windowTitle(), "开始");
    EXPECT_EQ(form.Label1->text(), "选择用户名:");
    EXPECT_EQ(form.RJRadio->text(), "人机对战");
    EXPECT_EQ(form.WLRadio->text(), "网络对战");
    EXPECT_EQ(form.TJLabel->text(), "同机对战");
    EXPECT_FALSE(form.TJLabel->isEnabled());
    EXPECT_EQ(form.SMMemo->toPlainText(),
              "双方在同一\n个机子上交\n替下棋，现\n在对战时可\n随时进入同\n机对战！");
    EXPECT_TRUE(form.SMMemo->isReadOnly());
    EXPECT_FALSE(form.SMMemo->isEnabled());
    QStringList levelTexts;
    for (QRadioButton* b : levels()) {
        levelTexts << b->text();
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_EQ(levelTexts, (QStringList{"入门级", "初级", "中级", "高级", "自由级"}));
    EXPECT_EQ(checkedLevel(), kChuJi);
    EXPECT_EQ(form.CheckBox1->text(), "段位赛");
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.ServerButton->text(), "擂主");
    EXPECT_EQ(form.ClientButton->text(), "攻擂者");
    EXPECT_EQ(form.WatcherButton->text(), "旁观者");
    EXPECT_TRUE(form.ServerButton->isChecked());
    for (QRadioButton* b : {form.ServerButton, form.ClientButton, form.WatcherButton}) {
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_TRUE(form.RJRadio->isChecked());
    EXPECT_EQ(form.BitBtn1->text(), "确定");
    EXPECT_EQ(form.BitBtn2->text(), "取消");

    open(someProfiles());
    EXPECT_EQ(itemsOf(form.NameEdit),
              (QStringList{"小明", "老王", "阿强", "隐者", "隐者", "<新用户名>"}));
    EXPECT_EQ(form.NameEdit->currentIndex(), 1);
    EXPECT_EQ(form.StandingLabel->text(), "积分200分，中级；再得80分升到高级");
    // Not ranked: every level may be chosen.
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(form.RJRadio->styleSheet().contains("#c00000"));
}

// With the ranked box checked, points decide which levels open, and an unfinished ranked game
// narrows them to its own level, checked and focused so it can continue.
TEST_F(BeginFormTest, RankedPlayOpensOnlyTheLevelsThePointsAllow) {
    PlayerProfiles fresh;
    open(fresh, kGaoJi);
    EXPECT_EQ(checkedLevel(), kGaoJi);
    // click runs the same handlers a mouse click would, which toggling the box in code might not
    // show.
    form.CheckBox1->click();
    // A new user: 入门级 only, chosen and focused.
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{1, 0, 0, 0, 0}));
    EXPECT_EQ(checkedLevel(), kRuMen);
    EXPECT_EQ(form.focusWidget(), form.RadioButton1);
    form.CheckBox1->click();
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{1, 1, 1, 1, 1}));

    // Choosing users: their points, or their unfinished game's level.
    open(someProfiles());
    form.CheckBox1->click();
    // 200 points open the first three levels only.
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{1, 1, 1, 0, 0}));
    choose(2);
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{0, 0, 0, 1, 0}));
    EXPECT_EQ(checkedLevel(), kGaoJi);
    EXPECT_EQ(form.focusWidget(), form.RadioButton4);
    EXPECT_EQ(form.StandingLabel->text(), "积分500分，自由级；可挑战专家\n有未下完的段位赛(高级)");
    choose(0);
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{1, 0, 0, 0, 0}));
    EXPECT_EQ(checkedLevel(), kRuMen);
    // choice().user is the list index of the chosen profile.
    EXPECT_EQ(form.choice().user, 0);

    // Without ranked play a chosen user moves the choice to 入门级 too.
    form.CheckBox1->click();
    form.RadioButton4->click();
    // Unranked, every level stays open, yet choosing a user still moves the check to the first
    // level.
    choose(1);
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(checkedLevel(), kRuMen);
}

// Network play disables the levels and the ranked box and enables the three roles.
TEST_F(BeginFormTest, NetworkPlayClosesTheLevelsAndOpensTheRoles) {
    open(someProfiles());
    form.CheckBox1->click();
    form.WLRadio->click();
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(form.CheckBox1->isEnabled());
    for (QRadioButton* b : {form.ServerButton, form.ClientButton, form.WatcherButton}) {
        EXPECT_TRUE(b->isEnabled());
    }
    EXPECT_FALSE(form.SMMemo->isEnabled());
    EXPECT_TRUE(form.WLRadio->styleSheet().contains("#c00000"));
    EXPECT_FALSE(form.RJRadio->styleSheet().contains("#c00000"));
    form.WatcherButton->click();
    // The choice carries the role and reports neither computer play nor ranked play, although the
    // ranked box is still checked.
    NewGameChoice c = form.choice();
    EXPECT_FALSE(c.versusComputer);
    EXPECT_FALSE(c.ranked);
    EXPECT_EQ(c.role, NetworkRole::Watcher);

    // Back to the computer: the ranked rules apply again.
    form.RJRadio->click();
    // Returning to computer play re-enables the box, still checked, so the points rule for user 1
    // applies again.
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{1, 1, 1, 0, 0}));
    EXPECT_TRUE(form.CheckBox1->isEnabled());
    for (QRadioButton* b : {form.ServerButton, form.ClientButton, form.WatcherButton}) {
        EXPECT_FALSE(b->isEnabled());
    }
    c = form.choice();
    EXPECT_TRUE(c.versusComputer);
    EXPECT_TRUE(c.ranked);
    EXPECT_EQ(c.level, kRuMen);

    // The dialog keeps its choices for the next time it opens.
    form.WLRadio->click();
    // prepare keeps the play mode chosen last time; the levels stay closed because network play is
    // still on.
    open(someProfiles());
    EXPECT_TRUE(form.WLRadio->isChecked());
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{0, 0, 0, 0, 0}));
}

// Index 5 is the new-user entry; the asker is offered only the five profile names.
TEST_F(BeginFormTest, TheNewUserEntryReplacesAProfileOrLeavesTheUserChosen) {
    open(someProfiles());
    form.CheckBox1->click();
    // Cancelled: the previous user stays selected, nothing changes.
    nextNewUser.reset();
    // A cancel puts the list back on the previous user and records no new user.
    choose(5);
    EXPECT_EQ(askedWith, (QStringList{"小明", "老王", "阿强", "隐者", "隐者"}));
    EXPECT_EQ(form.NameEdit->currentIndex(), 1);
    EXPECT_EQ(form.choice().user, 1);
    EXPECT_TRUE(form.choice().newUsers.empty());

    // An empty name replaces 阿强 (and his unfinished game) by a new 隐者.
    nextNewUser = NewUser{2, QString()};
    // Replacing slot 2 with an empty name shows the default name; the new profile's 100 points
    // open only the first level, and the removed unfinished game no longer locks it.
    choose(5);
    EXPECT_EQ(form.NameEdit->currentIndex(), 2);
    EXPECT_EQ(form.NameEdit->itemText(2), "隐者");
    EXPECT_EQ(form.StandingLabel->text(), "积分100分，入门级；再得20分升到初级");
    EXPECT_EQ(enabledLevels(), (std::array<bool, 5>{1, 0, 0, 0, 0}));
    const NewGameChoice c = form.choice();
    EXPECT_EQ(c.user, 2);
    // newUsers lists each replacement, for the caller to apply to the profiles.
    EXPECT_EQ(c.newUsers, (std::vector<NewUser>{{2, QString()}}));
}

// The ok button is BitBtn2 and cancel BitBtn1, the reverse of the begin form; chosen() holds the
// name and slot after ok and is empty after cancel.
TEST(NameFormTest, AsksForANameAndTheProfileItReplaces) {
    TNameForm form({"小明", "老王", "阿强", "隐者", "隐者"});
    EXPECT_EQ(form.windowTitle(), "New Name");
    EXPECT_EQ(form.Label1->text(), "注意:请在右边选择将代替掉五个用户中哪一个！");
    EXPECT_TRUE(form.Label1->wordWrap());
    EXPECT_EQ(form.Label2->text(), "请输入名字：");
    EXPECT_EQ(form.Label3->text(), "代替掉：");
    EXPECT_EQ(itemsOf(form.ComboBox1), (QStringList{"小明", "老王", "阿强", "隐者", "隐者"}));
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form.Edit1->maxLength(), 12);
    EXPECT_EQ(form.BitBtn2->text(), "确定");
    EXPECT_EQ(form.BitBtn1->text(), "取消");

    // Fourteen characters are cut to twelve by maxLength.
    form.Edit1->setText("一二三四五六七八九十一二三四");
    EXPECT_EQ(form.Edit1->text(), "一二三四五六七八九十一二");
    form.ComboBox1->setCurrentIndex(3);
    form.BitBtn2->click();
    ASSERT_TRUE(form.chosen().has_value());
    EXPECT_EQ(*form.chosen(), (NewUser{3, "一二三四五六七八九十一二"}));
    form.BitBtn1->click();
    EXPECT_FALSE(form.chosen().has_value());
}

// Without a name asker set, choosing the new-user entry opens a real modal TNameForm; afterwards
// none is left among the form's children.
TEST(BeginFormWithNameForm, TheNameDialogOpensFromTheListAndIsGoneAfter) {
    TBeginForm form;
    form.prepare({someProfiles(), kChuJi});
    form.show();
    answerNextDialog([](QWidget* w) {
        auto* names = qobject_cast<TNameForm*>(w);
        ASSERT_NE(names, nullptr);
        names->Edit1->setText("新手");
        names->ComboBox1->setCurrentIndex(4);
        names->BitBtn2->click();
    });
    form.NameEdit->setCurrentIndex(5);
    // The handler runs the modal dialog here and returns only after the answer clicks ok.
    emit form.NameEdit->activated(5);
    EXPECT_EQ(form.NameEdit->itemText(4), "新手");
    EXPECT_EQ(form.NameEdit->currentIndex(), 4);
    EXPECT_TRUE(form.findChildren<TNameForm*>().isEmpty());
}

// The main window's new-game command with the real dialog.
class WindowNewGameTest : public ::testing::Test {
protected:
    // Writes the four-byte opening-book file that startUp is given below.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile book(dir.filePath("openbook.dat"));
        ASSERT_TRUE(book.open(QIODevice::WriteOnly));
        book.write(QByteArray(4, '\0'));
    }
    // Both chess.dat paths point into the temporary folder, so what the window saves is what the
    // test reads back; startUp must succeed.
    std::unique_ptr<TChessForm> makeWindow() {
        auto window = std::make_unique<TChessForm>();
        window->setChessDatPaths({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
        window->setTableEntries(1 << 16);
        window->setFatalMessage([](const QString&) {});
        EXPECT_TRUE(window->startUp(dir.filePath("openbook.dat")));
        return window;
    }
    QTemporaryDir dir;
};

TEST_F(WindowNewGameTest, TheMenuOpensTheDialogBesideTheWindowAndStartsARankedGame) {
    auto window = makeWindow();
    window->show();
    window->move(40, 30);
    QPoint dialogAt;
    QStringList chatMeanwhile;
    answerNextDialog([&](QWidget* w) {
        auto* begin = qobject_cast<TBeginForm*>(w);
        ASSERT_NE(begin, nullptr);
        dialogAt = begin->pos();
        // Taken while the dialog is open, so it shows the hint the window writes when opening it.
        chatMeanwhile = window->talkPane().lines();  // as wrapped in the pane
        begin->CheckBox1->click();
        // BitBtn1 is this form's ok button.
        begin->BitBtn1->click();
    });
    window->action(Control::NewGame)->trigger();
    // The dialog opens 150 pixels right and down from the window.
    EXPECT_EQ(dialogAt, window->pos() + QPoint(150, 150));
    EXPECT_EQ(chatMeanwhile.join(""),
              "下拉选择“<新用户>”添加新用户;不选择“段位赛”则对局结果不保存到用户数据中;");
    const GameState& s = window->controller().state();
    EXPECT_TRUE(s.mode.ranked());
    EXPECT_EQ(s.dialogLevel, kRuMen);
    EXPECT_TRUE(window->action(Control::RuMen)->isChecked());
    EXPECT_EQ(window->talkPane().lines().value(0), "段位赛!");
    // New Game stays disabled while the ranked game runs.
    EXPECT_FALSE(window->action(Control::NewGame)->isEnabled());
    // A ranked game thinks on the player's time: the settings cannot say no.
    bool ponderBoxEnabled = true;
    answerNextDialog([&](QWidget* w) {
        auto* settings = qobject_cast<TChessSetForm*>(w);
        ASSERT_NE(settings, nullptr);
        ponderBoxEnabled = settings->BackThinkCheckBox->isEnabled();
        settings->reject();
    });
    window->action(Control::InterfaceSetItem)->trigger();
    EXPECT_FALSE(ponderBoxEnabled);

    // Closed after the computer's first move: chess.dat keeps the game.
    ASSERT_TRUE(waitFor([&] { return window->controller().state().history.count == 1; }, 30000));
    window->close();
    PlayerProfiles kept;
    InterfaceSettings settings;
    ChessDatStore store({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
    // A separate store reloads the file the closing window wrote, with the unfinished game and the
    // next ranked colour.
    ASSERT_EQ(store.load(kept, settings), ChessDatLoad::kComplete);
    EXPECT_EQ(kept.current().savedMoves.size(), 1u);
    EXPECT_EQ(kept.current().savedLevel, kRuMen);
    EXPECT_EQ(kept.current().nextRankedColour, kBlack);
}

TEST_F(WindowNewGameTest, ADamagedUnfinishedGameIsReportedAfterTheWelcome) {
    PlayerProfiles profiles;
    profiles.users[1].name = QStringLiteral("老王");
    profiles.users[1].points = 230;
    profiles.users[1].savedLevel = 1;
    // A move from a square with no piece makes the saved game invalid.
    profiles.users[1].savedMoves = {{40, 49, kEmpty}};  // from an empty square
    QFile file(dir.filePath("chess.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeChessDat(profiles, {}, [] { return std::uint8_t{7}; }));
    file.close();

    auto window = makeWindow();
    const QString chat = window->talkPane().lines().join("");
    // The report comes after the welcome line; the damaged game is removed but the points are
    // kept.
    EXPECT_TRUE(chat.startsWith("欢迎使用Tamsel！")) << chat.toStdString();
    EXPECT_TRUE(chat.endsWith("用户“老王”未下完的段位赛记录有误，已删除;")) << chat.toStdString();
    const UserProfile& kept = window->controller().profiles().users[1];
    EXPECT_EQ(kept.points, 230);
    EXPECT_FALSE(kept.hasSavedGame());
}

}  // namespace
}  // namespace tamsel
