/*
 * Keeps devices, press counts, settings and leaderboards in PostgreSQL through libpqxx. Database
 * work is passed as a lambda to transaction(), which borrows a connection from a small pool, runs
 * it, commits and gives the connection back. Scores live in two tables that must change together:
 * scores has one row per app, board and device, and score_buckets counts those rows by key range,
 * so that a rank needs only the counts and the rows of one bucket. Row locks and advisory locks
 * keep work from several processes in order.
 */
#include <condition_variable>
#include <mutex>
#include <optional>
#include <pqxx/pqxx>
#include <sstream>

#include "Forms.h"
#include "Settings.h"
#include "Storage.h"

namespace dlserver {
namespace {

// Runs at each start, so every statement must be harmless when repeated. A new column for an
// existing table needs its own ALTER, as granted has, because CREATE TABLE IF NOT EXISTS leaves a
// table that is already there unchanged.
const char* kPostgresSchema = R"(
CREATE TABLE IF NOT EXISTS devices (
    app_id BIGINT NOT NULL,
    phone_id TEXT NOT NULL,
    phone_type TEXT NOT NULL DEFAULT '',
    ratio TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    emails TEXT NOT NULL DEFAULT '',
    score BIGINT NOT NULL DEFAULT 0,
    gems BIGINT NOT NULL DEFAULT 0,
    stars TEXT NOT NULL DEFAULT '',
    star_reach INTEGER NOT NULL DEFAULT -1,
    scores TEXT NOT NULL DEFAULT '',
    score_reach INTEGER NOT NULL DEFAULT -1,
    activated BOOLEAN NOT NULL DEFAULT FALSE,
    fetches BIGINT NOT NULL DEFAULT 0,
    uploads BIGINT NOT NULL DEFAULT 0,
    created BIGINT NOT NULL,
    updated BIGINT NOT NULL,
    PRIMARY KEY (app_id, phone_id));
CREATE INDEX IF NOT EXISTS devices_phone ON devices (phone_id);
CREATE TABLE IF NOT EXISTS presses (
    app_id BIGINT NOT NULL,
    package TEXT NOT NULL,
    kind BIGINT NOT NULL,
    presses BIGINT NOT NULL,
    PRIMARY KEY (app_id, package, kind));
CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL);
ALTER TABLE devices ADD COLUMN IF NOT EXISTS granted BIGINT;
CREATE TABLE IF NOT EXISTS scores (
    app_id BIGINT NOT NULL,
    board TEXT NOT NULL,
    phone_id TEXT NOT NULL,
    key BIGINT NOT NULL,
    bucket BIGINT NOT NULL,
    submitted BIGINT NOT NULL,
    PRIMARY KEY (app_id, board, phone_id));
CREATE INDEX IF NOT EXISTS scores_rank ON scores (app_id, board, key DESC, submitted);
CREATE INDEX IF NOT EXISTS scores_phone ON scores (phone_id);
CREATE TABLE IF NOT EXISTS score_buckets (
    app_id BIGINT NOT NULL,
    board TEXT NOT NULL,
    bucket BIGINT NOT NULL,
    entries BIGINT NOT NULL,
    PRIMARY KEY (app_id, board, bucket));
CREATE TABLE IF NOT EXISTS players (
    app_id BIGINT NOT NULL,
    phone_id TEXT NOT NULL,
    name TEXT NOT NULL,
    PRIMARY KEY (app_id, phone_id));
)";

