/*
 * Holds the storage backends to one set of rules, then tests what is particular to one backend and
 * the limits that Exchanges puts in front of the storage. The typed suite runs its tests once for
 * each entry in BackendTypes, using only the Storage interface. A second open() on the same
 * backend gives another handle on the same data, which the concurrency and reopening tests depend
 * on. A backend that cannot run gives its reason in skip, which is read before open().
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Backends.h"
#include "Exchanges.h"

namespace {

using namespace dlserver;
using servertest::PostgresBackend;
using servertest::SqliteBackend;
using servertest::BackendNames;
using servertest::BackendTypes;

template <class B>
class StorageTest : public ::testing::Test {
protected:
    // A skip in SetUp() keeps the test body from running, so no test meets the null store.
    void SetUp() override {
        if (!backend.skip.empty()) GTEST_SKIP() << backend.skip;
        store = backend.open();
    }
    static ClientInfo info(const std::string& name = "Ann") { return {"android", "1200x720", name, "ann@example.org"}; }

    // Declared before the store, so it is destroyed after it: the handle closes while its backend
    // still exists.
    B backend;
    std::unique_ptr<Storage> store;
};

TYPED_TEST_SUITE(StorageTest, BackendTypes, BackendNames);

TYPED_TEST(StorageTest, FetchRegistersTheDeviceAndActivatesItOnce) {
    DeviceKey key{75, "dev-1"};
    FetchResult first = this->store->fetch(key, this->info());
    EXPECT_TRUE(first.firstActivation);
    EXPECT_EQ(first.device.phoneId, "dev-1");
    EXPECT_EQ(first.device.name, "Ann");
    EXPECT_EQ(first.device.stars, "");
    EXPECT_EQ(first.device.score, 0);
    EXPECT_TRUE(first.device.activated);

    FetchResult again = this->store->fetch(key, this->info("Bea"));
    EXPECT_FALSE(again.firstActivation);
    EXPECT_EQ(again.device.fetches, 2);
    EXPECT_EQ(again.device.name, "Bea") << "client details follow the latest request";

    // Another app is another record.
    EXPECT_TRUE(this->store->fetch({76, "dev-1"}, this->info()).firstActivation);
    // The lookup goes by phone id alone, so it finds the records of both apps.
    EXPECT_EQ(this->store->devices("dev-1").size(), 2u);
    EXPECT_TRUE(this->store->devices("dev-2").empty());

    // A device first seen through an upload is activated by its first fetch.
    this->store->upload({75, "dev-3"}, this->info(), {10, 0, "1|0|0|0|0|0", "10|0|0|0|0|0"});
    FetchResult later = this->store->fetch({75, "dev-3"}, this->info());
    EXPECT_TRUE(later.firstActivation);
    EXPECT_EQ(later.device.scores, "10|0|0|0|0|0");
}

// The steps build on each other: what one step expects is the stored state the next one starts
// from. In the fourth, a total of 600 leaves 700 in place, while its lists reach a third level and
// replace those that reach two.
TYPED_TEST(StorageTest, UploadKeepsTheBestScoreAndTheListsThatReachFurthest) {
    DeviceKey key{75, "dev-1"};
    struct Step {
        std::int64_t score;
        const char* stars;
        const char* scores;
        std::int64_t wantScore;
        const char* wantStars;
        const char* wantScores;
    } steps[] = {
        {500, "1|1|0|0|0|0", "200|300|0|0|0|0", 500, "1|1|0|0|0|0", "200|300|0|0|0|0"},
        // Lower total, shorter lists: nothing of them is taken.
        {100, "1|0|0|0|0|0", "100|0|0|0|0|0", 500, "1|1|0|0|0|0", "200|300|0|0|0|0"},
        // Same reach, better scores: the lists are replaced.
        {700, "1|1|0|0|0|0", "300|400|0|0|0|0", 700, "1|1|0|0|0|0", "300|400|0|0|0|0"},
        // Further reach with a lower total: lists replaced, best total kept.
        {600, "1|1|1|0|0|0", "100|100|400|0|0|0", 700, "1|1|1|0|0|0", "100|100|400|0|0|0"},
        // Each list on its own: stars reach further, scores do not.
        {0, "1|1|1|1|0|0", "100|0|0|0|0|0", 700, "1|1|1|1|0|0", "100|100|400|0|0|0"},
    };
    int n = 0;
    for (auto& s : steps) {
        this->store->upload(key, this->info(), {s.score, 7, s.stars, s.scores});
        auto rows = this->store->devices("dev-1");
        // Checked fatally, because the lines below index the first row.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].score, s.wantScore) << "step " << n;
        EXPECT_EQ(rows[0].stars, s.wantStars) << "step " << n;
        EXPECT_EQ(rows[0].scores, s.wantScores) << "step " << n;
        // Each upload counts, even one from which nothing was taken.
        EXPECT_EQ(rows[0].uploads, n + 1);
        ++n;
    }
    EXPECT_EQ(this->store->devices("dev-1")[0].gems, 7);
    EXPECT_FALSE(this->store->devices("dev-1")[0].activated) << "uploads do not activate";
}

TYPED_TEST(StorageTest, PressesAndSettings) {
    // Four presses make three rows, because app, package and kind together tell rows apart. The
    // expected order is by key and not by arrival: kind 1 was pressed last for its package and yet
    // comes first.
    this->store->countPress(75, "com.promo.a", 2);
    this->store->countPress(75, "com.promo.a", 2);
    this->store->countPress(75, "com.promo.a", 1);
    this->store->countPress(76, "com.promo.b", 2);
    auto p = this->store->presses();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].kind, 1);
    EXPECT_EQ(p[0].presses, 1);
    EXPECT_EQ(p[1].package, "com.promo.a");
    EXPECT_EQ(p[1].presses, 2);
    EXPECT_EQ(p[2].appId, 76);
    EXPECT_EQ(this->store->totals().presses, 4);

    // The callback edits a map of the settings, and a later change starts from what the earlier
    // one left. So the second call can erase one name while the text it does not touch stays. The
    // long dash checks that text beyond ASCII comes back unchanged.
    this->store->changeSettings([](auto& s) {
        s["IAd_Show"] = "0";
        s["FlowAppInfo"] = "Try it – now";
    });
    this->store->changeSettings([](auto& s) {
        s.erase("IAd_Show");
        s["updateVer"] = "3";
    });
    auto s = this->store->settings();
    EXPECT_EQ(s, (std::map<std::string, std::string>{{"FlowAppInfo", "Try it – now"}, {"updateVer", "3"}}));

    // A failing change leaves everything as it was.
    EXPECT_THROW(this->store->changeSettings([](auto& m) {
        m["TuiRate"] = "4";
        throw StorageError("stop");
    }),
                 StorageError);
    EXPECT_EQ(this->store->settings(), s);

    // What is stored outlives the handle.
    this->store.reset();
    auto again = this->backend.open();
    EXPECT_EQ(again->settings(), s);
    EXPECT_EQ(again->totals().presses, 4);
}

TYPED_TEST(StorageTest, ConcurrentRequestsAreNeitherLostNorDoubled) {
    // Two handles, as two server processes on one database would have.
    auto second = this->backend.open();
    // Eight threads of 40 make 320 requests. By i % 4, a quarter are fetches, a quarter presses
    // and half uploads: 80, 80 and 160.
    constexpr int threads = 8, perThread = 40, devices = 10;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            Storage& st = t % 2 ? *second : *this->store;
            for (int i = 0; i < perThread; ++i) {
                // 40 is a multiple of 10, so the number comes down to i % 10 and each thread walks
                // the same ten devices. That makes the threads meet on the same rows.
                DeviceKey key{75, "dev-" + std::to_string((t * perThread + i) % devices)};
                if (i % 4 == 0) {
                    st.fetch(key, this->info());
                } else if (i % 4 == 3) {
                    st.countPress(75, "com.promo", 2);
                } else {
                    // No two uploads share a score: i stays below 40 and threads are 1000 apart.
                    std::int64_t score = t * 1000 + i;
                    st.upload(key, this->info(), {score, 0, "1|0|0|0|0|0", std::to_string(score) + "|0|0|0|0|0"});
                }
            }
        });
    for (auto& th : pool) th.join();
    Totals t = this->store->totals();
    EXPECT_EQ(t.devices, devices);
    EXPECT_EQ(t.fetches, threads * perThread / 4);
    EXPECT_EQ(t.uploads, threads * perThread / 2);
    EXPECT_EQ(t.presses, threads * perThread / 4);
    std::int64_t best = 0;
    for (int d = 0; d < devices; ++d) best = std::max(best, this->store->devices("dev-" + std::to_string(d))[0].score);
    // The highest score is from thread 7 at i = 38, which is 7038; i = 39 is a press.
    EXPECT_EQ(best, (threads - 1) * 1000 + perThread - 2);
    int activated = 0;
    // Fetches happen only where i is a multiple of 4, so they reach just the devices with even
    // numbers and the others stay inactive.
    for (int d = 0; d < devices; ++d) activated += this->store->devices("dev-" + std::to_string(d))[0].activated;
    EXPECT_GT(activated, 0);
}

}  // namespace

namespace {

using servertest::PostgresBackend;

// The database drops every connection (a restart, an administrator): the
// request that meets a dropped connection fails with a storage error and
// the next one gets a fresh connection.
TEST(PostgresConnections, ADroppedConnectionFailsOneRequestAndIsReplaced) {
    PostgresBackend backend;
    if (!backend.skip.empty()) GTEST_SKIP() << backend.skip;
    auto store = backend.open();
    dlserver::Exchanges exchanges(*store);
    const std::string fetch =
        "synctype=updatedata&appId=75&phoneType=android&phoneId=dev-1&Ratio=800x480&PName=&Emails=";
    ASSERT_EQ(exchanges.progress(fetch).status, 200);

    {
        // A connection of its own ends the sessions whose application name is this backend's
        // schema, so other users of the cluster keep theirs.
        pqxx::connection admin(backend.cluster->conninfo());
        pqxx::work w(admin);
        w.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = " +
               w.quote(backend.schema));
        w.commit();
    }
    int failed = 0;
    for (int i = 0; i < 3; ++i) {
        auto r = exchanges.progress(fetch);
        if (r.status == 503) {
            ++failed;
            EXPECT_NE(r.body.find("\"error_type\":4"), std::string::npos) << r.body;
        } else {
            EXPECT_EQ(r.status, 200) << r.body;
        }
    }
    EXPECT_LE(failed, 1);
    EXPECT_EQ(exchanges.progress(fetch).status, 200);
    // Five fetches were sent: one before the cut, three in the loop and one after it. With one
    // failure, four are stored.
    EXPECT_EQ(store->devices("dev-1")[0].fetches, 5 - failed) << "a failed request stores nothing";
}

}  // namespace

namespace {

// A database the server could read but never write would answer fetches
// and fail every upload; an unwritable shared-memory file kills the
// process when SQLite maps it. Both are refused when opening.
TEST(SqliteFiles, UnwritableFilesAreRefusedAtOpen) {
    for (const char* which : {"server.db", "server.db-shm"}) {
        servertest::TempFolder dir;
        const std::string db = (dir.path() / "server.db").string();
        {
            // Another handle keeps the shared-memory file in place.
            auto first = dlserver::openSqlite(db);
            auto keep = dlserver::openSqlite(db);
            first->countPress(75, "a", 1);
            const std::string file = (dir.path() / which).string();
            // The immutable flag stops even root from writing, which permission bits would not.
            // Where it cannot be set, the test is skipped.
            if (std::system(("chattr +i '" + file + "' 2>/dev/null").c_str()) != 0)
                GTEST_SKIP() << "no immutable files here";
            try {
                dlserver::openSqlite(db);
                ADD_FAILURE() << which << " unwritable, yet opened";
            } catch (const dlserver::StorageError& e) {
                EXPECT_NE(std::string(e.what()).find(which), std::string::npos) << e.what();
            }
            // The flag has to come off again, or the temporary folder could not be deleted.
            std::system(("chattr -i '" + file + "'").c_str());
        }
    }
}

TEST(StatisticsLimits, OnlyServedAppsStoreIdsAndARatePerClient) {
    servertest::SqliteBackend backend;
    auto store = backend.open();
    // Serves app 75 only and allows five presses per client.
    dlserver::Exchanges exchanges(*store, {{75}, 5});
    // The package goes in as it is, so a case must do its own escaping, as "com%20maker" does.
    auto press = [](const std::string& app, const std::string& package) {
        return "appId=" + app + "&phoneType=android&phoneId=d&packinfo=" + package + "&adType=2&isvalid=2";
    };
    struct Case {
        const char* what;
        std::string body;
        int status;
    } refused[] = {
        {"an app not served", press("76", "com.maker.other"), 400},
        {"a package with spaces", press("75", "com%20maker"), 400},
        {"a package with a slash", press("75", "com/maker"), 400},
        {"a package of 129 bytes", press("75", std::string(129, 'p')), 400},
    };
    // These refusals come from the client that is then granted its full five, so they do not count
    // against its rate.
    for (auto& c : refused) EXPECT_EQ(exchanges.statistics(c.body, "10.0.0.1").status, c.status) << c.what;
    EXPECT_TRUE(store->presses().empty());

    int answered = 0, limited = 0;
    for (int i = 0; i < 8; ++i) {
        // Each press names another package, which shows that the limit follows the client and not
        // the package.
        auto r = exchanges.statistics(press("75", "com.maker.p" + std::to_string(i)), "10.0.0.1");
        answered += r.status == 200;
        limited += r.status == 429;
    }
    EXPECT_EQ(answered, 5);
    EXPECT_EQ(limited, 3);
    EXPECT_EQ(exchanges.statistics(press("75", "com.maker.other"), "10.0.0.2").status, 200) << "another client";
    // Five from the first client and one from the second.
    EXPECT_EQ(store->totals().presses, 6);
}

}  // namespace
