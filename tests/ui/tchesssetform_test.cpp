/*
 * Tests the settings dialog without real pickers or a window. The fixture replaces the colour
 * picker and the thinking query with lambdas that read its own fields. It also records every
 * colour and size preview the form sends, so a test can check both the final values and the
 * previews sent while the dialog is open. A test loads settings with prepare() and reads the
 * controls back with chosen(). openAndPress then runs the dialog modally with openAt and presses
 * OK (BitBtn1) or Cancel (BitBtn2), and openAt's return value tells which. Cancel must restore
 * what prepare() was given and preview it again.
 */
#include "ui/dialogs/tchesssetform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <vector>

namespace tamsel {
namespace {

QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Pixels of the widget as drawn that are plainly of the given colour.
int pixelsLike(QWidget* widget, const QColor& colour) {
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40) {
                ++count;
            }
        }
    }
    return count;
}

class SettingsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The picker records each colour it is offered and answers with nextPick_. An invalid
        // QColor means the picker was closed without a choice.
        form_.setColourPicker([this](const QColor& current) {
            offeredColours_.push_back(current);
            return nextPick_;
        });
        form_.setSearchPendingQuery([this] { return searchPending_; });
        QObject::connect(&form_, &TChessSetForm::boardColourPreview,
                         [this](ColourRef c) { colourPreviews_.push_back(c); });
        QObject::connect(&form_, &TChessSetForm::boardSizePreview,
                         [this](int size) { sizePreviews_.push_back(size); });
    }

    // Runs the dialog modally and presses button once it is up.
    bool openAndPress(QPushButton* button, const QPoint& corner = QPoint(0, 0)) {
        // With the button as context, the lambda runs only inside the modal loop openAt starts. It
        // records where the dialog was placed, then clicks, which ends the loop.
        QTimer::singleShot(0, button, [this, button] {
            shownAt_ = form_.pos();
            button->click();
        });
        return form_.openAt(corner);
    }

    TChessSetForm form_;
    QColor nextPick_;
    bool searchPending_ = false;
    std::vector<QColor> offeredColours_;
    std::vector<ColourRef> colourPreviews_;
    std::vector<int> sizePreviews_;
    QPoint shownAt_;
};

TEST_F(SettingsFormTest, FirstOpeningShowsTheDefaults) {
    form_.prepare(InterfaceSettings{});
    EXPECT_EQ(form_.windowTitle(), QStringLiteral("设置"));
    EXPECT_EQ(form_.ColorLabel->text(), QStringLiteral("棋盘颜色"));
    EXPECT_FALSE(form_.NotSaveCheckBox->isChecked());
    EXPECT_EQ(form_.PriorityComboBox->currentText(), "Normal");
    EXPECT_FALSE(form_.BackThinkCheckBox->isChecked());
    EXPECT_TRUE(form_.SoundCheckBox->isChecked());
    EXPECT_TRUE(form_.Display_Result->isChecked());
    EXPECT_TRUE(form_.BigRadioButton->isChecked());
    EXPECT_TRUE(form_.ChangeCheckBox->isChecked());
    EXPECT_EQ(form_.EvalComboBox->currentText(), QStringLiteral("复杂"));
    EXPECT_TRUE(form_.RadioButton1->isChecked());
    EXPECT_EQ(form_.ComboBox1->currentText(), "10");
    EXPECT_EQ(form_.ComboBox2->currentText(), "30");
    EXPECT_EQ(form_.ComboBox3->currentText(), "2");
    EXPECT_EQ(form_.ComboBox4->currentText(), "6");

    EXPECT_EQ(itemsOf(form_.PriorityComboBox), QStringList({"Normal", "Lower", "Lowest", "Idle"}));
    EXPECT_EQ(itemsOf(form_.EvalComboBox), QStringList({"复杂", "简单"}));
    EXPECT_EQ(itemsOf(form_.ComboBox1).join(','), "3,5,10,20,30,45,60");
    EXPECT_EQ(itemsOf(form_.ComboBox2).join(','), "10,20,30,60,90,120");
    EXPECT_EQ(itemsOf(form_.ComboBox3).join(','), "1,2,3,5,8,10,20,30,45,60");
    EXPECT_EQ(itemsOf(form_.ComboBox4).join(','), "4,5,6,7,8,9,10,11,12,13");
    // Default settings go through the controls unchanged.
    EXPECT_EQ(form_.chosen(), InterfaceSettings{});
}