// The statements of the exchanges, prepared once on each connection. Each
// is a transaction of its own.
const std::pair<const char*, const char*> kPrepared[] = {
    {"settings", "SELECT key, value FROM settings"},
    {"fetch",
     "INSERT INTO devices AS d (app_id, phone_id, phone_type, ratio, name, emails, activated, fetches, granted, "
     "created, updated) VALUES ($1, $2, $3, $4, $5, $6, TRUE, 1, $8, $7, $7) "
     "ON CONFLICT (app_id, phone_id) DO UPDATE SET phone_type = excluded.phone_type, ratio = excluded.ratio, "
     "name = excluded.name, emails = excluded.emails, activated = TRUE, fetches = d.fetches + 1, "
     "updated = excluded.updated, granted = CASE WHEN d.activated THEN d.granted ELSE excluded.granted END "
     "RETURNING app_id, phone_id, phone_type, ratio, name, emails, score, gems, stars, scores, activated, fetches, "
     "uploads, created, updated, granted"},
    // The settings come back from the same statement (its insert runs
    // whatever the query reads), so they are read in the same step.
    {"upload",
     "WITH up AS (INSERT INTO devices AS d (app_id, phone_id, phone_type, ratio, name, emails, score, gems, stars, "
     "star_reach, scores, score_reach, uploads, created, updated) "
     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, 1, $13, $13) "
     "ON CONFLICT (app_id, phone_id) DO UPDATE SET "
     "phone_type = excluded.phone_type, ratio = excluded.ratio, name = excluded.name, "
     "emails = excluded.emails, score = GREATEST(d.score, excluded.score), gems = excluded.gems, "
     "stars = CASE WHEN excluded.star_reach >= d.star_reach THEN excluded.stars ELSE d.stars END, "
     "star_reach = GREATEST(d.star_reach, excluded.star_reach), "
     "scores = CASE WHEN excluded.score_reach >= d.score_reach THEN excluded.scores ELSE d.scores END, "
     "score_reach = GREATEST(d.score_reach, excluded.score_reach), "
     "uploads = d.uploads + 1, updated = excluded.updated) "
     "SELECT key, value FROM settings"},
    {"press", "INSERT INTO presses AS p (app_id, package, kind, presses) VALUES ($1, $2, $3, 1) "
              "ON CONFLICT (app_id, package, kind) DO UPDATE SET presses = p.presses + 1"},
};

// Reads by position: kDeviceColumns and the RETURNING list of the fetch statement must both keep
// this order. Extra columns may only follow at the end, as granted does at index 15 in fetch.
DeviceRecord readDevice(const pqxx::row& r) {
    DeviceRecord d;
    d.appId = r[0].as<std::int64_t>();
    d.phoneId = r[1].as<std::string>();
    d.phoneType = r[2].as<std::string>();
    d.ratio = r[3].as<std::string>();
    d.name = r[4].as<std::string>();
    d.emails = r[5].as<std::string>();
    d.score = r[6].as<std::int64_t>();
    d.gems = r[7].as<std::int64_t>();
    d.stars = r[8].as<std::string>();
    d.scores = r[9].as<std::string>();
    d.activated = r[10].as<bool>();
    d.fetches = r[11].as<std::int64_t>();
    d.uploads = r[12].as<std::int64_t>();
    d.created = r[13].as<std::int64_t>();
    d.updated = r[14].as<std::int64_t>();
    return d;
}

class PostgresStorage final : public Storage {
public:
    // Sets up the tables before the object is usable, so a database out of reach fails here with a
    // StorageError. The advisory lock lasts until the commit, so a second process waits for the
    // first to finish. poolSize must be at least 1, or acquire() would wait forever.
    explicit PostgresStorage(std::string conninfo, size_t poolSize = 8)
        : conninfo_(std::move(conninfo)), poolSize_(poolSize) {
        transaction([&](pqxx::work& w) {
            // Two processes creating the tables at once would collide.
            w.exec("SELECT pg_advisory_xact_lock(7538)");
            w.exec(kPostgresSchema);
            return 0;
        });
    }

