// A UCI xiangqi engine run as a child process on QProcess, driven from the
// thread that owns the client without ever blocking it: a search is started,
// its lines arrive as signals, and a new search first stops the old one and
// drops whatever the old one still prints. An engine that cannot start,
// crashes, or leaves a command unanswered puts the client in the failed state
// with the reason; the process is then ended.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>

#include "uci/ucitext.h"

namespace tamsel {

class UciClient : public QObject {
    Q_OBJECT
public:
    enum class State { NotRunning, Starting, Ready, Searching, Stopping, Failed };
    enum class Failure { None, CannotStart, Crashed, Silent };

    struct Settings {
        int rankBase = -1;  // -1: decided from the engine's name
        int threads = 0;    // 0: the engine's own choice
        int hashMb = 0;
        // How long uci, isready and stop may go unanswered.
        int answerTimeoutMs = 10000;
    };

    explicit UciClient(QObject* parent = nullptr);
    // Ends a running engine, waiting briefly for it.
    ~UciClient() override;

    // Starts the program and the handshake; `started` or `failed` follows.
    void start(const QString& program, const Settings& settings);
    // Searches `fen` (red at the bottom, standard notation) with `lines`
    // principal variations (1 for an engine without MultiPV) and the go
    // command `go` ("go infinite", "go depth 12"). A search that is running
    // is stopped first and nothing more of it is reported. Allowed while
    // the engine is still starting: the search follows the handshake.
    void analyse(const std::string& fen, int lines, const std::string& go);
    // The running search ends; its lines stay.
    void stopSearch();
    // Ends the engine: "quit", then a kill if it lingers. Nothing more is reported.
    void quit();

    State state() const { return state_; }
    bool running() const { return state_ != State::NotRunning && state_ != State::Failed; }
    // Ready and nothing waiting to be sent.
    bool idle() const { return state_ == State::Ready && !pending_; }
    Failure failure() const { return failure_; }
    // The failure in words for the user.
    QString failureText() const;
    const QString& engineName() const { return name_; }
    bool supportsMultiPv() const { return hasMultiPv_; }
    int rankBase() const { return rankBase_; }
    // The lines of the current (or last finished) search.
    const uci::LineTable& lines() const { return lines_; }
    // The best move of the last finished search in our notation; empty for none.
    const std::string& bestMove() const { return bestMove_; }
    // Count of searches started, for telling reports apart.
    int searchNumber() const { return searchNumber_; }

    // For command-line tools and tests: runs a local event loop until the
    // client is idle or failed, or `timeoutMs` passes (-1: no limit). True
    // when it is idle.
    bool waitForIdle(int timeoutMs = -1);

signals:
    void started();
    // A line of the current search was reported anew.
    void linesChanged();
    // The current search has ended with its best move.
    void searchFinished();
    void failed();

private:
    struct Request {
        std::string fen;
        int lines;
        std::string go;
    };
    void readOutput();
    void handleLine(const std::string& line);
    void send(const std::string& line);
    void expectAnswer();
    void sendRequest();
    void fail(Failure why);
    void processEnded();

    QProcess process_;
    QTimer answerTimer_;
    Settings settings_;
    State state_ = State::NotRunning;
    Failure failure_ = Failure::None;
    QString program_;
    QString name_;
    bool hasMultiPv_ = false;
    bool hasVariant_ = false;
    bool hasOwnBook_ = false;
    bool handshakeDone_ = false;
    int rankBase_ = 0;
    int multiPvSent_ = 0;
    std::optional<Request> pending_;
    uci::LineTable lines_;
    std::string bestMove_;
    std::string partial_;
    int searchNumber_ = 0;
};

}  // namespace tamsel
