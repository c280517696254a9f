#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

namespace testsupport {

// Loopback ports this test process holds bound but never listens on: a
// connection there is refused at once, and no other run or real server can
// take them. The game under test talks to these unless a test points it at
// a server of its own, so nothing outside the test ever answers it.
class ClosedPorts {
public:
    static const ClosedPorts& get() {
        static ClosedPorts ports;
        return ports;
    }
    // Progress, configuration, statistics.
    std::array<int, 3> sync() const { return {ports_[0], ports_[1], ports_[2]}; }
    std::string syncArg() const {
        return std::to_string(ports_[0]) + "," + std::to_string(ports_[1]) + "," + std::to_string(ports_[2]);
    }
    std::string contentUrl() const { return "http://127.0.0.1:" + std::to_string(ports_[3]) + "/"; }
    // The game's options for the same.
    std::vector<std::string> gameArgs() const { return {"--sync-ports", syncArg(), "--content-server", contentUrl()}; }

private:
    ClosedPorts() {
        for (int& port : ports_) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t len = sizeof a;
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
                ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
                continue;  // port stays 0: the game keeps its own default
            port = ntohs(a.sin_port);
        }
    }
    std::array<int, 4> ports_{};
};

}  // namespace testsupport
