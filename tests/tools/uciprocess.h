// Runs the tamsel-engine executable as a child process on pipes, as another
// program drives it: lines are sent while it works, its answers are waited
// for in order, and its end is seen. A test waits for answers, never for
// time; the long guard only turns a hang into a failure.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

class UciProcess {
public:
    static constexpr auto kHangGuard = std::chrono::seconds(120);

    explicit UciProcess(const std::string& path = TAMSEL_ENGINE_PATH) {
        signal(SIGPIPE, SIG_IGN);  // writing to an engine that has ended must not end the test
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toEngine_ = in[1];
        fromEngine_ = out[0];
    }
    ~UciProcess() {
        closeInput();
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fromEngine_ >= 0) close(fromEngine_);
    }
    UciProcess(const UciProcess&) = delete;
    UciProcess& operator=(const UciProcess&) = delete;

    // Sends one line or several, each ended by a newline.
    void send(std::string text) {
        if (text.empty() || text.back() != '\n') text += '\n';
        for (std::size_t done = 0; toEngine_ >= 0 && done < text.size();) {
            const ssize_t n = write(toEngine_, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    // Waits until `text` appears after what the previous expect matched;
    // false when the engine ends first.
    bool expect(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        for (;;) {
            const std::size_t at = output_.find(text, cursor_);
            if (at != std::string::npos) {
                cursor_ = at + text.size();
                return true;
            }
            if (!readMore(deadline)) return false;
        }
    }
    void closeInput() {
        if (toEngine_ >= 0) close(toEngine_);
        toEngine_ = -1;
    }
    // Reads to the end of the output and reaps the process; false when it
    // has not ended within the guard.
    bool waitExit() {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (readMore(deadline)) {
        }
        if (!eof_) return false;
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_) exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exited_;
    }
    int exitCode() const { return exitCode_; }
    const std::string& output() const { return output_; }
    // Occurrences of `text` in everything read so far.
    int count(const std::string& text) const {
        int n = 0;
        for (std::size_t at = 0; (at = output_.find(text, at)) != std::string::npos;
             at += text.size())
            ++n;
        return n;
    }

private:
    bool readMore(std::chrono::steady_clock::time_point deadline) {
        if (eof_ || fromEngine_ < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fromEngine_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[65536];
        const ssize_t n = read(fromEngine_, buffer, sizeof buffer);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string output_;
    std::size_t cursor_ = 0;
    bool eof_ = false;
    bool exited_ = false;
    int exitCode_ = -1;
};
