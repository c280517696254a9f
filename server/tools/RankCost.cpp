// What a leaderboard read costs at a size: fills one board with N devices
// straight through SQL, then times reads of the top ten and a device's own
// rank (the exchange's storage call) for random devices, beside a plain
// count of the rows ahead for comparison. Run by hand, not a test.
//
//   duolink-server-rankcost [--backend sqlite|postgres] [--rows N] [--reads N]

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <pqxx/pqxx>
#include <random>
#include <string>
#include <vector>

#include "PgCluster.h"
#include "Storage.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Fills the score tables with made-up devices, then finds the rank of random ones in two ways,
// through the storage's leaderboard call and by counting the rows ahead, and compares both times
// and answers. The storage has to be opened before the fill, because the fill functions only
// insert and create no tables. A device's name and key both follow from its index, so a read needs
// no list of what was stored. The exit status is 0 only if each rank and row total agreed with the
// count.
constexpr const char* kBoard = "classic";
// Used for the bucket column of the stored rows and sent as the board's width in each request; the
// two must stay equal for the bucket counts to fit the request.
constexpr std::int64_t kWidth = 1000;

// Totals spread like a real table: most players low, a long tail up high.
std::int64_t keyOf(std::int64_t i) { return (i * 2654435761LL) % 1000003 * ((i % 7) + 1) / 7; }

// Device 42 is "p42". The PostgreSQL fill builds the same name in SQL as 'p' || i, so a change
// here has to be made there too.
std::string phoneOf(std::int64_t i) {
    std::string s = "p";
    s += std::to_string(i);
    return s;
}

