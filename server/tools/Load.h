#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Storage.h"

namespace loadcheck {

// Where one server process answers.
struct Target {
    std::string host = "127.0.0.1";
    int progress = 0, statistics = 0;
};

struct Plan {
    int devices = 200, requests = 10000, clients = 32;
    // A tenth of the requests enter an endless board and read that board
    // (servers too old for the leaderboard send uploads instead).
    bool boards = true;
};

struct Result {
    long fetches = 0, uploads = 0, presses = 0, boards = 0, failures = 0;
    // Grants seen on a first fetch, and on fetches after the device's
    // first upload (which must never carry one).
    long firstGrants = 0, lateGrants = 0;
    std::vector<double> latencies;  // milliseconds
    std::vector<std::int64_t> bestScore;
    std::vector<std::int64_t> bestBoard;  // 0: the device entered none
    double seconds = 0;
};

// Each device sends its requests one after another, as a game does, each
// to the next target in turn; the devices are shared out among client
// threads, each keeping its connections alive where the server allows.
Result run(const std::vector<Target>& targets, const Plan& plan);

// Compares the stored rows with what was answered: every answered request
// stored once, every best score kept, a grant for every device's first
// fetch and none after an upload. Prints a summary to `report`.
bool verify(dlserver::Storage& store, const Plan& plan, const Result& r, std::string& report);

// A server program run as a child process with a port offset of its own.
class ServerProcess {
public:
    // Starts `binary` with `args` then "serve --port-offset N ..." and
    // waits for it to be ready; tries other offsets while ports are taken.
    ServerProcess(const std::string& binary, const std::vector<std::string>& globalArgs,
                  const std::vector<std::string>& serveArgs, const std::string& logFile);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool ready() const { return pid_ > 0; }
    const std::string& error() const { return error_; }
    Target target() const { return target_; }
    // User and system CPU seconds the process has used so far.
    double cpuSeconds() const;
    // SIGTERM, then waits; returns the exit status.
    int stop();

private:
    int pid_ = -1;
    Target target_;
    std::string error_;
};

}  // namespace loadcheck