    FetchResult fetch(const DeviceKey& key, const ClientInfo& info) override {
        // The settings, then one statement that registers, activates and
        // counts the device and keeps its grant: it is atomic, and the row
        // lock of the upsert makes fetches of one device from any process
        // take turns.
        FetchResult out;
        // The grant is taken from this same map, so the settings sent out and the gems stored with
        // the row agree even if a setting changes in between.
        out.settings = transaction<pqxx::nontransaction>([&](pqxx::nontransaction& w) { return readSettings(w); });
        std::int64_t gems = Settings::count(out.settings, Settings::activationGems);
        return transaction<pqxx::nontransaction>([&](pqxx::nontransaction& w) {
            auto r = w.exec_prepared("fetch", key.appId, key.phoneId, info.phoneType, info.ratio, info.name,
                                     info.emails, unixNow(), gems);
            if (r.empty()) throw StorageError("device row vanished");
            out.device = readDevice(r[0]);
            // Only fetches activate, so a device's first fetch is its
            // activation.
            out.firstActivation = out.device.fetches == 1;
            // The first fetch gets the current amount; later ones repeat the stored grant until
            // the first upload. With 50 gems granted and the setting since raised to 80, a second
            // fetch before any upload still yields 50. A null granted leaves out.grant as it was.
            if (out.firstActivation)
                out.grant = gems;
            else if (out.device.uploads == 0 && !r[0][15].is_null())
                out.grant = r[0][15].as<std::int64_t>();
            return out;
        });
    }

    // Creates the device's row or merges into it in one statement. The score only rises and gems
    // take the newest value, while stars and scores are each replaced only when their reach is not
    // below the stored one: with a stored star_reach of 12, an upload reaching 10 keeps the old
    // stars and one reaching 12 replaces them.
    std::map<std::string, std::string> upload(const DeviceKey& key, const ClientInfo& info,
                                              const Upload& up) override {
        return transaction<pqxx::nontransaction>([&](pqxx::nontransaction& w) {
            return settingsOf(w.exec_prepared("upload", key.appId, key.phoneId, info.phoneType, info.ratio, info.name,
                                              info.emails, up.score, up.gems, up.stars, levelReach(up.stars),
                                              up.scores, levelReach(up.scores), unixNow()));
        });
    }

    void countPress(std::int64_t appId, const std::string& package, std::int64_t kind) override {
        transaction<pqxx::nontransaction>([&](pqxx::nontransaction& w) {
            w.exec_prepared("press", appId, package, kind);
            return 0;
        });
    }

    std::map<std::string, std::string> settings() override {
        return transaction<pqxx::nontransaction>([&](pqxx::nontransaction& w) { return readSettings(w); });
    }

