#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The key-value preference store: integer and text values by key, kept in
// "prefs.sqlite3" in the data folder, one row per key. Every write is
// committed before it returns (WAL journal), so a value survives the process
// being killed right after; reads come from memory. While another process
// holds the store's write lock a write does not wait: the value is kept and
// written with the next write, or when the store closes.
//
// A key holds one kind at a time; setting the other kind replaces it. Reading
// a key with the wrong kind (getInt of a text) gives the default and logs a
// warning once per key.
//
// A store that is corrupt (or not a preference store at all, or a link) is
// moved aside as "prefs.sqlite3.corrupt-YYYYmmdd-HHMMSS", unchanged, and a
// fresh one is used; the rows of a readable preferences table of another
// shape are carried over into it. A
// store the user may read but not write is read and left as it is; one that
// cannot be read is left alone too. Then, and if no store can be used at
// all, values are kept in memory only. A write that fails for want of space
// is kept and tried again; any other failed write is logged and the value
// is still kept in memory.
class Prefs {
public:
    using Stored = std::variant<int, std::string>;
    static constexpr const char* fileName = "prefs.sqlite3";

    Prefs() = default;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;
    ~Prefs();

    // The store used by the game, opened in Paths::dataDir() on first use.
    static Prefs& instance();
    // Closes the process-wide store; the next instance() opens it afresh (tests).
    static void reset();

    // Loads the store of `dataDir` (closing any previous one). False when no
    // file could be used and values live in memory only.
    bool open(const std::string& dataDir);
    void close();
    // True while values are written to a file.
    bool persistent() const { return db_ != nullptr; }
    // The store exists but may not be written (or not even read): nothing
    // is saved this run.
    bool readOnly() const { return readOnly_; }
    const std::string& path() const { return path_; }

    int getInt(const std::string& key, int fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void deleteKey(const std::string& key);
    void deleteAll();
    const std::map<std::string, Stored>& all() const { return values_; }
    // Writes kept because the store was locked, not yet on disk.
    size_t pendingWrites() const { return pending_.size() + (pendingClear_ ? 1 : 0); }
    // Tries the kept writes now; true when none is left.
    bool flush();
    // True while writes fail for want of space (or a failing device); the
    // values are kept in memory and tried again with every write.
    bool failing() const { return failing_; }
    // Called once each time writes start failing, so the player can be told.
    static void onWriteFailed(std::function<void()> handler);

private:
    // OtherSchema: readable, but not in our table's shape; values_ holds
    // what could be read from it.
    enum class OpenResult { Ok, Corrupt, OtherSchema, Unavailable };
    OpenResult tryOpen();
    bool openReadOnlyCopy();
    bool load();
    void moveAside();
    void write(const std::string& key, const Stored& value);
    // One write or delete (no value) on disk; the SQLite result code.
    int store(const std::string& key, const std::optional<Stored>& value);
    void closeDb();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::map<std::string, Stored> values_;
    mutable std::set<std::string> warnedKeys_;
    bool readOnly_ = false;
    std::map<std::string, std::optional<Stored>> pending_;
    bool pendingClear_ = false;
    bool warnedBusy_ = false;
    bool failing_ = false;
    static inline std::function<void()> writeFailed_;
};

}  // namespace engine
