// The view as the controller's concerns reach it: every call goes to the
// window, and the calls that wait for the user hold the controller's gate
// for as long as they wait.
#pragma once

#include "game/gameview.h"
#include "game/modalgate.h"

namespace tamsel {

class GuardedView : public GameView {
public:
    GuardedView(GameView& view, ModalGate& gate) : v_(view), gate_(gate) {}

    bool ask(const Question& question) override {
        ModalGate::Scope waiting(gate_);
        return v_.ask(question);
    }
    void showMessage(const QString& text) override {
        ModalGate::Scope waiting(gate_);
        v_.showMessage(text);
    }
    QString chooseFileToOpen(const FileChoice& choice) override {
        ModalGate::Scope waiting(gate_);
        return v_.chooseFileToOpen(choice);
    }
    QString chooseFileToSave(const FileChoice& choice) override {
        ModalGate::Scope waiting(gate_);
        return v_.chooseFileToSave(choice);
    }
    std::optional<QString> promptText(const TextPrompt& prompt) override {
        ModalGate::Scope waiting(gate_);
        return v_.promptText(prompt);
    }
    NewGameChoice chooseNewGame(const NewGameOffer& offer) override {
        ModalGate::Scope waiting(gate_);
        return v_.chooseNewGame(offer);
    }

    void setControlEnabled(Control control, bool enabled) override {
        v_.setControlEnabled(control, enabled);
    }
    void setControlChecked(Control control, bool checked) override {
        v_.setControlChecked(control, checked);
    }
    void setControlText(Control control, const QString& text) override {
        v_.setControlText(control, text);
    }
    void setLabel(Label label, const QString& text, LabelColour colour) override {
        v_.setLabel(label, text, colour);
    }
    void setLabelColour(Label label, LabelColour colour) override { v_.setLabelColour(label, colour); }
    void setPicture(Panel panel, Picture picture) override { v_.setPicture(panel, picture); }
    void showPlayerPanels(bool shown) override { v_.showPlayerPanels(shown); }
    void setMyPanelUpper(bool upper) override { v_.setMyPanelUpper(upper); }
    void addMoveLine(const QString& line) override { v_.addMoveLine(line); }
    void removeLastMoveLine() override { v_.removeLastMoveLine(); }
    void clearMoveList() override { v_.clearMoveList(); }
    void selectLastMoveLine() override { v_.selectLastMoveLine(); }
    void setMoveListColoured(bool coloured) override { v_.setMoveListColoured(coloured); }
    void showRecordTitles(const QStringList& titles) override { v_.showRecordTitles(titles); }
    void addChatLine(const QString& text, ChatKind kind, const QString& sender) override {
        v_.addChatLine(text, kind, sender);
    }
    void clearChat() override { v_.clearChat(); }
    void setChatNames(const QString& own, const QString& opponent) override {
        v_.setChatNames(own, opponent);
    }
    void addChoiceButtons(const QStringList& captions) override { v_.addChoiceButtons(captions); }
    void showWaiting(const QString& text) override { v_.showWaiting(text); }
    void closeWaiting() override { v_.closeWaiting(); }
    void popupBoardMenu(BoardMenu menu) override { v_.popupBoardMenu(menu); }
    void showBoard(const EngineBoard& shown, int transform, Square lastFrom,
                   Square lastTo) override {
        v_.showBoard(shown, transform, lastFrom, lastTo);
        if (boardShown_) boardShown_();
    }
    void animateMove(const EngineBoard& after, int transform, Square from, Square to, int delayMs,
                     Sound sound) override {
        v_.animateMove(after, transform, from, to, delayMs, sound);
        if (boardShown_) boardShown_();
    }
    void showAnalysis(const AnalysisShown& shown) override { v_.showAnalysis(shown); }
    void showEvaluation(const EvaluationShown& shown) override { v_.showEvaluation(shown); }
    void showReviewProgress(int done, int total) override { v_.showReviewProgress(done, total); }
    // Told after every change of the board shown: every board change passes here.
    void setBoardShownObserver(std::function<void()> observer) {
        boardShown_ = std::move(observer);
    }
    void afterMoveShown(std::function<void()> then) override {
        v_.afterMoveShown(std::move(then));
    }
    void pickUp(Square square) override { v_.pickUp(square); }
    void putBack() override { v_.putBack(); }
    void playSound(Sound sound) override { v_.playSound(sound); }
    void setClipboardText(const QString& text) override { v_.setClipboardText(text); }
    QString clipboardText() override { return v_.clipboardText(); }
    void setIconImage(int image) override { v_.setIconImage(image); }

private:
    std::function<void()> boardShown_;
    GameView& v_;
    ModalGate& gate_;
};

}  // namespace tamsel
