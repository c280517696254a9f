/*
 * Runs duolink-server as a child process for tests, learns its ports from its log, and runs other
 * programs with their output captured. The constructor launches the server and returns once it is
 * ready or has failed, so a test checks error() before using the ports. The process id ties launch
 * and stop together: it is positive only while a child is still to be ended and reaped. Admin
 * commands go through runProgram as processes of their own on the same data folder.
 */
#include "support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace testsupport {
namespace fs = std::filesystem;
namespace {

// A file that is not there yet reads as an empty string, so launch can poll before the child has
// created its log.
std::string readLog(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::string ServerProcess::binary() {
    // Built beside the game, in the server's own folder of the build.
    return (fs::path(DUOLINK_BINARY).parent_path() / "server" / "duolink-server").string();
}

std::string randomLoopbackAddress() {
    static std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> part(1, 254);
    return "127." + std::to_string(part(rng)) + "." + std::to_string(part(rng)) + "." + std::to_string(part(rng));
}

ServerProcess::ServerProcess() { launch(); }

std::string ServerProcess::syncPortsArg() const {
    return std::to_string(ports_[0]) + "," + std::to_string(ports_[1]) + "," + std::to_string(ports_[2]);
}

ServerProcess::~ServerProcess() { stop(); }

bool ServerProcess::launch() {
    const std::string address = "127.0.0.1";
    // Its output goes to a file: a pipe nobody reads would stall its log.
    std::string log = dir_.file("server.log");
    std::string bin = binary();
    std::vector<std::string> args = {bin,         "--data-dir",   dir_.path(), "serve", "--address",
                                     address,     "--free-ports", "--threads", "4"};
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(bin.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process; the parent then sees the child end without a ready line.
        _exit(127);
    }
    if (pid < 0) {
        error_ = "cannot fork";
        return false;
    }
    pid_ = pid;
    // Wait for the ready line, or for the process to end (it could not bind).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::string seen;
    while (std::chrono::steady_clock::now() < deadline) {
        seen = readLog(log);
        if (seen.find("duolink-server: ready") != std::string::npos) {
            // "progress on 127.0.0.1:P, configuration on :C, statistics on :S,
            // content (...) on http://127.0.0.1:X/"
            auto after = [&](const std::string& label) {
                // A missing label gives 0, which counts as no port below. atoi stops at the first
                // non-digit, so "statistics on :4503, content" gives 4503.
                size_t at = seen.find(label);
                return at == std::string::npos ? 0 : std::atoi(seen.c_str() + at + label.size());
            };
            ports_ = {after("progress on " + address + ":"), after("configuration on :"), after("statistics on :")};
            size_t content = seen.find(") on http://" + address + ":");
            contentPort_ = content == std::string::npos ? 0 : std::atoi(seen.c_str() + seen.find(':', content + 12) + 1);
            if (ports_[0] > 0 && ports_[1] > 0 && ports_[2] > 0 && contentPort_ > 0) return true;
            error_ = "duolink-server named no ports: " + seen;
            stop();
            return false;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has already reaped the child, so its id may be reused; clearing it keeps
            // stop() from signalling a stranger.
            pid_ = -1;
            break;
        }
        ::usleep(10000);
    }
    error_ = "duolink-server (" + bin + ") did not start: " + readLog(log);
    stop();
    return false;
}

void ServerProcess::stop() {
    // Makes a second stop do nothing and keeps -1 from reaching kill, where it means every process
    // that may be signalled. Waiting after the signal means the child has ended before dir_ is
    // destroyed.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

ServerProcess::Result ServerProcess::admin(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {binary(), "--data-dir", dir_.path()};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(all);
}

ServerProcess::Result runProgram(const std::vector<std::string>& args, const std::string& input) {
    ServerProcess::Result r;
    int outPipe[2], inPipe[2];
    if (::pipe(outPipe) != 0) return r;
    if (::pipe(inPipe) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return r;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(inPipe[0], 0);
        ::dup2(outPipe[1], 1);
        ::dup2(outPipe[1], 2);
        // The child must not hold the write end of its own input, or it would never see that input
        // end.
        for (int fd : {outPipe[0], outPipe[1], inPipe[0], inPipe[1]}) ::close(fd);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(outPipe[1]);
    ::close(inPipe[0]);
    // Feed the input on its own thread of control: a child writing much
    // output before reading all its input would otherwise block both.
    ::signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    ::fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    bool inOpen = true;
    if (input.empty()) {
        ::close(inPipe[1]);
        inOpen = false;
    }
    char buf[4096];
    while (true) {
        // poll skips a negative descriptor, so once the input is closed only the output is
        // watched.
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {inOpen ? inPipe[1] : -1, POLLOUT, 0}};
        if (::poll(fds, 2, 1000) < 0) break;
        if (inOpen && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = ::write(inPipe[1], input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            // A failed write, such as to a child that has closed its input, gives up the rest; the
            // output is still read.
            if (n < 0 || written == input.size()) {
                ::close(inPipe[1]);
                inOpen = false;
            }
        }
        // A hang-up can be reported while output is still in the pipe, so reading goes on until
        // read returns 0.
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            ssize_t n = ::read(outPipe[0], buf, sizeof buf);
            if (n <= 0) break;
            r.out.append(buf, static_cast<size_t>(n));
        }
    }
    // A child still reading would otherwise wait for more input while waitpid waits for the child.
    if (inOpen) ::close(inPipe[1]);
    ::close(outPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testsupport
