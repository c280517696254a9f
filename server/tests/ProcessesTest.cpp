// More than one server process on one PostgreSQL database: the load check
// against all of them at once.
#include <sys/wait.h>

#include "Backends.h"
#include "Load.h"

namespace {

using servertest::PostgresBackend;
using servertest::TempFolder;

TEST(PostgresProcesses, TwoServersOnOneDatabaseStoreEveryRequestOnce) {
    PostgresBackend backend;
    if (!backend.skip.empty()) GTEST_SKIP() << backend.skip;
    TempFolder dir;
    const std::string database = backend.cluster->conninfo(backend.schema);
    std::vector<std::unique_ptr<loadcheck::ServerProcess>> servers;
    std::vector<loadcheck::Target> targets;
    for (int p = 0; p < 2; ++p) {
        std::string data = (dir.path() / ("data-" + std::to_string(p))).string();
        servers.push_back(std::make_unique<loadcheck::ServerProcess>(
            DUOLINK_SERVER_BINARY, std::vector<std::string>{"--data-dir", data, "--database", database},
            std::vector<std::string>{"--threads", "4", "--no-access-log", "--presses-per-minute", "0",
                                     "--boards-per-minute", "0"},
            (dir.path() / ("server-" + std::to_string(p) + ".log")).string()));
        ASSERT_TRUE(servers.back()->ready()) << servers.back()->error();
        targets.push_back(servers.back()->target());
    }
    // Every device's requests alternate between the two processes, so
    // each device's first fetches, uploads and grant race across them.
    loadcheck::Plan plan;
    plan.devices = 40;
    plan.requests = 1200;
    plan.clients = 8;
    loadcheck::Result r = loadcheck::run(targets, plan);
    for (auto& s : servers) {
        int status = s->stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    auto store = backend.open();
    std::string report;
    EXPECT_TRUE(loadcheck::verify(*store, plan, r, report)) << report;
    EXPECT_EQ(r.fetches + r.uploads + r.presses + r.boards, plan.requests) << report;
    EXPECT_GT(r.boards, 0) << "the leaderboard exchange is in the mix";
}

}  // namespace
