// A bounded load run against server processes on loopback: many devices
// fetching and uploading at once, spread over every process, then the
// stored rows are counted against what was answered. Prints throughput,
// latency percentiles and requests per second of server CPU; run by hand.
//
//   duolink-server-loadcheck [--backend sqlite|postgres] [--database CONN]
//                            [--server BINARY] [--processes N] [--threads N]
//                            [--devices N] [--requests N] [--clients N]

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Load.h"
#include "PgCluster.h"

namespace fs = std::filesystem;

// Runs in a fixed order: parse the options, start the server processes on one shared data
// directory or database, drive the load, stop the servers, and only then open the storage here to
// check the rows. CPU use is the difference between readings taken before and after the load, so
// start-up cost stays out of it. The exit status is 0 when verify finds an exact match, 1 for a
// mismatch or a failed setup step, and 2 for bad arguments.
int main(int argc, char** argv) {
    std::string backend = "sqlite", database;
    // The default binary is found beside this executable, whatever the working directory is; the
    // lookup needs Linux's /proc.
    std::string server = (fs::canonical("/proc/self/exe").parent_path() / "duolink-server").string();
    int processes = 1, threads = 8;
    loadcheck::Plan plan;
    for (int i = 1; i < argc; ++i) {
        // Takes the option's value and moves i past it, so the loop does not read it as an option.
        // A missing last value gives "", which atoi turns into 0.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--backend")) backend = next();
        else if (!std::strcmp(argv[i], "--database")) database = next();
        else if (!std::strcmp(argv[i], "--server")) server = next();
        else if (!std::strcmp(argv[i], "--processes")) processes = std::atoi(next());
        else if (!std::strcmp(argv[i], "--threads")) threads = std::atoi(next());
        else if (!std::strcmp(argv[i], "--devices")) plan.devices = std::atoi(next());
        else if (!std::strcmp(argv[i], "--requests")) plan.requests = std::atoi(next());
        else if (!std::strcmp(argv[i], "--clients")) plan.clients = std::atoi(next());
        else {
            std::fprintf(stderr, "usage: %s [--backend sqlite|postgres] [--database CONN] [--server BINARY] "
                                 "[--processes N] [--threads N] [--devices N] [--requests N] [--clients N]\n",
                         argv[0]);
            return 2;
        }
    }
    // Requests may not be fewer than devices, so that each device can have a first fetch:
    // --requests 100 with the default 200 devices ends here.
    if (plan.devices < 1 || plan.requests < plan.devices || plan.clients < 1 || processes < 1) {
        std::fprintf(stderr, "need at least one device, a request per device, one client and one process\n");
        return 2;
    }

    std::string pattern = (fs::temp_directory_path() / "duolink-loadcheck-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    fs::path dir = pattern;
    // Declared before the store and the servers because locals are destroyed in reverse order: on
    // an early return those that use the database go before the cluster.
    std::unique_ptr<servertest::PgCluster> cluster;
    std::vector<std::string> global = {"--data-dir", (dir / "data").string()};
    if (backend == "postgres") {
        if (database.empty()) {
            std::string skip, error;
            cluster = servertest::PgCluster::start(skip, error);
            if (!cluster) {
                std::fprintf(stderr, "no PostgreSQL: %s%s\n", skip.c_str(), error.c_str());
                return 1;
            }
            database = cluster->conninfo();
        }
        global.insert(global.end(), {"--database", database});
    }
    std::unique_ptr<dlserver::Storage> store;
    std::vector<std::unique_ptr<loadcheck::ServerProcess>> servers;
    std::vector<loadcheck::Target> targets;
    for (int p = 0; p < processes; ++p) {
        servers.push_back(std::make_unique<loadcheck::ServerProcess>(
            server, global,
            std::vector<std::string>{"--threads", std::to_string(threads), "--no-access-log", "--presses-per-minute", "0",
                                     "--boards-per-minute", "0",
                                     "--connections-per-client", "100000"},
            (dir / ("server-" + std::to_string(p) + ".log")).string()));
        if (!servers.back()->ready()) {
            // A server without these options (an older build) runs with its
            // defaults.
            servers.back() = std::make_unique<loadcheck::ServerProcess>(
                server, global, std::vector<std::string>{"--threads", std::to_string(threads)},
                (dir / ("server-" + std::to_string(p) + ".log")).string());
            // One fallback turns boards off for the whole run, since a single plan covers all
            // targets and a device's requests go to each target in turn.
            plan.boards = false;
        }
        if (!servers.back()->ready()) {
            std::fprintf(stderr, "%s did not start: %s\n", server.c_str(), servers.back()->error().c_str());
            return 1;
        }
        targets.push_back(servers.back()->target());
    }
    // The counters run from each process's start. Two servers at 0.2 and 0.3 s before the load and
    // 4.2 and 5.3 s after it give -0.5 + 9.5 = 9.0 s.
    double cpuBefore = 0;
    for (auto& s : servers) cpuBefore += s->cpuSeconds();
    loadcheck::Result r = loadcheck::run(targets, plan);
    double cpu = -cpuBefore;
    for (auto& s : servers) cpu += s->cpuSeconds();
    for (auto& s : servers) s->stop();

    try {
        store = backend == "postgres" ? dlserver::openPostgres(database)
                                      : dlserver::openSqlite((dir / "data" / "server.db").string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "storage: %s\n", e.what());
        return 1;
    }
    // Needs r.latencies in ascending order, as does back() for the maximum below. With 10000
    // entries, p = 0.50 picks index 5000 and p = 0.99 index 9900; the min keeps p = 1.0 on the
    // last entry.
    auto pct = [&](double p) {
        return r.latencies.empty() ? 0.0 : r.latencies[std::min(r.latencies.size() - 1, size_t(p * r.latencies.size()))];
    };
    std::string report;
    bool exact = loadcheck::verify(*store, plan, r, report);
    std::printf("backend %s, %d server process(es): %d devices, %zu requests from %d clients in %.2f s\n",
                backend.c_str(), processes, plan.devices, r.latencies.size(), plan.clients, r.seconds);
    std::printf("throughput %.0f requests/s; latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                double(r.latencies.size()) / r.seconds, pct(0.50), pct(0.99),
                r.latencies.empty() ? 0.0 : r.latencies.back());
    // 1e6 turns seconds into microseconds: 10000 requests on 2.5 CPU seconds print as 4000 per
    // CPU-second and 250 us each.
    std::printf("server CPU %.2f s: %.0f requests per server CPU-second (%.0f us each)\n", cpu,
                cpu > 0 ? double(r.latencies.size()) / cpu : 0.0,
                r.latencies.empty() ? 0.0 : cpu * 1e6 / double(r.latencies.size()));
    std::printf("%s", report.c_str());
    // The store lets go of its database before the cluster and the directory holding the SQLite
    // file disappear. The error_code overload keeps a failed clean-up from throwing and so from
    // changing the exit status.
    store.reset();
    cluster.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return exact ? 0 : 1;
}
