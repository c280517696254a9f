// A bounded load run against the server on loopback: many devices fetching
// and uploading at once, then the stored rows are counted against what was
// sent. Prints throughput and latency percentiles; run by hand, not a test.
//
//   duolink-server-loadcheck [--backend sqlite|postgres] [--database CONN]
//                            [--devices N] [--requests N] [--clients N]

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Forms.h"
#include "PgCluster.h"
#include "Storage.h"
#include "SyncServer.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string form(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (auto& [k, v] : fields) {
        if (!out.empty()) out += '&';
        out += dlserver::urlEncode(k) + "=" + dlserver::urlEncode(v);
    }
    return out;
}

// A list of 60 levels, the first `reach` holding `value` and the rest 0: table(2, 5) starts
// "5|5|0|0".
std::string table(int reach, std::int64_t value) {
    std::string s;
    for (int i = 0; i < 60; ++i) {
        if (i) s += '|';
        s += std::to_string(i < reach ? value : 0);
    }
    return s;
}

// Shared by the client threads, hence atomic. A request counts under its kind only when answered
// with 200, otherwise as a failure.
struct Counts {
    std::atomic<long> fetches{0}, uploads{0}, presses{0}, failures{0};
};

}  // namespace

int main(int argc, char** argv) {
    std::string backend = "sqlite", database;
    int devices = 200, requests = 10000, clients = 32;
    for (int i = 1; i < argc; ++i) {
        // Moves `i` on, so the loop does not read the value as an option. A missing value becomes
        // "", which atoi turns into 0 and the check below refuses for the three numbers.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--backend")) backend = next();
        else if (!std::strcmp(argv[i], "--database")) database = next();
        else if (!std::strcmp(argv[i], "--devices")) devices = std::atoi(next());
        else if (!std::strcmp(argv[i], "--requests")) requests = std::atoi(next());
        else if (!std::strcmp(argv[i], "--clients")) clients = std::atoi(next());
        else {
            std::fprintf(stderr, "usage: %s [--backend sqlite|postgres] [--database CONN] [--devices N] "
                                 "[--requests N] [--clients N]\n", argv[0]);
            return 2;
        }
    }
    // A request per device is needed because the first one registers the device; without it the
    // final check would miss rows. It also keeps the division by `devices` below from being by
    // zero.
    if (devices < 1 || requests < devices || clients < 1) {
        std::fprintf(stderr, "need at least one device, a request per device and one client\n");
        return 2;
    }

    std::string pattern = (fs::temp_directory_path() / "duolink-loadcheck-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    fs::path dir = pattern;
    std::unique_ptr<servertest::PgCluster> cluster;
    std::unique_ptr<dlserver::Storage> store;
    try {
        if (backend == "postgres") {
            // A database given by the caller is used as it is. The final check compares totals of
            // the whole store, so that database must hold no earlier rows.
            if (database.empty()) {
                std::string skip, error;
                cluster = servertest::PgCluster::start(skip, error);
                if (!cluster) {
                    std::fprintf(stderr, "no PostgreSQL: %s%s\n", skip.c_str(), error.c_str());
                    return 1;
                }
                database = cluster->conninfo();
            }
            store = dlserver::openPostgres(database);
        } else {
            store = dlserver::openSqlite((dir / "server.db").string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "storage: %s\n", e.what());
        return 1;
    }

    dlserver::SyncServer server(*store, dlserver::Content(dir / "content"));
    std::string error;
    if (!server.start("127.0.0.1", dlserver::Ports{0, 0, 0, 0}, error, 16)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const dlserver::Ports ports = server.bound();

    // Each device sends its requests one after another, as a game does;
    // the devices are shared out among the client threads.
    Counts sent;
    // One list per client thread, so timings need no lock; they are merged after the join.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
    // Written without a lock, which works because each device belongs to one client thread and the
    // main thread reads the scores after the join.
    std::vector<std::int64_t> bestScore(static_cast<size_t>(devices), 0);
    std::atomic<int> nextRequest{0};
    auto t0 = Clock::now();
    std::vector<std::thread> pool;
    for (int c = 0; c < clients; ++c)
        pool.emplace_back([&, c] {
            auto& lat = latencies[static_cast<size_t>(c)];
            // Thread c takes devices c, c + clients and so on: with 200 devices and 32 clients,
            // thread 0 has 0, 32, up to 192. Clients beyond the number of devices have nothing to
            // do.
            for (int d = c; d < devices; d += clients) {
                // The remainder goes to the first devices: 10003 requests on 200 devices give 51
                // to devices 0, 1 and 2 and 50 to the others, so the shares add up exactly.
                int share = requests / devices + (d < requests % devices ? 1 : 0);
                std::string id = "load-device-" + std::to_string(d);
                for (int k = 0; k < share; ++k) {
                    nextRequest++;
                    int port;
                    std::string body;
                    std::atomic<long>* counter;
                    // The first request is always a fetch. After that 7 * k runs through all ten
                    // last digits in ten steps, a mix of two fetches, seven uploads and one press;
                    // d shifts the start so that devices differ. For d = 0, k = 1 gives 7, an
                    // upload, k = 3 gives 1, a fetch, and k = 7 gives 9, a press.
                    int kind = k == 0 ? 0 : (k * 7 + d) % 10;
                    if (kind < 2) {
                        port = ports.progress;
                        body = form({{"synctype", "updatedata"}, {"appId", "75"}, {"phoneType", "android"},
                                     {"phoneId", id}, {"Ratio", "1200x720"}, {"PName", ""}, {"Emails", ""}});
                        counter = &sent.fetches;
                    } else if (kind < 9) {
                        // Grows with k, so the device's last upload holds its best: k = 3 on
                        // device 5 gives 305. The expected best is noted before sending, whatever
                        // the answer turns out to be.
                        std::int64_t score = 100 * k + d;
                        bestScore[static_cast<size_t>(d)] = std::max(bestScore[static_cast<size_t>(d)], score);
                        port = ports.progress;
                        // The reach goes from 1 to 60 and starts again at 1 when k is 60, so later
                        // uploads also bring shorter lists with a higher total.
                        body = form({{"synctype", "updatedata"}, {"appId", "75"}, {"phoneType", "android"},
                                     {"phoneId", id}, {"gems", std::to_string(k)}, {"score", std::to_string(score)},
                                     {"lStarString", table(1 + k % 60, 1)}, {"lScoreString", table(1 + k % 60, score)},
                                     {"Ratio", "1200x720"}, {"PName", ""}, {"Emails", ""}});
                        counter = &sent.uploads;
                    } else {
                        port = ports.statistics;
                        body = form({{"appId", "75"}, {"phoneType", "android"}, {"phoneId", id},
                                     {"packinfo", "com.maker.other"}, {"adType", "2"}, {"isvalid", "2"}});
                        counter = &sent.presses;
                    }
                    // A new client for each request, so the measured time includes making the
                    // connection.
                    httplib::Client cli("127.0.0.1", port);
                    auto start = Clock::now();
                    auto r = cli.Post("/", body, "application/x-www-form-urlencoded");
                    // Failed requests are timed too, so the merged list has one entry for each
                    // request sent.
                    lat.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    // Only the first five failures are printed, to keep a broken run readable; the
                    // rest are still counted.
                    if (r && r->status == 200)
                        ++*counter;
                    else if (++sent.failures <= 5)
                        std::fprintf(stderr, "request failed: %s\n",
                                     r ? ("status " + std::to_string(r->status)).c_str() : httplib::to_string(r.error()).c_str());
                }
            }
        });
    for (auto& t : pool) t.join();
    // Taken before the server stops, so that its shutdown does not lower the throughput.
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    server.stop();

    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // Picks from the sorted list: with 10000 samples p99 is the entry at index 9900. The min keeps
    // p = 1 inside the list.
    auto pct = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(p * all.size()))]; };

    dlserver::Totals t = store->totals();
    long wrongScores = 0;
    // Totals alone could hide requests stored under the wrong device, so each one must also have
    // exactly one row with the best score sent for it.
    for (int d = 0; d < devices; ++d) {
        auto rows = store->devices("load-device-" + std::to_string(d));
        if (rows.size() != 1 || rows[0].score != bestScore[static_cast<size_t>(d)]) ++wrongScores;
    }
    // The stored numbers must equal the answered ones: a request lost after its 200, or stored
    // twice, breaks the match. A single failure does so too, since it may or may not have been
    // stored.
    bool exact = t.devices == devices && t.fetches == sent.fetches && t.uploads == sent.uploads &&
                 t.presses == sent.presses && sent.failures == 0 && wrongScores == 0;

    std::printf("backend %s: %d devices, %zu requests from %d clients in %.2f s\n", backend.c_str(), devices,
                all.size(), clients, seconds);
    std::printf("throughput %.0f requests/s; latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                double(all.size()) / seconds, pct(0.50), pct(0.99), all.empty() ? 0.0 : all.back());
    std::printf("answered: %ld fetches, %ld uploads, %ld presses, %ld failed\n", sent.fetches.load(),
                sent.uploads.load(), sent.presses.load(), sent.failures.load());
    std::printf("stored:   %lld devices, %lld fetches, %lld uploads, %lld presses; %ld devices with a wrong best\n",
                (long long)t.devices, (long long)t.fetches, (long long)t.uploads, (long long)t.presses, wrongScores);
    std::printf("%s\n", exact ? "every request stored once" : "MISMATCH between requests and stored rows");
    // The store closes its connections before the PostgreSQL server behind them is stopped, and
    // the folder with the SQLite file goes last.
    store.reset();
    cluster.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return exact ? 0 : 1;
}
