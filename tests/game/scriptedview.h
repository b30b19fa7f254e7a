// A view for the controller tests: it records what the controller shows and
// answers its questions from a script.
#pragma once

#include <QString>
#include <QStringList>
#include <QThread>
#include <deque>
#include <functional>
#include <optional>
#include <algorithm>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "game/gameview.h"

// Readable Qt strings in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (const QString& text : list) *os << '"' << text.toStdString() << "\" ";
    *os << '}';
}
QT_END_NAMESPACE

namespace tamsel::test {

class ScriptedView : public GameView {
public:
    void setControlEnabled(Control control, bool enabled) override { enabled_[control] = enabled; }
    void setControlChecked(Control control, bool checked) override { checked_[control] = checked; }
    void setLabel(Label label, const QString& text, LabelColour colour) override {
        labels[label] = text;
        if (colour != LabelColour::Unchanged) labelColours[label] = colour;
    }
    void setLabelColour(Label label, LabelColour colour) override { labelColours[label] = colour; }
    void setPicture(Panel panel, Picture picture) override { pictures[panel] = picture; }
    void showPlayerPanels(bool shown) override { panelsShown = shown; }
    void setMyPanelUpper(bool upper) override { myPanelUpper = upper; }

    void addMoveLine(const QString& line) override { moveLines << line; }
    void removeLastMoveLine() override {
        if (!moveLines.isEmpty()) moveLines.removeLast();
    }
    void clearMoveList() override { moveLines.clear(); }
    void selectLastMoveLine() override {}
    void setMoveListColoured(bool coloured) override { moveListColoured = coloured; }

    void showRecordTitles(const QStringList& titles) override {
        moveLines = titles;
        moveListColoured = false;
    }

