/*
 * Tests the leaderboards at four levels: the storage on each database backend, the rules for
 * boards, names and ceilings, the exchange over HTTP, and the operator's command line. Storage
 * ranks by a key where larger is better, so a board where less is better holds negated values, and
 * a daily time of 30000 ms is entered as -30000. The storage and command line tests write such
 * keys directly, while the exchange tests send plain values as a client does. Refusals are checked
 * by comparing a dump of the whole store before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include "Admin.h"
#include "Backends.h"
#include "Content.h"
#include "Leaderboard.h"
#include "ServerFixture.h"

namespace {

using namespace dlserver;
using servertest::Fields;
using servertest::PostgresBackend;
using servertest::SqliteBackend;
using servertest::BackendNames;
using servertest::BackendTypes;

template <class B>
class LeaderboardStorageTest : public ::testing::Test {
protected:
    // A skip returns from here with `store` still null; the test body is then not run.
    void SetUp() override {
        if (!backend.skip.empty()) GTEST_SKIP() << backend.skip;
        store = backend.open();
    }
    // Enters one key and asks for the same board back in one request. `key` goes in as it is, so a
    // caller negates values where less is better.
    std::vector<BoardView> enter(const std::string& phone, std::int64_t key, const std::string& board = "endless",
                                 bool once = false, std::int64_t width = 10) {
        LeaderboardRequest r;
        r.device = {75, phone};
        r.name = "name-" + phone;
        r.scores.push_back({board, key, once, width});
        r.boards.push_back({board, width});
        return store->leaderboard(r);
    }
    // Sends neither a name nor a score, so a device that never entered can look too. `width` must
    // be the one the board's entries were made with.
    BoardView look(const std::string& phone, const std::string& board, std::int64_t width, int top = 10) {
        LeaderboardRequest r;
        r.device = {75, phone};
        r.boards.push_back({board, width});
        r.top = top;
        return store->leaderboard(r).at(0);
    }

    // Declared before `store`, so the store is destroyed first, while its backend still exists.
    B backend;
    std::unique_ptr<Storage> store;
};

TYPED_TEST_SUITE(LeaderboardStorageTest, BackendTypes, BackendNames);

// Ranks from the bucket counts against ranks counted by brute force, over
// entries that raise, keep and tie, on a board where less is better (so
// keys are negative and cross bucket edges) and one where more is.
TYPED_TEST(LeaderboardStorageTest, RanksMatchACountOfTheRowsAhead) {
    // A fixed seed, so a failure comes back with the same entries on the next run.
    std::mt19937 rng(7);
    for (std::int64_t width : {1, 10, 1000}) {
        // A board of its own for each width, so entries of one round do not count in the next.
        const std::string board = std::string("b").append(std::to_string(width));
        std::map<std::string, std::int64_t> best;
        for (int i = 0; i < 150; ++i) {
            // 150 entries over at most 40 devices, so devices come back with better, worse and
            // equal keys.
            std::string phone = std::string("d").append(std::to_string(rng() % 40));
            // The cast comes before the minus because rng() is unsigned and negating it would
            // wrap. Keys run from -4999 to 0, or from -2499 to 2500 with width 1, so that board
            // has keys on both sides of zero.
            std::int64_t key = -static_cast<std::int64_t>(rng() % 5000) + (width == 1 ? 2500 : 0);
            this->enter(phone, key, board, false, width);
            // The count() test matters: a new device's map value starts at 0, which would beat any
            // negative first key.
            best[phone] = best.count(phone) ? std::max(best[phone], key) : key;
        }
        for (auto& [phone, key] : best) {
            // Strictly greater, so ties share a rank: keys 9, 7, 7, 3 rank 1, 2, 2, 4.
            std::int64_t ahead = std::count_if(best.begin(), best.end(), [&](auto& kv) { return kv.second > key; });
            BoardView v = this->look(phone, board, width);
            ASSERT_TRUE(v.you) << phone;
            EXPECT_EQ(v.you->rank, ahead + 1) << phone << " width " << width;
            EXPECT_EQ(v.you->key, key) << "the best entry is kept";
            EXPECT_EQ(v.rows, static_cast<std::int64_t>(best.size()));
        }
        // There are at most 40 devices, so a top of 50 returns the whole board.
        BoardView all = this->look("nobody", board, width, 50);
        EXPECT_FALSE(all.you);
        ASSERT_EQ(all.top.size(), std::min<size_t>(50, best.size()));
        for (size_t i = 1; i < all.top.size(); ++i) {
            EXPECT_GE(all.top[i - 1].key, all.top[i].key);
            // A tie takes the rank of the row above; otherwise the rank is the row's position,
            // which skips the places the tie used up.
            EXPECT_EQ(all.top[i].rank, all.top[i].key == all.top[i - 1].key ? all.top[i - 1].rank
                                                                             : static_cast<std::int64_t>(i) + 1);
        }
        EXPECT_EQ(all.top[0].name, "name-" + all.top[0].phoneId);
    }
}

TYPED_TEST(LeaderboardStorageTest, ABoardEnteredOnceRefusesASecondEntryAndKeepsNothingOfIt) {
    this->enter("a", -30000, "daily-x", true, 1000);
    std::string before = this->store->dump();
    LeaderboardRequest r;
    r.device = {75, "a"};
    r.name = "Changed";
    // The acceptable entry goes first, so a store that wrote entries one by one without undoing
    // them would leave it behind.
    r.scores.push_back({"endless", 9, false, 1});
    // Better than the -30000 already there, so it is the once flag that refuses it and not a worse
    // result.
    r.scores.push_back({"daily-x", -20000, true, 1000});
    EXPECT_THROW(this->store->leaderboard(r), LeaderboardRefusal);
    EXPECT_EQ(this->store->dump(), before) << "neither the name, the endless entry nor the time is kept";
}

TYPED_TEST(LeaderboardStorageTest, RemovingADeviceMovesTheOthersUp) {
    this->enter("a", 50);
    this->enter("b", 40);
    this->enter("c", 30);
    // The return value is the number of entries removed, so a repeat gives 0.
    EXPECT_EQ(this->store->removeFromBoard("a", "endless"), 1);
    EXPECT_EQ(this->store->removeFromBoard("a", "endless"), 0);
    BoardView v = this->look("c", "endless", 10);
    EXPECT_EQ(v.rows, 2);
    EXPECT_EQ(v.you->rank, 2);
    // A count of 0 does not mean no rows: both remaining ones come back.
    auto rows = this->store->boardRows("endless", 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].phoneId, "b");
    // A device deleted by the operator leaves the boards and the counts.
    this->store->deleteDevice("b");
    v = this->look("c", "endless", 10);
    EXPECT_EQ(v.rows, 1);
    EXPECT_EQ(v.you->rank, 1);
    EXPECT_EQ(this->store->dump().find(" b name-b"), std::string::npos) << this->store->dump();
}

TEST(LeaderboardRulesTest, BoardsNamesAndCeilings) {
    std::int64_t today = Leaderboards::dayNumber(1798761600);  // 2027-01-01
    // The days known here run from seven before today to one after: with today 2027-01-01,
    // 2026-12-25 and 2027-01-02 pass, 2026-12-24 and 2027-01-03 do not. Dates must also exist in
    // the calendar and have all their digits.
    struct Case {
        const char* board;
        bool known;
    } cases[] = {{"classic", true},          {"endless", true},           {"daily-2027-01-01", true},
                 {"daily-2027-01-02", true},  {"daily-2027-01-03", false}, {"daily-2026-12-25", true},
                 {"daily-2026-12-24", false}, {"daily-2027-02-30", false}, {"daily-2027-13-01", false},
                 {"daily-27-01-01", false},   {"daily-2027-1-01", false},  {"weekly", false}};
    for (auto& c : cases) {
        std::string why;
        EXPECT_EQ(Leaderboards::kindOf(c.board, today, why).has_value(), c.known) << c.board << ": " << why;
    }
    std::string why;
    EXPECT_TRUE(Leaderboards::kindOf("daily-2027-01-01", today, why)->lowerIsBetter);
    // Judged as of that same day, so the limit on old dates cannot be what decides.
    EXPECT_EQ(Leaderboards::kindOf("daily-2024-02-29", Leaderboards::dayNumber(1709164800), why).has_value(), true)
        << "a leap day";

    // Outer spaces are trimmed, inner ones stay, and 24 characters is the longest name taken. Some
    // literals are split in two because a hex escape would otherwise swallow a following letter
    // such as b or e.
    struct Name {
        std::string in;
        const char* out;  // nullptr: refused
    } names[] = {{"  Ann ", "Ann"},
                 {"Zoë 李", "Zoë 李"},
                 {"", nullptr},
                 {"   ", nullptr},
                 {"a\x01" "b", nullptr},
                 {"\xE2\x80\xAE" "evil", nullptr},
                 {"\xC3", nullptr},
                 {std::string(24, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxx"},
                 {std::string(25, 'x'), nullptr}};
    for (auto& n : names) {
        std::string reason;
        auto got = Leaderboards::cleanName(n.in, reason);
        if (n.out)
            EXPECT_EQ(got.value_or("<refused: " + reason + ">"), n.out);
        else
            EXPECT_FALSE(got) << n.in;
    }
    // Each level adds 4900, 20 for each unit of gameTime, and its winScore if it has one: 4900 +
    // 2000 + 200 for the first, 4900 + 1000 for the second, 13000 together.
    EXPECT_EQ(Leaderboards::classicCeiling(R"({"NORMAL":[{"gameTime":100,"winScore":200},{"gameTime":50}]})"),
              2 * 4900 + 2000 + 200 + 1000);
    EXPECT_FALSE(Leaderboards::classicCeiling("[]"));
}

class LeaderboardExchangeTest : public servertest::ServerFixture {
protected:
    // The day in UTC, taken when called. Tests keep it in a variable so that all their requests
    // name the same day.
    static std::string today() {
        std::time_t t = std::time(nullptr);
        char buf[16];
        std::strftime(buf, sizeof buf, "%Y-%m-%d", std::gmtime(&t));
        return buf;
    }
    // The fields that identify a device, followed by the test's own.
    static Fields form(const std::string& phone, Fields extra) {
        Fields f = {{"synctype", "leaderboard"}, {"appId", "75"}, {"phoneType", "android"}, {"phoneId", phone}};
        f.insert(f.end(), extra.begin(), extra.end());
        return f;
    }
    void publishLevels(const std::string& text) {
        std::filesystem::path file = backend.dir.path() / "levels.json";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is published.
        std::ofstream(file) << text;
        std::string why;
        ASSERT_TRUE(dlserver::Content(backend.dir.path() / "content").publishLevels(*store, file, why)) << why;
    }
};

TEST_F(LeaderboardExchangeTest, PlayersSeeEachOtherInOrderAndTheirOwnRank) {
    const std::string day = today();
    ASSERT_EQ(post(progressPort(), form("dev-a", {{"PName", "Ann"}, {"classic", "5000"}, {"daily", day},
                                                  {"dailyTime", "90000"}}))
                  .status,
              200);
    // The answer lists boards in the order asked for, which the indexes below rely on: 0 classic,
    // 1 daily, 2 endless.
    auto r = post(progressPort(), form("dev-b", {{"PName", " Bea "}, {"classic", "7000"}, {"daily", day},
                                                 {"dailyTime", "60000"}, {"endless", "4"},
                                                 {"boards", "classic,daily-" + day + ",endless"}}));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json["state"], "success");
    auto& boards = r.json["boards"];
    ASSERT_EQ(boards.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(boards[i]["rows"], 2);
        ASSERT_EQ(boards[i]["top"].size(), 2u);
        EXPECT_EQ(boards[i]["top"][0]["name"], "Bea") << "name trimmed; " << (i ? "shorter time" : "higher total")
                                                      << " first";
        EXPECT_EQ(boards[i]["top"][0]["you"], true);
        EXPECT_EQ(boards[i]["top"][1]["name"], "Ann");
        EXPECT_EQ(boards[i]["you"]["rank"], 1);
    }
    EXPECT_EQ(boards[1]["top"][0]["value"], 60000) << "times read back as sent";
    EXPECT_EQ(boards[2]["top"].size(), 1u);

    // No name or score is sent: the name comes from the first request. With a top of 1 Ann is not
    // in the list, yet her own row still comes back.
    auto a = post(progressPort(), form("dev-a", {{"boards", "classic"}, {"top", "1"}}));
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.json["boards"][0]["top"].size(), 1u);
    EXPECT_EQ(a.json["boards"][0]["you"]["rank"], 2);
    EXPECT_EQ(a.json["boards"][0]["you"]["value"], 5000);
    EXPECT_EQ(a.json["boards"][0]["you"]["name"], "Ann");
}

TEST_F(LeaderboardExchangeTest, ImplausibleOrBadEntriesAreRefusedAndChangeNothing) {
    // Two equal levels of 4900 + 2000 + 200 make a ceiling of 14200, so 14201 below is one too
    // many.
    publishLevels(R"({"NORMAL":[{"id":1,"gameTime":100,"winScore":200},{"id":2,"gameTime":100,"winScore":200}]})");
    const std::string day = today();
    // This first daily result is what makes the later ones for the same day a second entry.
    ASSERT_EQ(post(progressPort(), form("dev-a", {{"PName", "Ann"}, {"daily", day}, {"dailyTime", "90000"}})).status,
              200);
    const std::string before = store->dump();
    struct Case {
        const char* what;
        Fields fields;
        int errorType;
    } cases[] = {
        {"classic above the levels' best", {{"classic", "14201"}}, Exchanges::kImplausible},
        {"daily faster than any player", {{"daily", day}, {"dailyTime", "19599"}}, Exchanges::kImplausible},
        {"a second daily result", {{"daily", day}, {"dailyTime", "80000"}}, Exchanges::kImplausible},
        {"a second daily beside a fine total", {{"classic", "100"}, {"daily", day}, {"dailyTime", "80000"}},
         Exchanges::kImplausible},
        {"a daily of last year", {{"daily", "2000-01-01"}, {"dailyTime", "80000"}}, Exchanges::kBadRequest},
        {"time without a day", {{"dailyTime", "80000"}}, Exchanges::kBadRequest},
        {"endless past the boards there are", {{"endless", "10001"}}, Exchanges::kBadRequest},
        {"a negative total", {{"classic", "-5"}}, Exchanges::kBadRequest},
        {"an unknown board", {{"boards", "classic,weekly"}}, Exchanges::kBadRequest},
        {"five boards", {{"boards", "classic,classic,classic,classic,classic"}}, Exchanges::kBadRequest},
        {"a name with a control character", {{"PName", "An\x1bn"}, {"classic", "100"}}, Exchanges::kBadRequest},
        {"a name of spaces", {{"PName", "   "}, {"classic", "100"}}, Exchanges::kBadRequest},
        {"too long a name", {{"PName", std::string(30, 'n')}, {"classic", "100"}}, Exchanges::kBadRequest},
    };
    // All cases use one device, which sends 15 requests in this test. Adding many more would run
    // into the limit of a burst of twenty.
    for (auto& c : cases) {
        auto r = post(progressPort(), form("dev-a", c.fields));
        EXPECT_EQ(r.status, 400) << c.what << ": " << r.body;
        EXPECT_EQ(r.json.value("error_type", 0), c.errorType) << c.what;
        EXPECT_FALSE(r.json.value("message", "").empty()) << c.what;
        // Compared after each case, so a partly stored request shows up under the case that caused
        // it.
        EXPECT_EQ(store->dump(), before) << c.what;
    }
    EXPECT_EQ(post(progressPort(), form("dev-a", {{"classic", "14200"}})).status, 200) << "the best of both levels";
}

TEST_F(LeaderboardExchangeTest, ADeviceSendingTooOftenIsHeldOff) {
    int refused = 0;
    for (int i = 0; i < 30; ++i) {
        // The value rises each time, so every request is a valid, better entry and a refusal comes
        // from the rate alone.
        auto r = post(progressPort(), form("dev-a", {{"endless", std::to_string(i + 1)}}));
        if (r.status == 429 || r.json.value("error_type", 0) == Exchanges::kTooMany) ++refused;
    }
    // Sent at once, 30 requests less the burst of 20 would leave 10 refused. Asking for 8 allows
    // two more to be let through on a slow machine.
    EXPECT_GE(refused, 8) << "a burst of twenty, then one each three seconds";
    EXPECT_EQ(post(progressPort(), form("dev-b", {{"endless", "2"}})).status, 200) << "another device is not held";
}

TEST(LeaderboardAdminTest, ShowAndRemove) {
    servertest::TempFolder dir;
    {
        // The inner block closes this store before the commands open the same data folder.
        auto st = openSqlite((dir.path() / "server.db").string());
        for (auto [phone, ms] : {std::pair{"fast", 30000}, {"slow", 50000}}) {
            LeaderboardRequest r;
            r.device = {75, phone};
            // Written straight to the storage, because the exchange refuses names with control
            // characters.
            r.name = std::string(phone) + "\x1b[2J";
            r.scores.push_back({"daily-2027-01-01", -ms, true, 1000});
            st->leaderboard(r);
        }
    }
    // Runs one command in this process on the test's folder and returns its exit code, output and
    // error text.
    auto cli = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.path().string()});
        std::ostringstream out, err;
        int code = runCommandLine(args, out, err);
        return std::tuple{code, out.str(), err.str()};
    };
    auto [code, out, err] = cli({"leaderboard", "show", "daily-2027-01-01"});
    EXPECT_EQ(code, 0) << err;
    // If "fast" were missing, find() would give npos, the largest value, and this would fail.
    EXPECT_LT(out.find("fast"), out.find("slow"));
    EXPECT_NE(out.find("30000"), std::string::npos) << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "stored names cannot drive the terminal";
    auto [rc, rout, rerr] = cli({"leaderboard", "remove", "fast", "daily-2027-01-01"});
    EXPECT_EQ(rc, 0) << rerr;
    auto [sc, sout, serr] = cli({"leaderboard", "show", "daily-2027-01-01"});
    EXPECT_EQ(sout.find("fast"), std::string::npos);
    // A row starts with its rank, so the first character of the output is that of the leading row.
    EXPECT_EQ(sout.substr(0, 1), "1") << "slow moves up to first: " << sout;
    // Nothing is left to remove, which the command reports with exit code 1.
    EXPECT_EQ(std::get<0>(cli({"leaderboard", "remove", "fast", "daily-2027-01-01"})), 1);
}

}  // namespace
