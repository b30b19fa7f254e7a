#include "uci/uciclient.h"

#include <QEventLoop>

namespace tamsel {

namespace {
// A line this long without an end is no UCI output; it is dropped.
constexpr std::size_t kLongestLine = 1 << 16;
}  // namespace

UciClient::UciClient(QObject* parent) : QObject(parent) {
    answerTimer_.setSingleShot(true);
    connect(&answerTimer_, &QTimer::timeout, this, [this] { fail(Failure::Silent); });
    connect(&process_, &QProcess::readyReadStandardOutput, this, &UciClient::readOutput);
    connect(&process_, &QProcess::started, this, [this] {
        send("uci");
        expectAnswer();
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) fail(Failure::CannotStart);
    });
    connect(&process_, &QProcess::finished, this, &UciClient::processEnded);
    // The engine's own messages are of no use here and must not fill a pipe.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardErrorFile(QProcess::nullDevice());
}

UciClient::~UciClient() {
    process_.disconnect(this);
    if (process_.state() != QProcess::NotRunning) {
        process_.write("quit\n");
        process_.closeWriteChannel();
        if (!process_.waitForFinished(300)) {
            process_.kill();
            process_.waitForFinished(1000);
        }
    }
}

void UciClient::start(const QString& program, const Settings& settings) {
    if (process_.state() != QProcess::NotRunning) return;
    settings_ = settings;
    program_ = program;
    state_ = State::Starting;
    failure_ = Failure::None;
    name_.clear();
    hasMultiPv_ = hasVariant_ = hasOwnBook_ = handshakeDone_ = false;
    multiPvSent_ = 0;
    partial_.clear();
    lines_.clear();
    bestMove_.clear();
    process_.start(program, {}, QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void UciClient::analyse(const std::string& fen, int lines, const std::string& go) {
    if (!running()) return;
    pending_ = Request{fen, lines, go};
    if (state_ == State::Searching) {
        // Whatever the old search prints until its bestmove belongs to it.
        state_ = State::Stopping;
        send("stop");
        expectAnswer();
    } else if (state_ == State::Ready) {
        sendRequest();
    }
}

void UciClient::stopSearch() {
    pending_.reset();
    if (state_ != State::Searching) return;
    state_ = State::Stopping;
    send("stop");
    expectAnswer();
}

void UciClient::quit() {
    pending_.reset();
    answerTimer_.stop();
    if (process_.state() == QProcess::NotRunning) {
        if (state_ != State::Failed) state_ = State::NotRunning;
        return;
    }
    state_ = State::NotRunning;
    process_.write("quit\n");
    process_.closeWriteChannel();
    // An engine that ignores quit is ended; the timer dies with the client.
    QTimer::singleShot(1000, &process_, [p = &process_] {
        if (p->state() != QProcess::NotRunning) p->kill();
    });
}

QString UciClient::failureText() const {
    switch (failure_) {
    case Failure::None:
        return {};
    case Failure::CannotStart:
        return QStringLiteral("分析引擎无法启动：%1").arg(program_);
    case Failure::Crashed:
        return QStringLiteral("分析引擎意外退出：%1").arg(program_);
    case Failure::Silent:
        return QStringLiteral("分析引擎没有回应，已被结束：%1").arg(program_);
    }
    return {};
}

bool UciClient::waitForIdle(int timeoutMs) {
    if (!idle() && running()) {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        const auto check = [&] {
            if (idle() || !running()) loop.quit();
        };
        connect(this, &UciClient::started, &loop, check);
        connect(this, &UciClient::searchFinished, &loop, check);
        connect(this, &UciClient::failed, &loop, check);
        if (timeoutMs >= 0) guard.start(timeoutMs);
        // A signal may have come between the test above and the loop.
        QTimer::singleShot(0, &loop, check);
        loop.exec();
    }
    return idle();
}

void UciClient::send(const std::string& line) {
    if (process_.state() != QProcess::Running) return;
    process_.write((line + '\n').c_str());
}

void UciClient::expectAnswer() { answerTimer_.start(settings_.answerTimeoutMs); }

void UciClient::sendRequest() {
    const Request r = *pending_;
    pending_.reset();
    const int multiPv = hasMultiPv_ ? std::max(1, r.lines) : 1;
    if (hasMultiPv_ && multiPv != multiPvSent_) {
        send("setoption name MultiPV value " + std::to_string(multiPv));
        multiPvSent_ = multiPv;
    }
    lines_.clear();
    bestMove_.clear();
    ++searchNumber_;
    send("position fen " + r.fen);
    send(r.go);
    state_ = State::Searching;
}

void UciClient::readOutput() {
    const QByteArray data = process_.readAllStandardOutput();
    partial_.append(data.constData(), static_cast<std::size_t>(data.size()));
    std::size_t start = 0;
    for (;;) {
        const std::size_t eol = partial_.find('\n', start);
        if (eol == std::string::npos) break;
        std::string line = partial_.substr(start, eol - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = eol + 1;
        handleLine(line);
        if (!running()) return;
    }
    partial_.erase(0, start);
    if (partial_.size() > kLongestLine) partial_.clear();
}

void UciClient::handleLine(const std::string& line) {
    const std::vector<std::string> w = uci::words(line);
    if (w.empty()) return;
    if (state_ == State::Starting && !handshakeDone_) {
        if (w[0] == "id" && w.size() >= 3 && w[1] == "name") {
            name_ = QString::fromStdString(line.substr(line.find("name") + 5)).trimmed();
        } else if (w[0] == "option" && w.size() >= 3 && w[1] == "name") {
            hasMultiPv_ |= w[2] == "MultiPV";
            hasVariant_ |= w[2] == "UCI_Variant";
            hasOwnBook_ |= w[2] == "OwnBook";
        } else if (w[0] == "uciok") {
            handshakeDone_ = true;
            rankBase_ = settings_.rankBase >= 0 ? settings_.rankBase
                                                : uci::rankBaseForName(name_.toStdString());
            lines_.setRankBase(rankBase_);
            if (hasVariant_) send("setoption name UCI_Variant value xiangqi");
            // A move from the engine's own book comes without a score.
            if (hasOwnBook_) send("setoption name OwnBook value false");
            if (settings_.threads > 0)
                send("setoption name Threads value " + std::to_string(settings_.threads));
            if (settings_.hashMb > 0)
                send("setoption name Hash value " + std::to_string(settings_.hashMb));
            send("ucinewgame");
            send("isready");
            expectAnswer();
        }
        return;
    }
    if (w[0] == "readyok" && state_ == State::Starting) {
        answerTimer_.stop();
        state_ = State::Ready;
        emit started();
        if (pending_ && state_ == State::Ready) sendRequest();
        return;
    }
    if (w[0] == "info" && state_ == State::Searching) {
        if (const auto info = uci::parseInfo(line); info && lines_.take(*info)) emit linesChanged();
        return;
    }
    if (w[0] == "bestmove" && (state_ == State::Searching || state_ == State::Stopping)) {
        answerTimer_.stop();
        // A search stopped for a new position is over unseen; one merely
        // stopped ends as if it had finished.
        const bool current = !pending_;
        state_ = State::Ready;
        if (current) {
            const auto best = uci::parseBestMove(line);
            bestMove_ = best ? uci::toOurMove(best->move, rankBase_) : std::string{};
            emit searchFinished();
        }
        if (pending_ && state_ == State::Ready) sendRequest();
    }
}

void UciClient::fail(Failure why) {
    if (state_ == State::Failed || state_ == State::NotRunning) return;
    answerTimer_.stop();
    pending_.reset();
    state_ = State::Failed;
    failure_ = why;
    if (process_.state() != QProcess::NotRunning) process_.kill();
    emit failed();
}

void UciClient::processEnded() {
    // Output still buffered is read first: a bestmove may be in it.
    if (process_.bytesAvailable() > 0) readOutput();
    if (state_ == State::NotRunning || state_ == State::Failed) return;
    fail(Failure::Crashed);
}

}  // namespace tamsel
