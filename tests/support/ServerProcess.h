#pragma once

#include <sys/types.h>

#include <array>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testsupport {

// The real duolink-server, run as a child process with a data folder of its
// own, listening on 127.0.0.1 at ports the kernel picks (the game is pointed
// there with --sync-ports), so it never meets another run or a real server.
class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Empty when it started; otherwise why not.
    const std::string& error() const { return error_; }
    // "http://127.0.0.1/": the game's --server.
    std::string syncUrl() const { return "http://127.0.0.1/"; }
    // Progress, configuration and statistics ports.
    const std::array<int, 3>& syncPorts() const { return ports_; }
    // "P,C,S": the game's --sync-ports.
    std::string syncPortsArg() const;
    // "http://127.0.0.1:P/": the game's --content-server.
    std::string contentUrl() const { return "http://127.0.0.1:" + std::to_string(contentPort_) + "/"; }
    // The options that point the game at this server.
    std::vector<std::string> gameArgs() const {
        return {"--server", syncUrl(), "--sync-ports", syncPortsArg(), "--content-server", contentUrl()};
    }
    const std::string& dataDir() const { return dir_.path(); }

    struct Result {
        int code = -1;
        std::string out;
    };
    // An admin command on the same data folder (output and errors together).
    Result admin(const std::vector<std::string>& args) const;

    static std::string binary();

private:
    bool launch();
    void stop();

    TempDir dir_;
    std::array<int, 3> ports_{};
    int contentPort_ = 0;
    std::string error_;
    pid_t pid_ = -1;
};

// An address of the loopback range, 127.x.y.z, picked at random: servers on
// the game's fixed ports take one of their own.
std::string randomLoopbackAddress();

// Runs a program, its standard output and errors captured; `input` is fed
// to its standard input.
ServerProcess::Result runProgram(const std::vector<std::string>& args, const std::string& input = {});

}  // namespace testsupport