    // Hands change a copy of the settings and writes back only the differences: new or altered
    // keys are upserted, keys it erased are deleted. change runs while the lock is held and a
    // connection is borrowed, so it should be quick and must not call this storage again. If it
    // throws, nothing is written.
    void changeSettings(const std::function<void(std::map<std::string, std::string>&)>& change) override {
        transaction([&](pqxx::work& w) {
            // Serialises concurrent changes, so a raised version is never lost.
            w.exec("SELECT pg_advisory_xact_lock(7539)");
            // Read after the lock and in a statement of its own, so it sees what the previous
            // holder of the lock committed.
            auto before = readSettings(w);
            auto after = before;
            change(after);
            for (auto& [k, v] : after) {
                auto it = before.find(k);
                if (it != before.end() && it->second == v) continue;
                w.exec_params("INSERT INTO settings (key, value) VALUES ($1, $2) "
                              "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                              k, v);
            }
            for (auto& [k, v] : before)
                if (!after.count(k)) w.exec_params("DELETE FROM settings WHERE key = $1", k);
            return 0;
        });
    }

    std::vector<DeviceRecord> devices(const std::string& phoneId) override {
        return transaction([&](pqxx::work& w) { return selectDevices(w, phoneId); });
    }

    std::vector<PressCount> presses() override {
        return transaction([&](pqxx::work& w) { return readPresses(w); });
    }

    Totals totals() override {
        return transaction([&](pqxx::work& w) {
            Totals t;
            // SUM over an empty table is NULL, which as<> cannot turn into a number, so COALESCE
            // makes it 0.
            auto r = w.exec("SELECT COUNT(*), COALESCE(SUM(fetches), 0), COALESCE(SUM(uploads), 0) FROM devices");
            t.devices = r[0][0].as<std::int64_t>();
            t.fetches = r[0][1].as<std::int64_t>();
            t.uploads = r[0][2].as<std::int64_t>();
            t.presses = w.exec("SELECT COALESCE(SUM(presses), 0) FROM presses")[0][0].as<std::int64_t>();
            return t;
        });
    }

    // Writes the stored state as lines in a fixed order. Timestamps and stored grants are left
    // out, so the text does not depend on when the rows were written.
    std::string dump() override {
        return transaction([&](pqxx::work& w) {
            std::ostringstream out;
            for (auto& d : selectDevices(w, {}))
                out << "device " << d.appId << " " << d.phoneId << " " << d.phoneType << " " << d.ratio << " "
                    << d.name << " " << d.emails << " " << d.score << " " << d.gems << " " << d.stars << " "
                    << d.scores << " " << d.activated << " " << d.fetches << " " << d.uploads << "\n";
            for (auto& p : readPresses(w))
                out << "press " << p.appId << " " << p.package << " " << p.kind << " " << p.presses << "\n";
            for (auto& [k, v] : readSettings(w)) out << "setting " << k << "=" << v << "\n";
            for (const auto& r : w.exec("SELECT s.app_id, s.board, s.phone_id, COALESCE(p.name, ''), s.key "
                                        "FROM scores s LEFT JOIN players p "
                                        "ON p.app_id = s.app_id AND p.phone_id = s.phone_id "
                                        "ORDER BY s.app_id, s.board, s.phone_id"))
                out << "score " << r[0].as<std::int64_t>() << " " << r[1].as<std::string>() << " "
                    << r[2].as<std::string>() << " " << r[3].as<std::string>() << " " << r[4].as<std::int64_t>()
                    << "\n";
            return out.str();
        });
    }

    void check() override {
        transaction([&](pqxx::work& w) {
            w.exec("SELECT 1");
            return 0;
        });
    }

    // Stores the name, enters each score and then reads the boards in one transaction, so the
    // returned views already include the new entries. A refusal or failure at any score also
    // undoes the name and the scores before it.
    std::vector<BoardView> leaderboard(const LeaderboardRequest& req) override {
        return transaction([&](pqxx::work& w) {
            const std::int64_t app = req.device.appId;
            const std::string& phone = req.device.phoneId;
            std::int64_t t = unixNow();
            if (!req.name.empty())
                w.exec_params("INSERT INTO players (app_id, phone_id, name) VALUES ($1, $2, $3) "
                              "ON CONFLICT (app_id, phone_id) DO UPDATE SET name = excluded.name",
                              app, phone, req.name);
            for (const ScoreEntry& e : req.scores) {
                std::int64_t bucket = bucketOf(e.key, e.bucketWidth);
                // A new row is counted at once; an existing one is locked, so
                // two servers entering one device at once see each other.
                auto fresh = w.exec_params("INSERT INTO scores (app_id, board, phone_id, key, bucket, submitted) "
                                           "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING 1",
                                           app, e.board, phone, e.key, bucket, t);
                if (!fresh.empty()) {
                    moveBucket(w, app, e.board, bucket, +1);
                    continue;
                }
                auto old = w.exec_params("SELECT key, bucket FROM scores "
                                         "WHERE app_id = $1 AND board = $2 AND phone_id = $3 FOR UPDATE",
                                         app, e.board, phone);
                if (old.empty()) throw StorageError("score row vanished");
                // Comes before the key comparison, so a better second result is refused as well.
                if (e.once) throw LeaderboardRefusal("this device already has a result on " + e.board);
                // Larger keys are better. An equal one changes nothing, so the earlier submission
                // time stays and keeps its place among ties.
                if (e.key <= old[0][0].as<std::int64_t>()) continue;
                // Out of the old bucket here and into the new one below, in the same transaction,
                // so the sum of entries stays the number of score rows. If both buckets are the
                // same, the two moves cancel out.
                moveBucket(w, app, e.board, old[0][1].as<std::int64_t>(), -1);
                w.exec_params("UPDATE scores SET key = $4, bucket = $5, submitted = $6 "
                              "WHERE app_id = $1 AND board = $2 AND phone_id = $3",
                              app, e.board, phone, e.key, bucket, t);
                moveBucket(w, app, e.board, bucket, +1);
            }
            std::vector<BoardView> out;
            for (const auto& b : req.boards) out.push_back(view(w, app, phone, b.name, b.bucketWidth, req.top));
            return out;
        });
    }

    // Ranks restart for each app, and equal keys share one: 900, 900, 850 rank 1, 1, 3. A limit of
    // 0 or less means no limit; a positive one counts the rows of all apps together.
    std::vector<BoardRow> boardRows(const std::string& board, std::int64_t limit) override {
        return transaction([&](pqxx::work& w) {
            std::vector<BoardRow> out;
            auto r = w.exec_params("SELECT s.app_id, s.phone_id, COALESCE(p.name, ''), s.key, s.submitted FROM scores s "
                                   "LEFT JOIN players p ON p.app_id = s.app_id AND p.phone_id = s.phone_id "
                                   "WHERE s.board = $1 ORDER BY s.app_id, s.key DESC, s.submitted, s.phone_id "
                                   "LIMIT $2",
                                   board, limit > 0 ? limit : std::int64_t{INT64_MAX});
            std::int64_t app = -1, n = 0;
            for (const auto& row : r) {
                if (row[0].as<std::int64_t>() != app) app = row[0].as<std::int64_t>(), n = 0;
                BoardRow b{0, row[1].as<std::string>(), row[2].as<std::string>(), row[3].as<std::int64_t>(),
                           row[4].as<std::int64_t>()};
                ++n;
                // n > 1 makes sure that out.back() is a row of the same app and not the last of
                // the previous one.
                b.rank = (n > 1 && out.back().key == b.key) ? out.back().rank : n;
                out.push_back(b);
            }
            return out;
        });
    }

    // Removes the phone's entry on this board in every app and returns how many went. RETURNING
    // supplies the bucket each deleted row was in, so the counts follow in the same transaction.
    std::int64_t removeFromBoard(const std::string& phoneId, const std::string& board) override {
        return transaction([&](pqxx::work& w) {
            auto gone = w.exec_params("DELETE FROM scores WHERE board = $1 AND phone_id = $2 RETURNING app_id, bucket",
                                      board, phoneId);
            for (const auto& row : gone)
                moveBucket(w, row[0].as<std::int64_t>(), board, row[1].as<std::int64_t>(), -1);
            return static_cast<std::int64_t>(gone.size());
        });
    }

    // Returns the number of device rows deleted, one for each app the phone was in; scores and
    // names do not add to it. Each deleted score must also go through moveBucket, or it would
    // still count in board totals and ranks.
    std::int64_t deleteDevice(const std::string& phoneId) override {
        return transaction([&](pqxx::work& w) {
            // Its places on the boards and its name go with it.
            for (const auto& row : w.exec_params("DELETE FROM scores WHERE phone_id = $1 RETURNING app_id, board, bucket",
                                                 phoneId))
                moveBucket(w, row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<std::int64_t>(), -1);
            w.exec_params("DELETE FROM players WHERE phone_id = $1", phoneId);
            return static_cast<std::int64_t>(w.exec_params("DELETE FROM devices WHERE phone_id = $1", phoneId).affected_rows());
        });
    }

    void backup(const std::string&) override {
        throw StorageError("a PostgreSQL database is backed up with its own tools (pg_dump)");
    }

private:
    // A connection from the pool, opened on first use; a broken one is
    // dropped, so the next request opens a fresh one.
    std::unique_ptr<pqxx::connection> acquire() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits while nothing is idle and the pool is full. There is no time limit, so a lambda
        // that holds a connection must not ask for another.
        available_.wait(lock, [&] { return !idle_.empty() || open_ < poolSize_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        // The slot is taken before unlocking, so threads connecting at the same time cannot exceed
        // poolSize_, and others can use the pool while this one connects.
        ++open_;
        lock.unlock();
        try {
            auto c = std::make_unique<pqxx::connection>(conninfo_);
            for (auto& [name, sql] : kPrepared) c->prepare(name, sql);
            return c;
        } catch (const std::exception& e) {
            // A null connection gives the reserved slot back and wakes a waiter, which may then
            // try to connect itself.
            release(nullptr);
            throw StorageError(std::string("postgresql: cannot connect: ") + e.what());
        }
    }
    // open_ counts idle and borrowed connections alike, so an open one coming back leaves it
    // unchanged, and only a closed or null one lowers it. Either way a waiter's condition may now
    // hold, hence the notify in both cases.
    void release(std::unique_ptr<pqxx::connection> c) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (c && c->is_open())
            idle_.push_back(std::move(c));
        else
            --open_;
        available_.notify_one();
    }

    // A transaction, or with pqxx::nontransaction one statement that is a
    // transaction of its own: one round trip instead of three.
    template <class Tx = pqxx::work, class F>
    auto transaction(F&& f) -> decltype(f(std::declval<Tx&>())) {
        // f must return a value, because its result is stored before the commit; lambdas with
        // nothing to report return 0. With a nontransaction each statement is already committed
        // when it ends, so an exception thrown later in f does not undo it.
        auto c = acquire();
        try {
            Tx w(*c);
            auto result = f(w);
            w.commit();
            release(std::move(c));
            return result;
        } catch (const StorageError&) {
            // Unwinding has destroyed w by now, which rolls back an uncommitted pqxx::work before
            // the connection can go to another thread.
            release(std::move(c));
            throw;
        } catch (const LeaderboardRefusal&) {
            // Passed on unchanged, so a caller can tell a refused score from a database failure,
            // which arrives as a StorageError.
            release(std::move(c));
            throw;
        } catch (const std::exception& e) {
            release(std::move(c));
            throw StorageError(std::string("postgresql: ") + e.what());
        }
    }

    // Adds by to the bucket's count, creating the row when it is missing, and drops a row that has
    // come down to 0. Must run in the transaction that changes the scores row, since view() takes
    // totals and ranks from these counts.
    static void moveBucket(pqxx::work& w, std::int64_t app, const std::string& board, std::int64_t bucket,
                           std::int64_t by) {
        w.exec_params("INSERT INTO score_buckets AS b (app_id, board, bucket, entries) VALUES ($1, $2, $3, $4) "
                      "ON CONFLICT (app_id, board, bucket) DO UPDATE SET entries = b.entries + excluded.entries",
                      app, board, bucket, by);
        w.exec_params("DELETE FROM score_buckets WHERE app_id = $1 AND board = $2 AND bucket = $3 AND entries <= 0",
                      app, board, bucket);
    }

    // Builds one board: the total from the bucket counts, the top rows, and the phone's own row if
    // it has one. width must be the one the board's scores were entered with, because it turns the
    // stored bucket back into a key range.
    static BoardView view(pqxx::work& w, std::int64_t app, const std::string& phone, const std::string& board,
                          std::int64_t width, int top) {
        BoardView v;
        v.board = board;
        v.rows = w.exec_params("SELECT COALESCE(SUM(entries), 0) FROM score_buckets WHERE app_id = $1 AND board = $2",
                               app, board)[0][0]
                     .as<std::int64_t>();
        for (const auto& row :
             w.exec_params("SELECT s.phone_id, COALESCE(p.name, ''), s.key, s.submitted FROM scores s "
                           "LEFT JOIN players p ON p.app_id = s.app_id AND p.phone_id = s.phone_id "
                           "WHERE s.app_id = $1 AND s.board = $2 ORDER BY s.key DESC, s.submitted, s.phone_id "
                           "LIMIT $3",
                           app, board, top)) {
            BoardRow r{0, row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::int64_t>(),
                       row[3].as<std::int64_t>()};
            // top.size() is the number of rows before this one, so keys 500, 500, 480 get ranks 1,
            // 1, 3.
            r.rank = (!v.top.empty() && v.top.back().key == r.key) ? v.top.back().rank
                                                                   : static_cast<std::int64_t>(v.top.size()) + 1;
            v.top.push_back(r);
        }
        auto mine = w.exec_params("SELECT s.key, s.bucket, s.submitted, COALESCE(p.name, '') FROM scores s "
                                  "LEFT JOIN players p ON p.app_id = s.app_id AND p.phone_id = s.phone_id "
                                  "WHERE s.app_id = $1 AND s.board = $2 AND s.phone_id = $3",
                                  app, board, phone);
        if (mine.empty()) return v;
        BoardRow r{0, phone, mine[0][3].as<std::string>(), mine[0][0].as<std::int64_t>(),
                   mine[0][2].as<std::int64_t>()};
        const std::int64_t bucket = mine[0][1].as<std::int64_t>();
        std::int64_t ahead = w.exec_params("SELECT COALESCE(SUM(entries), 0) FROM score_buckets "
                                           "WHERE app_id = $1 AND board = $2 AND bucket > $3",
                                           app, board, bucket)[0][0]
                                 .as<std::int64_t>();
        // Only the larger keys inside the phone's own bucket remain to be counted. With 3 entries
        // in higher buckets and 2 larger keys in this one, the rank is 1 + 3 + 2 = 6. Equal keys
        // are not counted, so ties share a rank as in the top rows.
        std::int64_t inBucket = w.exec_params("SELECT COUNT(*) FROM scores WHERE app_id = $1 AND board = $2 "
                                              "AND key > $3 AND key < $4",
                                              app, board, r.key, bucketEnd(bucket, width))[0][0]
                                    .as<std::int64_t>();
        r.rank = 1 + ahead + inBucket;
        v.you = r;
        return v;
    }

    // Takes the common base class, so both a pqxx::work and a nontransaction can be passed.
    static std::map<std::string, std::string> readSettings(pqxx::transaction_base& w) {
        std::map<std::string, std::string> out;
        return settingsOf(w.exec_prepared("settings"));
    }
    static std::map<std::string, std::string> settingsOf(const pqxx::result& rows) {
        std::map<std::string, std::string> out;
        for (const auto& r : rows) out[r[0].as<std::string>()] = r[1].as<std::string>();
        return out;
    }
    static std::vector<PressCount> readPresses(pqxx::work& w) {
        std::vector<PressCount> out;
        for (const auto& r : w.exec("SELECT app_id, package, kind, presses FROM presses ORDER BY app_id, package, kind"))
            out.push_back({r[0].as<std::int64_t>(), r[1].as<std::string>(), r[2].as<std::int64_t>(),
                           r[3].as<std::int64_t>()});
        return out;
    }
    // An empty phone id selects every device, which dump() relies on; any other id gives that
    // phone's row in each app.
    static std::vector<DeviceRecord> selectDevices(pqxx::work& w, const std::string& phoneId) {
        std::string sql = std::string("SELECT ") + kDeviceColumns + " FROM devices";
        pqxx::result r = phoneId.empty()
                             ? w.exec(sql + " ORDER BY app_id, phone_id")
                             : w.exec_params(sql + " WHERE phone_id = $1 ORDER BY app_id, phone_id", phoneId);
        std::vector<DeviceRecord> out;
        for (const auto& row : r) out.push_back(readDevice(row));
        return out;
    }

    std::string conninfo_;
    size_t poolSize_;
    // Guards idle_ and open_. The connections themselves are used without it, as each is lent to
    // one caller at a time.
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    size_t open_ = 0;
};

}  // namespace

// Uses the default pool of 8 connections and lets the constructor's StorageError through to the
// caller.
std::unique_ptr<Storage> openPostgres(const std::string& conninfo) {
    return std::make_unique<PostgresStorage>(conninfo);
}

}  // namespace dlserver
