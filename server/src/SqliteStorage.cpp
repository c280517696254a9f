/*
 * Keeps devices, press counts, settings and leaderboard scores in one SQLite database behind the
 * Storage interface. Each public call except backup passes its work as a callable to transaction,
 * which holds the mutex and an open write transaction around it, so an error thrown by the work
 * undoes all of it. Prepared statements live in a cache tied to the connection; a Stmt borrows one
 * for a scope and resets it on leaving. Scores are mirrored by entry counts per bucket, which
 * change in the same transaction as the scores and let a rank be found without counting every
 * better score.
 */
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "Forms.h"
#include "Settings.h"
#include "Storage.h"

namespace dlserver {
namespace {

// Run at every open, so each statement has to do nothing when its object exists.
// score_buckets.entries repeats the number of scores rows with the same app, board and bucket; any
// write to scores therefore needs a matching moveBucket. The scores_rank index follows the order
// the boards are listed in, best key first and the earlier submission ahead on a tie.
const char* kSqliteSchema = R"(
CREATE TABLE IF NOT EXISTS devices (
    app_id INTEGER NOT NULL,
    phone_id TEXT NOT NULL,
    phone_type TEXT NOT NULL DEFAULT '',
    ratio TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    emails TEXT NOT NULL DEFAULT '',
    score INTEGER NOT NULL DEFAULT 0,
    gems INTEGER NOT NULL DEFAULT 0,
    stars TEXT NOT NULL DEFAULT '',
    star_reach INTEGER NOT NULL DEFAULT -1,
    scores TEXT NOT NULL DEFAULT '',
    score_reach INTEGER NOT NULL DEFAULT -1,
    activated INTEGER NOT NULL DEFAULT 0,
    fetches INTEGER NOT NULL DEFAULT 0,
    uploads INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL,
    updated INTEGER NOT NULL,
    PRIMARY KEY (app_id, phone_id));
CREATE TABLE IF NOT EXISTS presses (
    app_id INTEGER NOT NULL,
    package TEXT NOT NULL,
    kind INTEGER NOT NULL,
    presses INTEGER NOT NULL,
    PRIMARY KEY (app_id, package, kind));
CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS scores (
    app_id INTEGER NOT NULL,
    board TEXT NOT NULL,
    phone_id TEXT NOT NULL,
    key INTEGER NOT NULL,
    bucket INTEGER NOT NULL,
    submitted INTEGER NOT NULL,
    PRIMARY KEY (app_id, board, phone_id));
CREATE INDEX IF NOT EXISTS scores_rank ON scores (app_id, board, key DESC, submitted);
CREATE INDEX IF NOT EXISTS scores_phone ON scores (phone_id);
CREATE TABLE IF NOT EXISTS score_buckets (
    app_id INTEGER NOT NULL,
    board TEXT NOT NULL,
    bucket INTEGER NOT NULL,
    entries INTEGER NOT NULL,
    PRIMARY KEY (app_id, board, bucket));
CREATE TABLE IF NOT EXISTS players (
    app_id INTEGER NOT NULL,
    phone_id TEXT NOT NULL,
    name TEXT NOT NULL,
    PRIMARY KEY (app_id, phone_id));
)";

// Statements prepared once per connection: parsing them again for every
// request cost more than running them.
class StatementCache {
public:
    // Takes the pointer by reference because the cache is constructed while the connection is
    // still null; it sees the handle once the storage has opened it.
    explicit StatementCache(sqlite3*& db) : db_(db) {}
    ~StatementCache() { clear(); }
    void clear() {
        for (auto& [sql, s] : cache_) sqlite3_finalize(s);
        cache_.clear();
    }
    sqlite3* db() const { return db_; }
    // Looks statements up by their text, so SQL assembled at run time shares an entry with an
    // equal string built earlier. Text that varies with the data would add an entry per variant,
    // which is why values are bound and not written into the SQL.
    sqlite3_stmt* get(const char* sql) {
        auto it = cache_.find(sql);
        if (it != cache_.end()) return it->second;
        sqlite3_stmt* s = nullptr;
        // Throws before anything is stored, so a statement that failed to prepare leaves no entry
        // behind.
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw StorageError(std::string("sqlite: ") + sqlite3_errmsg(db_));
        cache_.emplace(sql, s);
        return s;
    }

private:
    sqlite3*& db_;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// Borrows a cached statement for one scope. Equal SQL means the same sqlite3_stmt underneath, so
// two Stmt objects with the same text must not be alive together: the one destroyed first would
// reset the other in mid-read.
class Stmt {
public:
    Stmt(StatementCache& cache, const char* sql) : db_(cache.db()), s_(cache.get(sql)) {}
    ~Stmt() {
        // The reset makes the statement ready for its next user and ends any read still open. It
        // keeps the bound values, so those are cleared separately.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int i, std::int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    // A missing grant is bound as NULL, which the COALESCE in fetch takes to mean that the
    // recorded amount stays.
    Stmt& bindGrant(int i, std::optional<std::int64_t> v) {
        if (v)
            sqlite3_bind_int64(s_, i, *v);
        else
            sqlite3_bind_null(s_, i);
        return *this;
    }
    Stmt& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the string may be a temporary
        // that is gone before step runs.
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is there.
    bool step() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Every other result code ends here, a lock still held after the busy timeout included;
        // inside transaction the exception leads to a rollback.
        throw StorageError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    // SQL NULL reads as 0, so a caller that must tell the two apart has to select an IS NOT NULL
    // column too, as fetch does.
    std::int64_t i64(int col) { return sqlite3_column_int64(s_, col); }
    std::string text(int col) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        // The length is asked for after the text, because fetching the text may convert the value
        // and change its size. Passing it on keeps embedded zero bytes; NULL becomes an empty
        // string.
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col))) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// Reads by position, so the order here has to match kDeviceColumns, which selectDevices puts into
// its SELECT. A column added in one place shifts the fields unless it is added in the other as
// well.
DeviceRecord readDevice(Stmt& s) {
    DeviceRecord d;
    d.appId = s.i64(0);
    d.phoneId = s.text(1);
    d.phoneType = s.text(2);
    d.ratio = s.text(3);
    d.name = s.text(4);
    d.emails = s.text(5);
    d.score = s.i64(6);
    d.gems = s.i64(7);
    d.stars = s.text(8);
    d.scores = s.text(9);
    d.activated = s.i64(10) != 0;
    d.fetches = s.i64(11);
    d.uploads = s.i64(12);
    d.created = s.i64(13);
    d.updated = s.i64(14);
    return d;
}

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(const std::string& path) {
        // A file the server cannot write would serve reads and fail every
        // write, and an unwritable shared-memory file kills it when mapped.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::string file = path + suffix;
            // A file that is not there yet is no error: SQLite creates it when needed.
            if (!std::filesystem::exists(file)) continue;
            // This probe has to come before SQLite opens the database. Closing any descriptor of a
            // file drops the POSIX locks the process holds on it, and SQLite's own locks would go
            // the same way.
            int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) throw StorageError("cannot write " + file + ": " + std::strerror(errno));
            ::close(fd);
        }
        // NOMUTEX turns off SQLite's own locking of the connection, so mutex_ has to keep threads
        // apart.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which carries the message and must be
            // closed; it is null only when there was no memory for it. The message is copied first
            // because closing frees it.
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError("cannot open " + path + ": " + msg);
        }
        try {
            // SQLite may fall back to read-only access and still report a successful open, so the
            // mode is asked for explicitly.
            if (sqlite3_db_readonly(db_, "main") == 1) throw StorageError(path + " is read-only");
            // Another process (the admin commands) may hold the write lock
            // for a moment.
            sqlite3_busy_timeout(db_, 5000);
            // With a write-ahead log, readers in another process go on reading while this one
            // writes. It comes after the timeout so that a short lock does not fail the switch.
            exec("PRAGMA journal_mode=WAL");
            // In WAL mode this skips the sync at each commit: a power cut can lose the last
            // commits but leaves the database consistent.
            exec("PRAGMA synchronous=NORMAL");
            exec("PRAGMA foreign_keys=ON");
            exec(kSqliteSchema);
            // CREATE TABLE IF NOT EXISTS does not touch a table that exists, so the column is
            // added separately, for new databases too, as the schema above lacks it. It has no
            // default: NULL means that no grant was recorded.
            if (!hasColumn("devices", "granted")) exec("ALTER TABLE devices ADD COLUMN granted INTEGER");
        } catch (...) {
            // The destructor does not run when the constructor throws, so the connection is closed
            // here.
            close();
            throw;
        }
    }
    ~SqliteStorage() override { close(); }

    // Registers the device if it is new, decides its gem grant, updates its details and returns
    // the row as it then stands. The grant is decided before the UPDATE, which sets activated and
    // would hide a first fetch.
    FetchResult fetch(const DeviceKey& key, const ClientInfo& info) override {
        return transaction([&] {
            FetchResult out;
            out.settings = readSettings();
            std::int64_t t = unixNow();
            // An existing row is left alone, so the SELECT below finds one either way. A row that
            // upload created still has activated at 0 and counts as a first activation.
            Stmt(cache_, "INSERT INTO devices (app_id, phone_id, created, updated) VALUES (?1, ?2, ?3, ?3) "
                         "ON CONFLICT (app_id, phone_id) DO NOTHING")
                .bind(1, key.appId)
                .bind(2, key.phoneId)
                .bind(3, t)
                .step();
            {
                Stmt s(cache_, "SELECT activated, uploads, granted IS NOT NULL, granted FROM devices "
                               "WHERE app_id = ?1 AND phone_id = ?2");
                s.bind(1, key.appId).bind(2, key.phoneId);
                if (!s.step()) throw StorageError("device row vanished");
                out.firstActivation = s.i64(0) == 0;
                // The first fetch grants the current setting. Later fetches repeat the recorded
                // amount until the device has uploaded once: if 5 was granted and the setting is
                // then raised to 10, a second fetch before any upload still gives 5, and one after
                // an upload assigns no grant.
                if (out.firstActivation)
                    out.grant = Settings::count(out.settings, Settings::activationGems);
                else if (s.i64(1) == 0 && s.i64(2) != 0)
                    out.grant = s.i64(3);
            }
            Stmt(cache_, "UPDATE devices SET phone_type = ?3, ratio = ?4, name = ?5, emails = ?6, activated = 1, "
                         "fetches = fetches + 1, updated = ?7, granted = COALESCE(?8, granted) "
                         "WHERE app_id = ?1 AND phone_id = ?2")
                .bind(1, key.appId)
                .bind(2, key.phoneId)
                .bind(3, info.phoneType)
                .bind(4, info.ratio)
                .bind(5, info.name)
                .bind(6, info.emails)
                .bind(7, t)
                .bindGrant(8, out.firstActivation ? out.grant : std::nullopt)
                .step();
            // Read back after the UPDATE, so the returned record includes this fetch in its
            // counters.
            auto rows = selectDevices(&key.appId, key.phoneId);
            if (rows.empty()) throw StorageError("device row vanished");
            out.device = rows[0];
            return out;
        });
    }

    // Creates or merges the device row and returns the stored settings from the same transaction.
    // On a merge score can only rise and gems are overwritten. Stars and scores are each replaced
    // only when the upload reaches at least as far as the stored text: with star_reach at 12, an
    // upload reaching 10 keeps the old stars and one reaching 12 replaces them. The SET
    // expressions all see the old row, so raising star_reach does not disturb the comparison for
    // stars.
    std::map<std::string, std::string> upload(const DeviceKey& key, const ClientInfo& info,
                                              const Upload& up) override {
        return transaction([&] {
            std::int64_t t = unixNow();
            Stmt(cache_,
                 "INSERT INTO devices (app_id, phone_id, phone_type, ratio, name, emails, score, gems, stars, "
                 "star_reach, scores, score_reach, uploads, created, updated) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 1, ?13, ?13) "
                 "ON CONFLICT (app_id, phone_id) DO UPDATE SET "
                 "phone_type = excluded.phone_type, ratio = excluded.ratio, name = excluded.name, "
                 "emails = excluded.emails, score = MAX(devices.score, excluded.score), gems = excluded.gems, "
                 "stars = CASE WHEN excluded.star_reach >= devices.star_reach THEN excluded.stars "
                 "ELSE devices.stars END, "
                 "star_reach = MAX(devices.star_reach, excluded.star_reach), "
                 "scores = CASE WHEN excluded.score_reach >= devices.score_reach THEN excluded.scores "
                 "ELSE devices.scores END, "
                 "score_reach = MAX(devices.score_reach, excluded.score_reach), "
                 "uploads = devices.uploads + 1, updated = excluded.updated")
                .bind(1, key.appId)
                .bind(2, key.phoneId)
                .bind(3, info.phoneType)
                .bind(4, info.ratio)
                .bind(5, info.name)
                .bind(6, info.emails)
                .bind(7, up.score)
                .bind(8, up.gems)
                .bind(9, up.stars)
                .bind(10, std::int64_t{levelReach(up.stars)})
                .bind(11, up.scores)
                .bind(12, std::int64_t{levelReach(up.scores)})
                .bind(13, t)
                .step();
            return readSettings();
        });
    }

    void countPress(std::int64_t appId, const std::string& package, std::int64_t kind) override {
        transaction([&] {
            Stmt(cache_, "INSERT INTO presses (app_id, package, kind, presses) VALUES (?1, ?2, ?3, 1) "
                      "ON CONFLICT (app_id, package, kind) DO UPDATE SET presses = presses.presses + 1")
                .bind(1, appId)
                .bind(2, package)
                .bind(3, kind)
                .step();
            // transaction stores what its callable returns, so a lambda with nothing to report
            // still has to return a value.
            return 0;
        });
    }

    std::map<std::string, std::string> settings() override {
        return transaction([&] { return readSettings(); });
    }

    // Reads the settings, lets the callback edit a copy and writes only the differences. The
    // callback runs inside the write transaction, so no other process can change a setting between
    // the read and the write; if it throws, nothing is stored. It should be quick, as other calls
    // wait meanwhile.
    void changeSettings(const std::function<void(std::map<std::string, std::string>&)>& change) override {
        transaction([&] {
            auto before = readSettings();
            auto after = before;
            change(after);
            for (auto& [k, v] : after) {
                auto it = before.find(k);
                if (it != before.end() && it->second == v) continue;
                Stmt(cache_, "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                          "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
                    .bind(1, k)
                    .bind(2, v)
                    .step();
            }
            // A key the callback erased loses its row and reads as its default again.
            for (auto& [k, v] : before)
                if (!after.count(k)) Stmt(cache_, "DELETE FROM settings WHERE key = ?1").bind(1, k).step();
            return 0;
        });
    }

    std::vector<DeviceRecord> devices(const std::string& phoneId) override {
        return transaction([&] { return selectDevices(nullptr, phoneId); });
    }

    std::vector<PressCount> presses() override {
        return transaction([&] {
            std::vector<PressCount> out;
            Stmt s(cache_, "SELECT app_id, package, kind, presses FROM presses ORDER BY app_id, package, kind");
            while (s.step()) out.push_back({s.i64(0), s.text(1), s.i64(2), s.i64(3)});
            return out;
        });
    }

    Totals totals() override {
        return transaction([&] {
            Totals t;
            // SUM over no rows is NULL, which COALESCE turns into 0 for an empty table.
            Stmt s(cache_, "SELECT COUNT(*), COALESCE(SUM(fetches), 0), COALESCE(SUM(uploads), 0) FROM devices");
            if (s.step()) {
                t.devices = s.i64(0);
                t.fetches = s.i64(1);
                t.uploads = s.i64(2);
            }
            Stmt p(cache_, "SELECT COALESCE(SUM(presses), 0) FROM presses");
            if (p.step()) t.presses = p.i64(0);
            return t;
        });
    }

    // Stores the name and the scores first and builds the boards last, so the reply already shows
    // this request's results. An empty name keeps the stored one.
    std::vector<BoardView> leaderboard(const LeaderboardRequest& req) override {
        return transaction([&] {
            const std::int64_t app = req.device.appId;
            const std::string& phone = req.device.phoneId;
            std::int64_t t = unixNow();
            if (!req.name.empty())
                Stmt(cache_, "INSERT INTO players (app_id, phone_id, name) VALUES (?1, ?2, ?3) "
                             "ON CONFLICT (app_id, phone_id) DO UPDATE SET name = excluded.name")
                    .bind(1, app)
                    .bind(2, phone)
                    .bind(3, req.name)
                    .step();
            for (const ScoreEntry& e : req.scores) {
                std::int64_t bucket = bucketOf(e.key, e.bucketWidth);
                Stmt old(cache_, "SELECT key, bucket FROM scores WHERE app_id = ?1 AND board = ?2 AND phone_id = ?3");
                old.bind(1, app).bind(2, e.board).bind(3, phone);
                if (old.step()) {
                    // The exception rolls back the whole request, so the name and any scores
                    // handled before this entry are not kept either.
                    if (e.once) throw LeaderboardRefusal("this device already has a result on " + e.board);
                    // Only a better key replaces a result. An equal one is skipped, which keeps
                    // the earlier submission time and with it the place among ties.
                    if (e.key <= old.i64(0)) continue;
                    // Uses the bucket number stored with the old score, so the count is taken from
                    // the bucket it was added to.
                    moveBucket(app, e.board, old.i64(1), -1);
                }
                Stmt(cache_, "INSERT INTO scores (app_id, board, phone_id, key, bucket, submitted) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (app_id, board, phone_id) DO UPDATE SET "
                             "key = excluded.key, bucket = excluded.bucket, submitted = excluded.submitted")
                    .bind(1, app)
                    .bind(2, e.board)
                    .bind(3, phone)
                    .bind(4, e.key)
                    .bind(5, bucket)
                    .bind(6, t)
                    .step();
                moveBucket(app, e.board, bucket, +1);
            }
            std::vector<BoardView> out;
            for (const auto& b : req.boards) out.push_back(view(app, phone, b.name, b.bucketWidth, req.top));
            return out;
        });
    }

    std::vector<BoardRow> boardRows(const std::string& board, std::int64_t limit) override {
        return transaction([&] {
            std::vector<BoardRow> out;
            Stmt s(cache_, "SELECT s.app_id, s.phone_id, COALESCE(p.name, ''), s.key, s.submitted FROM scores s "
                        "LEFT JOIN players p ON p.app_id = s.app_id AND p.phone_id = s.phone_id "
                        "WHERE s.board = ?1 ORDER BY s.app_id, s.key DESC, s.submitted, s.phone_id LIMIT ?2");
            // SQLite reads a negative LIMIT as no limit. The limit covers all apps together, not
            // each app.
            s.bind(1, board).bind(2, limit > 0 ? limit : std::int64_t{-1});
            std::int64_t app = -1, n = 0;
            while (s.step()) {
                if (s.i64(0) != app) app = s.i64(0), n = 0;
                BoardRow r{0, s.text(1), s.text(2), s.i64(3), s.i64(4)};
                ++n;
                // Equal keys share a rank and the next one skips ahead: keys 90, 90, 80 rank 1, 1,
                // 3. n restarts with each app, and the n > 1 test keeps an app's first row from
                // being compared with the last row of the app before.
                r.rank = (n > 1 && out.back().key == r.key) ? out.back().rank : n;
                out.push_back(r);
            }
            return out;
        });
    }

    // Takes the phone id off the board in every app and returns how many rows that was, 0 if there
    // were none.
    std::int64_t removeFromBoard(const std::string& phoneId, const std::string& board) override {
        return transaction([&] {
            std::vector<std::pair<std::int64_t, std::int64_t>> gone;
            {
                Stmt s(cache_, "SELECT app_id, bucket FROM scores WHERE board = ?1 AND phone_id = ?2");
                s.bind(1, board).bind(2, phoneId);
                while (s.step()) gone.emplace_back(s.i64(0), s.i64(1));
            }
            // The bucket numbers were collected above because the DELETE below removes the rows
            // that hold them.
            for (auto& [app, bucket] : gone) moveBucket(app, board, bucket, -1);
            Stmt(cache_, "DELETE FROM scores WHERE board = ?1 AND phone_id = ?2").bind(1, board).bind(2, phoneId).step();
            return static_cast<std::int64_t>(gone.size());
        });
    }

    // Leaves out all times and the recorded grants, and every section comes in a fixed order, so
    // databases that differ only in those give the same text.
    std::string dump() override {
        return transaction([&] {
            std::ostringstream out;
            for (auto& d : selectDevices(nullptr, {}))
                out << "device " << d.appId << " " << d.phoneId << " " << d.phoneType << " " << d.ratio << " "
                    << d.name << " " << d.emails << " " << d.score << " " << d.gems << " " << d.stars << " "
                    << d.scores << " " << d.activated << " " << d.fetches << " " << d.uploads << "\n";
            // presses is itself a transaction and joins the one running here, so all sections
            // describe the same state.
            for (auto& p : presses()) out << "press " << p.appId << " " << p.package << " " << p.kind << " "
                                          << p.presses << "\n";
            for (auto& [k, v] : readSettings()) out << "setting " << k << "=" << v << "\n";
            Stmt sc(cache_, "SELECT s.app_id, s.board, s.phone_id, COALESCE(p.name, ''), s.key FROM scores s "
                         "LEFT JOIN players p ON p.app_id = s.app_id AND p.phone_id = s.phone_id "
                         "ORDER BY s.app_id, s.board, s.phone_id");
            while (sc.step())
                out << "score " << sc.i64(0) << " " << sc.text(1) << " " << sc.text(2) << " " << sc.text(3) << " "
                    << sc.i64(4) << "\n";
            return out.str();
        });
    }

    // Throws if the database cannot be used. Going through transaction makes it test the write
    // lock as well as a read.
    void check() override {
        transaction([&] {
            Stmt s(cache_, "SELECT COUNT(*) FROM settings");
            s.step();
            return 0;
        });
    }

    // Removes the phone id in every app and returns the number of device rows deleted. A phone
    // with scores but no device row gives 0 although its scores are gone.
    std::int64_t deleteDevice(const std::string& phoneId) override {
        return transaction([&] {
            // Its places on the boards and its name go with it.
            std::vector<std::pair<std::string, std::int64_t>> boards;
            {
                Stmt s(cache_, "SELECT DISTINCT board FROM scores WHERE phone_id = ?1");
                s.bind(1, phoneId);
                while (s.step()) boards.emplace_back(s.text(0), 0);
            }
            // Goes through removeFromBoard so that the bucket counts drop along with the scores.
            // The board names were gathered first, so no listing is still open while rows are
            // deleted.
            for (auto& [board, n] : boards) removeFromBoard(phoneId, board);
            Stmt(cache_, "DELETE FROM players WHERE phone_id = ?1").bind(1, phoneId).step();
            Stmt(cache_, "DELETE FROM devices WHERE phone_id = ?1").bind(1, phoneId).step();
            // sqlite3_changes reports the latest write only, so the delete from devices has to
            // stay last.
            return static_cast<std::int64_t>(sqlite3_changes(db_));
        });
    }

    void backup(const std::string& file) override {
        // Takes the mutex without a transaction, because SQLite refuses VACUUM inside one. Other
        // calls on this storage wait until the copy is done.
        std::unique_lock<std::recursive_mutex> lock(mutex_);
        // A reader's snapshot written to a new file: consistent while the
        // server keeps writing.
        Stmt s(cache_, "VACUUM INTO ?1");
        s.bind(1, file).step();
    }

private:
    void close() {
        // sqlite3_close refuses to close a connection that still has prepared statements, so they
        // are finalised first.
        cache_.clear();
        sqlite3_close(db_);
        db_ = nullptr;
    }

    bool hasColumn(const char* table, const char* column) {
        // The table name is pasted into the SQL and must be a constant of this code; the column
        // name is bound.
        Stmt s(cache_, (std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?1").c_str());
        s.bind(1, std::string(column));
        return s.step();
    }

    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // The message is copied before it is freed, as SQLite allocated it and the exception
            // outlives it.
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw StorageError("sqlite: " + msg);
        }
    }

    // One transaction; the connection is shared, so calls are serialised,
    // which is what SQLite does with writers anyway. Nested calls (dump)
    // join the running transaction.
    template <class F>
    auto transaction(F&& f) -> decltype(f()) {
        // The mutex is recursive because dump and deleteDevice call other public methods while
        // they hold it.
        std::unique_lock<std::recursive_mutex> lock(mutex_);
        // A nested call neither commits nor rolls back; its exception passes to the outermost
        // call, which undoes the work of both.
        if (depth_ > 0) return f();
        // IMMEDIATE takes the write lock at once, so waiting for another process happens before
        // anything is read. A plain BEGIN could read first and then fail when it came to write.
        exec("BEGIN IMMEDIATE");
        ++depth_;
        try {
            auto result = f();
            --depth_;
            exec("COMMIT");
            return result;
        } catch (...) {
            --depth_;
            // Called directly and not through exec, which would throw on failure and replace the
            // error being passed on.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    // Adds by to a bucket's count, creating the row if needed, and must run in the transaction
    // that changes the matching score. A bucket holding 1 entry that is moved by -1 reaches 0 and
    // is deleted, so empty buckets do not pile up.
    void moveBucket(std::int64_t app, const std::string& board, std::int64_t bucket, std::int64_t by) {
        Stmt(cache_, "INSERT INTO score_buckets (app_id, board, bucket, entries) VALUES (?1, ?2, ?3, ?4) "
                  "ON CONFLICT (app_id, board, bucket) DO UPDATE SET entries = entries + excluded.entries")
            .bind(1, app)
            .bind(2, board)
            .bind(3, bucket)
            .bind(4, by)
            .step();
        Stmt(cache_, "DELETE FROM score_buckets WHERE app_id = ?1 AND board = ?2 AND bucket = ?3 AND entries <= 0")
            .bind(1, app)
            .bind(2, board)
            .bind(3, bucket)
            .step();
    }

    // Builds one board for one app: its size, its top rows and the asking device's own place.
    // width has to be the one the stored buckets were computed with, since bucketEnd uses it to
    // find where a bucket stops.
    BoardView view(std::int64_t app, const std::string& phone, const std::string& board, std::int64_t width,
                   int top) {
        BoardView v;
        v.board = board;
        {
            Stmt s(cache_, "SELECT COALESCE(SUM(entries), 0) FROM score_buckets WHERE app_id = ?1 AND board = ?2");
            s.bind(1, app).bind(2, board);
            if (s.step()) v.rows = s.i64(0);
        }
        {
            Stmt s(cache_, "SELECT s.phone_id, COALESCE(p.name, ''), s.key, s.submitted FROM scores s "
                        "LEFT JOIN players p ON p.app_id = s.app_id AND p.phone_id = s.phone_id "
                        "WHERE s.app_id = ?1 AND s.board = ?2 ORDER BY s.key DESC, s.submitted, s.phone_id "
                        "LIMIT ?3");
            s.bind(1, app).bind(2, board).bind(3, std::int64_t{top});
            while (s.step()) {
                BoardRow r{0, s.text(0), s.text(1), s.i64(2), s.i64(3)};
                // Ties take the rank of the row before, and other rows take their position: keys
                // 90, 90, 80 give 1, 1, 3.
                r.rank = (!v.top.empty() && v.top.back().key == r.key) ? v.top.back().rank
                                                                       : static_cast<std::int64_t>(v.top.size()) + 1;
                v.top.push_back(r);
            }
        }
        Stmt mine(cache_, "SELECT s.key, s.bucket, s.submitted, COALESCE(p.name, '') FROM scores s "
                       "LEFT JOIN players p ON p.app_id = s.app_id AND p.phone_id = s.phone_id "
                       "WHERE s.app_id = ?1 AND s.board = ?2 AND s.phone_id = ?3");
        mine.bind(1, app).bind(2, board).bind(3, phone);
        // A device without a result on this board gets the size and the top rows only.
        if (!mine.step()) return v;
        BoardRow r{0, phone, mine.text(3), mine.i64(0), mine.i64(2)};
        const std::int64_t bucket = mine.i64(1);
        Stmt ahead(cache_, "SELECT COALESCE(SUM(entries), 0) FROM score_buckets "
                        "WHERE app_id = ?1 AND board = ?2 AND bucket > ?3");
        ahead.bind(1, app).bind(2, board).bind(3, bucket);
        ahead.step();
        // Only the device's own bucket is searched row by row; higher buckets come from their
        // counts. The comparison is strict, so equal keys share a rank as they do in the top rows.
        Stmt inBucket(cache_, "SELECT COUNT(*) FROM scores WHERE app_id = ?1 AND board = ?2 AND key > ?3 AND key < ?4");
        inBucket.bind(1, app).bind(2, board).bind(3, r.key).bind(4, bucketEnd(bucket, width));
        inBucket.step();
        // With 40 entries in higher buckets and 3 better keys in the same bucket, the rank is 1 +
        // 40 + 3 = 44.
        r.rank = 1 + ahead.i64(0) + inBucket.i64(0);
        v.you = r;
        return v;
    }

    // Returns stored rows only; defaults are filled in by Settings::text and Settings::count.
    std::map<std::string, std::string> readSettings() {
        std::map<std::string, std::string> out;
        Stmt s(cache_, "SELECT key, value FROM settings");
        while (s.step()) out[s.text(0)] = s.text(1);
        return out;
    }

    // Rows of one phone id (every app), or every row for an empty id.
    std::vector<DeviceRecord> selectDevices(const std::int64_t* appId, const std::string& phoneId) {
        std::string sql = std::string("SELECT ") + kDeviceColumns + " FROM devices";
        if (appId)
            sql += " WHERE app_id = ?1 AND phone_id = ?2";
        else if (!phoneId.empty())
            sql += " WHERE phone_id = ?2";
        // The fixed order is what dump relies on for repeatable output.
        sql += " ORDER BY app_id, phone_id";
        Stmt s(cache_, sql.c_str());
        if (appId) s.bind(1, *appId);
        // The phone id is ?2 in both filters, so one bind serves them. With no filter the
        // statement has no parameters and nothing is bound.
        if (appId || !phoneId.empty()) s.bind(2, phoneId);
        std::vector<DeviceRecord> out;
        while (s.step()) out.push_back(readDevice(s));
        return out;
    }

    sqlite3* db_ = nullptr;
    StatementCache cache_{db_};
    std::recursive_mutex mutex_;
    int depth_ = 0;
};

}  // namespace

// Callers see only the Storage interface. Throws StorageError when the database cannot be opened
// or written.
std::unique_ptr<Storage> openSqlite(const std::string& path) { return std::make_unique<SqliteStorage>(path); }

}  // namespace dlserver
