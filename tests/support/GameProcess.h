/*
 * Runs the game executable as a child process, with a pipe for its input and files in the given
 * folder for its output. A test builds a Game, sends it text, polls with running() or appears(),
 * then takes exitCode() and reads what was written. The polling, the final wait and the destructor
 * share exited_, so an ended child is waited for just once.
 */
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ClosedPorts.h"

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The real game binary with a pipe on its standard input.
class Game {
public:
    Game(const std::vector<std::string>& args, const fs::path& dir)
        : out_(dir / "out.txt"), err_(dir / "err.txt") {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
        // Without this the child would hold the write end of its own input open and never see end
        // of file after closeInput().
        posix_spawn_file_actions_addclose(&fa, fds[1]);
        posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all{DUOLINK_BINARY};
        auto given = [&](const char* option) { return std::find(args.begin(), args.end(), option) != args.end(); };
        // Naming either option in args drops both defaults.
        if (!given("--sync-ports") && !given("--content-server")) {
            auto closed = ClosedPorts::get().gameArgs();
            all.insert(all.end(), closed.begin(), closed.end());
        }
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `all`, so it must not change from here until the
        // spawn.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, DUOLINK_BINARY, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[0]);
        in_ = fds[1];
    }
    ~Game() {
        closeInput();
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int sig) { kill(pid_, sig); }
    void send(const std::string& text) {
        ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeInput() {
        if (in_ >= 0) close(in_);
        // The reset lets the destructor call this again after exitCode() without closing a reused
        // descriptor.
        in_ = -1;
    }
    bool running() {
        if (exited_) return false;
        int st = 0;
        // WNOHANG returns 0 while the child still runs. The status can be collected once, so it is
        // kept for exitCode().
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            exited_ = true;
            status_ = st;
        }
        return !exited_;
    }
    int exitCode() {
        closeInput();
        if (!exited_) {
            waitpid(pid_, &status_, 0);
            exited_ = true;
        }
        // Death by a signal follows the shell convention: SIGKILL, 9, gives 137.
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }
    std::string out() const { return slurp(out_); }
    std::string err() const { return slurp(err_); }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    int in_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

// Waits for the game to produce `p` (or to exit); a generous bound only so
// a broken build cannot hang the suite.
inline bool appears(Game& g, const fs::path& p) {
    // 6000 waits of 10 ms make about a minute.
    for (int i = 0; i < 6000; ++i) {
        if (fs::exists(p)) return true;
        // Looks again, since the file may have been written between the first look and the exit.
        if (!g.running()) return fs::exists(p);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace testsupport
