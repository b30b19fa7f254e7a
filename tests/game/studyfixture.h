// A controller with a scripted view and engine, a small record library of
// the test's own, QiJuTimer and ChessTimer driven by hand, and files in a
// temporary folder: the ground of the study and game-file tests.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/eventwait.h"
#include "game/gamecontroller.h"
#include "rules/boardtransform.h"
#include "rules/engineboard.h"
#include "rules/fen.h"
#include "scriptedengine.h"
#include "scriptedview.h"
#include "../support/squares.h"

namespace tamsel::test {


// Board string of a position given as FEN.
inline std::string boardOf(const char* fen) {
    EngineBoard board;
    Colour side;
    EXPECT_TRUE(parseFen(fen, board, side)) << fen;
    return boardString(board);
}

class StudyTest : public ::testing::Test {
protected:
    // The records of collection 1, ids 1.. in order: (title, record text).
    virtual std::vector<std::pair<std::string, std::string>> records() const { return {}; }

    void SetUp() override {
        controller = std::make_unique<GameController>(view, engine);
        controller->setRealTimer(false);
        RecordLibrary library;
        const auto list = records();
        std::string file =
            "book\t1\t1\t" + std::to_string(std::max<std::size_t>(1, list.size())) + "\t测试棋谱\n";
        for (std::size_t i = 0; i < list.size(); ++i) {
            file += std::to_string(i + 1) + "\t" + list[i].first + "\t" + list[i].second + "\n";
        }
        std::vector<std::string> errors;
        library.addFile(file, "test.txt", &errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        controller->loadLibrary(std::move(library));
        controller->startUp();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override {
        engine.release();
        controller.reset();
    }

    const GameState& state() const { return controller->state(); }
    // The board in canonical orientation, whatever the view's turn.
    EngineBoard canonical() const {
        EngineBoard board = state().board;
        transformBoard(board, state().shownTransform);
        return board;
    }
    void click(Square shown) {
        controller->ChessImageMouseDown(MouseButton::Left, shown);
    }
    // A move given in canonical squares, clicked on the board as shown.
    void move(const char* from, const char* to) {
        click(transformSquare(sq(from), state().shownTransform));
        click(transformSquare(sq(to), state().shownTransform));
    }
    void open(int index) {
        controller->BookClick(1);
        controller->QiJuListBoxDblClick(index);
    }
    bool waitIdle() {
        return waitFor([&] {
            return state().computerIdle && !controller->searchRunning() && !engine.running();
        });
    }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    void writeFile(const QString& name, const std::string& bytes) const {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string readFile(const QString& name) const {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }

    ScriptedView view;
    ScriptedEngine engine;
    std::unique_ptr<GameController> controller;
    QTemporaryDir folder;
};

}  // namespace tamsel::test