// Takes a copy, so sorting leaves the caller's samples in order. For an even count it returns the
// upper of the two middle values: index 150 of 300.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
// With 300 samples this is index 297; with 100 or fewer it is the largest sample.
double p99(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

void fillSqlite(const fs::path& file, std::int64_t rows) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // One transaction around all the inserts; otherwise SQLite would commit each row on its own,
    // which is far slower for a million rows.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO scores VALUES (75, ?1, ?2, ?3, ?4, 0)", -1, &s, nullptr);
    for (std::int64_t i = 0; i < rows; ++i) {
        std::string phone = phoneOf(i);
        std::int64_t key = keyOf(i);
        // The board name is a literal that outlives the statement, so SQLite may keep the pointer.
        // The phone string dies at the end of each pass, so SQLite is told to copy it.
        sqlite3_bind_text(s, 1, kBoard, -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, phone.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 3, key);
        sqlite3_bind_int64(s, 4, dlserver::bucketOf(key, kWidth));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    // The bucket counts are derived from the finished rows and committed together with them, so
    // they add up to the row count. ANALYZE then gives the query planner statistics on the filled
    // tables.
    sqlite3_exec(db, "INSERT INTO score_buckets SELECT app_id, board, bucket, COUNT(*) FROM scores "
                     "GROUP BY app_id, board, bucket; COMMIT; ANALYZE",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Generates the rows inside the server instead of sending them one by one. For i = 1, k is 427799
// * 2 / 7 = 122228 and the bucket is floor(122228 / 1000) = 122.
void fillPostgres(const std::string& conninfo, std::int64_t rows) {
    pqxx::connection c(conninfo);
    pqxx::work w(c);
    // The same spread as keyOf, in SQL.
    w.exec_params("INSERT INTO scores SELECT 75, $1, 'p' || i, k, floor(k::numeric / $2), 0 FROM "
                  "(SELECT i, (i * 2654435761) % 1000003 * ((i % 7) + 1) / 7 AS k "
                  "FROM generate_series(0, $3 - 1) AS i) AS g",
                  kBoard, kWidth, rows);
    w.exec("INSERT INTO score_buckets SELECT app_id, board, bucket, COUNT(*) FROM scores "
           "GROUP BY app_id, board, bucket");
    w.commit();
    // VACUUM cannot run inside a transaction block, so it waits for the commit and uses a
    // nontransaction.
    pqxx::nontransaction n(c);
    n.exec("VACUUM ANALYZE scores");
    n.exec("VACUUM ANALYZE score_buckets");
}

}  // namespace

int main(int argc, char** argv) {
    std::string backend = "sqlite";
    std::int64_t rows = 1000000;
    int reads = 300;
    for (int i = 1; i < argc; ++i) {
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--backend")) backend = next();
        else if (!std::strcmp(argv[i], "--rows")) rows = std::atoll(next());
        else if (!std::strcmp(argv[i], "--reads")) reads = std::atoi(next());
        else {
            std::fprintf(stderr, "usage: %s [--backend sqlite|postgres] [--rows N] [--reads N]\n", argv[0]);
            return 2;
        }
    }
    if (rows < 1 || reads < 1) return 2;
    std::string pattern = (fs::temp_directory_path() / "duolink-rankcost-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    fs::path dir = pattern;
    std::unique_ptr<servertest::PgCluster> cluster;
    std::unique_ptr<dlserver::Storage> store;
    std::string conninfo;
    // The fill time printed later also covers opening the storage and, for PostgreSQL, starting
    // the cluster.
    auto filled = Clock::now();
    try {
        if (backend == "postgres") {
            std::string skip, error;
            cluster = servertest::PgCluster::start(skip, error);
            if (!cluster) {
                std::fprintf(stderr, "no PostgreSQL: %s%s\n", skip.c_str(), error.c_str());
                return 1;
            }
            conninfo = cluster->conninfo();
            store = dlserver::openPostgres(conninfo);
            fillPostgres(conninfo, rows);
        } else {
            store = dlserver::openSqlite((dir / "server.db").string());
            fillSqlite(dir / "server.db", rows);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "storage: %s\n", e.what());
        return 1;
    }
    double fillSeconds = std::chrono::duration<double>(Clock::now() - filled).count();

    // A fixed seed makes runs with the same --rows read the same sequence of devices, so their
    // timings can be compared.
    std::mt19937_64 rng(1);
    std::vector<double> ranked, counted;
    std::int64_t checked = 0, wrong = 0;
    for (int k = 0; k < reads; ++k) {
        std::int64_t i = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(rows));
        dlserver::LeaderboardRequest req;
        req.device = {75, phoneOf(i)};
        req.boards.push_back({kBoard, kWidth});
        // The request is built before the clock starts, so only the storage call is measured.
        auto t = Clock::now();
        auto view = store->leaderboard(req);
        ranked.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        // The plain count, to show what the bucket sums save; every tenth
        // read also checks the rank against it.
        t = Clock::now();
        std::int64_t ahead = 0;
        if (backend == "postgres") {
            pqxx::connection c(conninfo);
            pqxx::work w(c);
            // Restarted once the connection and transaction are open, to leave their cost out of
            // the count's time.
            t = Clock::now();
            ahead = w.exec_params("SELECT COUNT(*) FROM scores WHERE app_id = 75 AND board = $1 AND key > $2", kBoard,
                                  keyOf(i))[0][0]
                        .as<std::int64_t>();
        } else {
            sqlite3* db = nullptr;
            sqlite3_open((dir / "server.db").c_str(), &db);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM scores WHERE app_id = 75 AND board = ?1 AND key > ?2", -1, &s,
                               nullptr);
            sqlite3_bind_text(s, 1, kBoard, -1, SQLITE_STATIC);
            sqlite3_bind_int64(s, 2, keyOf(i));
            // Likewise leaves out opening the file and preparing the statement.
            t = Clock::now();
            sqlite3_step(s);
            ahead = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
            sqlite3_close(db);
        }
        counted.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        // Reached on each pass, so checked ends up equal to reads.
        ++checked;
        // The rank is one more than the number of strictly higher keys, so ties share a rank: with
        // keys 900, 700 and 700, both devices at 700 are second. A reply without the device's own
        // entry, or with another row total, also counts as wrong.
        if (!view[0].you || view[0].you->rank != ahead + 1 || view[0].rows != rows) ++wrong;
    }
    std::printf("backend %s: %lld rows (filled in %.1f s), %d reads of the top ten and a rank\n", backend.c_str(),
                static_cast<long long>(rows), fillSeconds, reads);
    std::printf("top ten + rank: median %.3f ms, p99 %.3f ms\n", median(ranked), p99(ranked));
    std::printf("plain count of the rows ahead: median %.3f ms, p99 %.3f ms\n", median(counted), p99(counted));
    std::printf("%lld ranks checked, %lld wrong\n", static_cast<long long>(checked), static_cast<long long>(wrong));
    store.reset();
    cluster.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return wrong == 0 ? 0 : 1;
}
