#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testsupport {

// The real duolink-server, run as a child process with a data folder of its
// own. It listens on the game's fixed sync ports, so each instance takes a
// loopback address of its own (127.x.y.z), picked at random and retried
// until the ports there are free.
class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Empty when it started; otherwise why not.
    const std::string& error() const { return error_; }
    // "http://127.x.y.z/": the game's --server.
    std::string syncUrl() const { return "http://" + address_ + "/"; }
    // "http://127.x.y.z:7541/": the game's --content-server.
    std::string contentUrl() const { return "http://" + address_ + ":7541/"; }
    const std::string& dataDir() const { return dir_.path(); }

    struct Result {
        int code = -1;
        std::string out;
    };
    // An admin command on the same data folder (output and errors together).
    Result admin(const std::vector<std::string>& args) const;

    static std::string binary();

private:
    bool launch(const std::string& address);
    void stop();

    TempDir dir_;
    std::string address_;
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