TEST_F(SettingsFormTest, TheControlsGiveBackWhatTheyWereGiven) {
    InterfaceSettings s;
    s.boardColour = makeColourRef(10, 20, 30);
    s.boardSize = kMiddleBoard;
    s.soundOn = false;
    s.notSaveQuestion = true;
    s.showThinking = false;
    s.ponder = true;
    s.evalStyle = 1;
    s.swapOnlyPanels = false;
    s.freeLevel = {FreeLevelControl::kDepth, 45, 120, 8, 12};
    s.windowTop = 33;
    s.windowLeft = -4;
    const struct {
        int priority;
        const char* item;
    } priorities[] = {{3, "Normal"}, {2, "Lower"}, {1, "Lowest"}, {0, "Idle"}};
    for (const auto& p : priorities) {
        s.priority = p.priority;
        form_.prepare(s);
        EXPECT_EQ(form_.PriorityComboBox->currentText(), p.item);
        EXPECT_EQ(form_.chosen(), s);
    }
}

TEST_F(SettingsFormTest, ValuesNoItemStandsForStillLeaveAChoice) {
    InterfaceSettings s;
    // Neither value has an item. The controls must still hold a choice, falling back to Normal
    // priority and evaluation style 0.
    s.priority = 9;
    s.evalStyle = -2;
    form_.prepare(s);
    EXPECT_EQ(form_.chosen().priority, kNormalPriority);
    EXPECT_EQ(form_.chosen().evalStyle, 0);
}

TEST_F(SettingsFormTest, DefaultsButtonResetsItsFiveSettingsOnly) {
    InterfaceSettings s;
    s.soundOn = false;
    s.ponder = false;
    s.priority = kIdlePriority;
    s.evalStyle = 1;
    s.notSaveQuestion = true;
    s.showThinking = false;
    s.swapOnlyPanels = false;
    s.boardSize = kSmallBoard;
    s.freeLevel.control = FreeLevelControl::kTimePerMove;
    form_.prepare(s);

    // The defaults button resets five settings: colour, sound, pondering, priority and evaluation
    // style. All other fields must keep the values prepare() was given. The new colour is
    // previewed once.
    form_.BitBtn3->click();

    InterfaceSettings expected = s;
    expected.boardColour = kDefaultBoardColour;
    expected.soundOn = true;
    expected.ponder = true;
    expected.priority = kNormalPriority;
    expected.evalStyle = 0;
    EXPECT_EQ(form_.chosen(), expected);
    EXPECT_EQ(colourPreviews_, std::vector<ColourRef>{kDefaultBoardColour});
}

TEST_F(SettingsFormTest, SizeIsPreviewedAtOnceAndCancelPutsTheBigWindowBack) {
    form_.prepare(InterfaceSettings{});
    form_.SmallRadioButton->click();
    form_.SmallRadioButton->click();  // the same size again changes nothing
    EXPECT_EQ(sizePreviews_, std::vector<int>{kSmallBoard});
    EXPECT_EQ(form_.chosen().boardSize, kSmallBoard);

    // Cancel previews the big size again, because that is the size prepare() was given, and leaves
    // the big button checked.
    EXPECT_FALSE(openAndPress(form_.BitBtn2));
    EXPECT_EQ(sizePreviews_, (std::vector<int>{kSmallBoard, kBigBoard}));
    EXPECT_TRUE(form_.BigRadioButton->isChecked());
    EXPECT_EQ(form_.chosen().boardSize, kBigBoard);
}

TEST_F(SettingsFormTest, OkKeepsTheChoicesAndTheDialogOpensBesideTheWindowCorner) {
    form_.prepare(InterfaceSettings{});
    form_.MiddleRadioButton->click();
    form_.SoundCheckBox->click();
    form_.EvalComboBox->setCurrentIndex(1);
    EXPECT_TRUE(openAndPress(form_.BitBtn1, QPoint(100, 50)));
    // The dialog is placed 140 pixels right of and 120 below the given corner: (100, 50) becomes
    // (240, 170).
    EXPECT_EQ(shownAt_, QPoint(240, 170));
    const InterfaceSettings chosen = form_.chosen();
    EXPECT_EQ(chosen.boardSize, kMiddleBoard);
    EXPECT_FALSE(chosen.soundOn);
    EXPECT_EQ(chosen.evalStyle, 1);
    EXPECT_EQ(sizePreviews_, std::vector<int>{kMiddleBoard});
}

