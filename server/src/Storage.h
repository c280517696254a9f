#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dlserver {

// Shared by the back ends: the stamps they write as created/updated, in
// unix seconds, and the devices columns in the order they read a record.
inline std::int64_t unixNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
inline constexpr const char* kDeviceColumns =
    "app_id, phone_id, phone_type, ratio, name, emails, score, gems, stars, scores, activated, fetches, "
    "uploads, created, updated";

// A storage failure (the database is unreachable, full or corrupt). The
// request that met it changes nothing and gets an error reply.
class StorageError : public std::runtime_error {
public:
    // Kept to one line, so each failure is one log line.
    explicit StorageError(const std::string& what) : std::runtime_error(oneLine(what)) {}

    static std::string oneLine(std::string s) {
        for (char& c : s)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

struct DeviceKey {
    std::int64_t appId = 0;
    std::string phoneId;
};

// What a device says about itself with every progress exchange.
struct ClientInfo {
    std::string phoneType, ratio, name, emails;
};

struct Upload {
    std::int64_t score = 0;
    std::int64_t gems = 0;
    std::string stars, scores;
};

struct DeviceRecord {
    std::int64_t appId = 0;
    std::string phoneId, phoneType, ratio, name, emails;
    std::int64_t score = 0, gems = 0;
    std::string stars, scores;
    bool activated = false;
    std::int64_t fetches = 0, uploads = 0;
    std::int64_t created = 0, updated = 0;  // unix seconds
};

struct FetchResult {
    DeviceRecord device;
    bool firstActivation = false;  // this fetch activated the device
    // The Gems granted at activation: set by the activating fetch, and
    // again by every fetch until the device first uploads, since the first
    // reply may never have reached it.
    std::optional<std::int64_t> grant;
    std::map<std::string, std::string> settings;
};

struct PressCount {
    std::int64_t appId = 0;
    std::string package;
    std::int64_t kind = 0;
    std::int64_t presses = 0;
};

struct Totals {
    std::int64_t devices = 0, fetches = 0, uploads = 0, presses = 0;
};

// One device's place on a leaderboard. Rows rank by `key`, higher first
// (a board where less is better stores the negated value), then by the
// earlier submission.
struct BoardRow {
    std::int64_t rank = 0;  // 1 + the rows strictly ahead; ties share it
    std::string phoneId, name;
    std::int64_t key = 0;
    std::int64_t submitted = 0;  // unix seconds
};

struct BoardView {
    std::string board;
    std::int64_t rows = 0;
    std::vector<BoardRow> top;
    std::optional<BoardRow> you;
};

struct ScoreEntry {
    std::string board;
    std::int64_t key = 0;
    // A board a device enters once (a daily deal's official clear): a
    // second entry refuses the whole request.
    bool once = false;
    std::int64_t bucketWidth = 1;
};

struct LeaderboardRequest {
    DeviceKey device;
    std::string name;
    std::vector<ScoreEntry> scores;
    struct Board {
        std::string name;
        std::int64_t bucketWidth = 1;
    };
    std::vector<Board> boards;
    int top = 10;
};

// A leaderboard request refused inside its transaction (nothing of it is
// stored), with the reason for the reply.
class LeaderboardRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bucket of a rank key and the first key past it (floor division, so
// negative keys of lower-is-better boards bucket like the others).
inline std::int64_t bucketOf(std::int64_t key, std::int64_t width) {
    std::int64_t q = key / width;
    return (key % width != 0 && key < 0) ? q - 1 : q;
}
inline std::int64_t bucketEnd(std::int64_t bucket, std::int64_t width) { return (bucket + 1) * width; }

// The server's tables: one row per device and app, counted promotion
// presses, and the settings the configuration reply is built from. Every
// call is one transaction; calls may come from many threads at once.
class Storage {
public:
    virtual ~Storage() = default;

    // Creates the device's row if it is new, records the client details and
    // the fetch, and marks the device activated; firstActivation tells
    // whether it was not before. The settings are read in the same step.
    virtual FetchResult fetch(const DeviceKey& key, const ClientInfo& info) = 0;
    // Keeps the best score and replaces each list only when the uploaded
    // one reaches at least as far as the stored one. Returns the settings,
    // read in the same step.
    virtual std::map<std::string, std::string> upload(const DeviceKey& key, const ClientInfo& info,
                                                      const Upload& up) = 0;
    virtual void countPress(std::int64_t appId, const std::string& package, std::int64_t kind) = 0;

    virtual std::map<std::string, std::string> settings() = 0;
    // Reads every setting, lets `change` edit the map and writes back what
    // it changed, all in one transaction.
    virtual void changeSettings(const std::function<void(std::map<std::string, std::string>&)>& change) = 0;

    virtual std::vector<DeviceRecord> devices(const std::string& phoneId) = 0;
    virtual std::vector<PressCount> presses() = 0;
    virtual Totals totals() = 0;
    // Stores the request's scores (each keeps the device's best; a board
    // entered once refuses a second entry with LeaderboardRefusal) and reads
    // the asked boards' top rows and the device's own row, in one
    // transaction. A rank is a sum over per-bucket counts and a count
    // inside one bucket, so it costs the same at any table size.
    virtual std::vector<BoardView> leaderboard(const LeaderboardRequest& request) = 0;
    // A board's rows in rank order (`limit` 0: all), for the admin.
    virtual std::vector<BoardRow> boardRows(const std::string& board, std::int64_t limit) = 0;
    // Removes a device's rows (every app) from a board; the count removed.
    virtual std::int64_t removeFromBoard(const std::string& phoneId, const std::string& board) = 0;
    // Every stored row as text, for tests that check nothing changed.
    virtual std::string dump() = 0;

    // Throws unless the database answers a query.
    virtual void check() = 0;
    // Removes every record of a phone id; returns how many.
    virtual std::int64_t deleteDevice(const std::string& phoneId) = 0;
    // A consistent copy of the live database in a new file (SQLite only).
    virtual void backup(const std::string& file) = 0;
};

// SQLite in WAL mode at `path` (created if missing).
std::unique_ptr<Storage> openSqlite(const std::string& path);
// PostgreSQL through a libpq connection string.
std::unique_ptr<Storage> openPostgres(const std::string& conninfo);

}  // namespace dlserver
