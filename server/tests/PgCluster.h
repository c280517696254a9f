#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace servertest {

// A throw-away PostgreSQL server of the system's package: a fresh cluster
// in a temporary folder, on a free loopback port, trusting local logins.
// As root it runs as the package's "postgres" user (the server refuses
// root).
class PgCluster {
public:
    // None when it cannot start: `skip` says why when the package is not
    // installed, `error` for any other failure.
    static std::unique_ptr<PgCluster> start(std::string& skip, std::string& error);
    // A cluster started by another process (see writeState).
    static std::unique_ptr<PgCluster> attach(int port, std::filesystem::path dir);
    ~PgCluster();

    // Stops the server and removes its folder; the destructor of an owned
    // cluster calls it.
    void stop();
    // Leaves the server running when this object goes (another process
    // stops it).
    void release() { owned_ = false; }

    int port() const { return port_; }
    const std::filesystem::path& dir() const { return dir_; }
    // A connection string; with a schema, the session's tables live there.
    std::string conninfo(const std::string& schema = {}) const;

private:
    PgCluster() = default;
    int port_ = 0;
    std::filesystem::path dir_;
    std::filesystem::path bin_;
    bool owned_ = true;
    bool stopped_ = false;
};

// The cluster the PostgreSQL tests share: the one the test run started
// (DUOLINK_TEST_PG_STATE names its state file), else one started here on
// first use and stopped at exit. None with `skip` or `error` set.
PgCluster* sharedCluster(std::string& skip, std::string& error);

// The fixture commands of the test run: start a cluster and write its state
// file ("ready PORT DIR" or "skip REASON"), or stop the one a state file
// names. Return the exit code.
int startClusterCommand(const std::string& stateFile);
int stopClusterCommand(const std::string& stateFile);

}  // namespace servertest