TEST_F(SettingsFormTest, ColourIsChosenWithThePickerAndPreviewed) {
    InterfaceSettings s;
    form_.prepare(s);
    form_.show();

    // A button with a swatch of the colour, not a bare caption.
    EXPECT_EQ(
        form_.ColorLabel->icon().pixmap(form_.ColorLabel->iconSize()).toImage().pixelColor(5, 5),
        QColor(183, 170, 163));

    nextPick_ = QColor(0, 128, 255);
    form_.ColorLabel->click();
    ASSERT_EQ(offeredColours_.size(), 1u);
    EXPECT_EQ(offeredColours_[0], QColor(183, 170, 163));
    EXPECT_EQ(colourPreviews_, std::vector<ColourRef>{makeColourRef(0, 128, 255)});
    EXPECT_EQ(form_.chosen().boardColour, makeColourRef(0, 128, 255));
    // More than ten drawn pixels in the new colour show that the button was repainted, not just
    // given new data.
    EXPECT_GT(pixelsLike(form_.ColorLabel, QColor(0, 128, 255)), 10);
    EXPECT_EQ(
        form_.ColorLabel->icon().pixmap(form_.ColorLabel->iconSize()).toImage().pixelColor(5, 5),
        QColor(0, 128, 255));

    nextPick_ = QColor();  // the picker was closed without a choice
    form_.ColorLabelClick();
    EXPECT_EQ(colourPreviews_.size(), 1u);
    EXPECT_EQ(form_.chosen().boardColour, makeColourRef(0, 128, 255));
    form_.hide();
}

TEST_F(SettingsFormTest, ColourCannotBeChosenWhileTheComputerThinks) {
    form_.prepare(InterfaceSettings{});
    // While a search is pending, clicking must neither open the picker nor preview a colour, and
    // the colour stays at its start-up value.
    searchPending_ = true;
    nextPick_ = QColor(0, 0, 0);
    form_.ColorLabelClick();
    EXPECT_TRUE(offeredColours_.empty());
    EXPECT_TRUE(colourPreviews_.empty());
    EXPECT_EQ(form_.chosen().boardColour, kStartupBoardColour);
}

TEST_F(SettingsFormTest, CancelPutsBackColourPonderingAndEveryOtherControl) {
    InterfaceSettings s;
    s.ponder = true;
    form_.prepare(s);
    nextPick_ = QColor(1, 2, 3);
    form_.ColorLabelClick();
    form_.BackThinkCheckBox->click();
    form_.ChangeCheckBox->click();
    form_.NotSaveCheckBox->click();
    form_.RadioButton3->click();
    form_.ComboBox4->setCurrentIndex(9);

    EXPECT_FALSE(openAndPress(form_.BitBtn2));
    // Cancel previews the original colour after the picked one, so the board ends as it was. Size
    // was never changed, so nothing is previewed for it.
    EXPECT_EQ(colourPreviews_, (std::vector<ColourRef>{makeColourRef(1, 2, 3), s.boardColour}));
    EXPECT_TRUE(sizePreviews_.empty());
    EXPECT_TRUE(form_.BackThinkCheckBox->isChecked());
    EXPECT_EQ(form_.chosen(), s);
}

TEST_F(SettingsFormTest, OnlyTheChosenWayOfLimitingTheFreeLevelIsCaptionedInRed) {
    form_.prepare(InterfaceSettings{});
    form_.show();
    QRadioButton* buttons[] = {form_.RadioButton1, form_.RadioButton2, form_.RadioButton3};
    for (QRadioButton* chosen : buttons) {
        chosen->click();
        for (QRadioButton* b : buttons) {
            // Only the checked limit's caption is drawn in red. The other two must have no red
            // pixels at all.
            const int red = pixelsLike(b, QColor(255, 0, 0));
            if (b == chosen) {
                EXPECT_GT(red, 10) << b->objectName().toStdString();
            } else {
                EXPECT_EQ(red, 0) << b->objectName().toStdString();
            }
        }
    }
    form_.hide();
}

TEST_F(SettingsFormTest, DepthEightGivesTheFreeLevelIndexThreeWithoutATimeLimit) {
    form_.prepare(InterfaceSettings{});
    form_.RadioButton3->click();
    form_.ComboBox4->setCurrentIndex(form_.ComboBox4->findText("8"));
    // A depth limit of 8 gives the first set of limits shown. Switching to a time limit of 5 per
    // move gives the second. chosen() must follow whichever limit button is checked.
    EXPECT_EQ(freeLevelLimits(form_.chosen().freeLevel), (FreeLevelLimits{3, 1000, 600000, false}));

    form_.RadioButton2->click();
    form_.ComboBox3->setCurrentIndex(form_.ComboBox3->findText("5"));
    EXPECT_EQ(freeLevelLimits(form_.chosen().freeLevel), (FreeLevelLimits{7, 5000, 5000, true}));
}

TEST_F(SettingsFormTest, TheBigSizeIsOfferedOnlyOnAScreenTallEnough) {
    const struct {
        int height;
        bool bigEnabled;
    } cases[] = {{699, false}, {700, true}, {1024, true}};
    for (const auto& c : cases) {
        form_.setScreenHeight(c.height);
        form_.prepare(InterfaceSettings{});
        form_.show();
        EXPECT_EQ(form_.BigRadioButton->isEnabled(), c.bigEnabled) << c.height;
        form_.hide();
    }
}

}  // namespace
}  // namespace tamsel