    void addChatLine(const QString& text, ChatKind kind, const QString& sender) override {
        chat.emplace_back(text, kind);
        chatSenders.push_back(sender);
    }
    void clearChat() override {
        chat.clear();
        chatSenders.clear();
        choiceButtons.clear();
    }
    void setChatNames(const QString& own, const QString& opponent) override {
        chatNames = {own, opponent};
    }
    void addChoiceButtons(const QStringList& captions) override { choiceButtons = captions; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    QString clipboardText() override { return clipboard; }

    // The modal waits. Like the window, a wait may run the event loop while
    // it "waits for the user" (whileWaiting), so that a search's end or a
    // timer can arrive inside it; depth counts waits open at once.
    bool ask(const Question& question) override {
        Waiting waiting(*this);
        questions << question.text;
        if (answers.empty()) return defaultAnswer;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(const QString& text) override {
        Waiting waiting(*this);
        messages << text;
    }
    QString chooseFileToOpen(const FileChoice& choice) override {
        Waiting waiting(*this);
        fileChoices.push_back(choice);
        return takeFile();
    }
    QString chooseFileToSave(const FileChoice& choice) override {
        Waiting waiting(*this);
        fileChoices.push_back(choice);
        return takeFile();
    }
    std::optional<QString> promptText(const TextPrompt& prompt) override {
        Waiting waiting(*this);
        prompts.push_back(prompt);
        if (promptAnswers.empty()) return std::nullopt;
        const std::optional<QString> answer = promptAnswers.front();
        promptAnswers.pop_front();
        return answer;
    }

    // The dialog's answers in turn; with none left the user cancels.
    NewGameChoice chooseNewGame(const NewGameOffer& offer) override {
        Waiting waiting(*this);
        newGameOffers.push_back(offer);
        if (newGameChoices.empty()) {
            NewGameChoice cancel;
            cancel.user = offer.profiles.currentUser;
            return cancel;
        }
        const NewGameChoice choice = newGameChoices.front();
        newGameChoices.pop_front();
        return choice;
    }

    void showWaiting(const QString& text) override { waitingText = text; }
    void closeWaiting() override { waitingText.reset(); }
    void setControlText(Control control, const QString& text) override {
        controlTexts[control] = text;
    }
    void popupBoardMenu(BoardMenu menu) override { boardMenus.push_back(menu); }
    void showAnalysis(const AnalysisShown& shown) override { analyses.push_back(shown); }
    void showEvaluation(const EvaluationShown& shown) override { evaluations.push_back(shown); }
    void showReviewProgress(int done, int total) override { reviewProgress = {done, total}; }

    void showBoard(const EngineBoard& shown, int transform, Square lastFrom,
                   Square lastTo) override {
        board = shown;
        shownTransform = transform;
        marks = {lastFrom, lastTo};
    }
    void animateMove(const EngineBoard& after, int transform, Square from, Square to, int delayMs,
                     Sound sound) override {
        board = after;
        shownTransform = transform;
        animations.push_back({from, to, delayMs});
        animationThreads.push_back(QThread::currentThread());
        if (sound != Sound::None) sounds.push_back(sound);
    }
    // Moves land at once unless the test holds them; held landings run
    // when the test calls land().
    void afterMoveShown(std::function<void()> then) override {
        if (holdLandings) landings.push_back(std::move(then));
        else then();
    }
    void land() {
        auto waiting = std::move(landings);
        landings.clear();
        for (auto& then : waiting) then();
    }
    void pickUp(Square square) override { held = square; }
    void putBack() override { held = -1; }
    void playSound(Sound sound) override { sounds.push_back(sound); }
    void setIconImage(int image) override { iconImage = image; }

    bool enabled(Control control) const {
        auto it = enabled_.find(control);
        return it != enabled_.end() && it->second;
    }
    bool checked(Control control) const {
        auto it = checked_.find(control);
        return it != checked_.end() && it->second;
    }
    QStringList chatTexts() const {
        QStringList out;
        for (const auto& [text, kind] : chat) out << text;
        return out;
    }

    // Set while a modal wait is open.
    struct Waiting {
        explicit Waiting(ScriptedView& view) : v(view) {
            ++v.waitDepth;
            v.maxWaitDepth = std::max(v.maxWaitDepth, v.waitDepth);
            if (v.whileWaiting) v.whileWaiting();
        }
        ~Waiting() { --v.waitDepth; }
        ScriptedView& v;
    };
    QString takeFile() {
        if (files.empty()) return {};
        const QString file = files.front();
        files.pop_front();
        return file;
    }

    struct Animation {
        Square from, to;
        int delayMs;
    };

    std::map<Control, bool> enabled_, checked_;
    std::map<Label, QString> labels;
    std::map<Label, LabelColour> labelColours;
    std::map<Panel, Picture> pictures;
    bool panelsShown = false;
    bool myPanelUpper = false;
    QStringList moveLines;
    bool moveListColoured = false;
    std::vector<std::pair<QString, ChatKind>> chat;
    QStringList chatSenders;
    std::pair<QString, QString> chatNames;
    QStringList choiceButtons;
    QString clipboard;
    QStringList questions, messages;
    std::deque<bool> answers;
    bool defaultAnswer = false;
    std::function<void()> whileWaiting;  // runs inside every modal wait
    int waitDepth = 0, maxWaitDepth = 0;
    std::vector<FileChoice> fileChoices;
    std::deque<QString> files;  // answers of the file dialogs; empty: cancelled
    std::vector<TextPrompt> prompts;
    std::deque<std::optional<QString>> promptAnswers;
    std::vector<NewGameOffer> newGameOffers;
    std::deque<NewGameChoice> newGameChoices;
    std::optional<QString> waitingText;
    std::map<Control, QString> controlTexts;
    std::vector<BoardMenu> boardMenus;
    std::vector<AnalysisShown> analyses;
    std::vector<EvaluationShown> evaluations;
    std::pair<int, int> reviewProgress{0, 0};
    EngineBoard board;
    int shownTransform = 1;
    std::pair<Square, Square> marks{-1, -1};
    std::vector<Animation> animations;
    std::vector<QThread*> animationThreads;
    std::vector<Sound> sounds;
    bool holdLandings = false;
    std::vector<std::function<void()>> landings;
    Square held = -1;
    int iconImage = 0;
};

}  // namespace tamsel::test
