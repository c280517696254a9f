/*
 * Keeps named numbers and texts in memory and mirrors them into one SQLite table in the data
 * folder. Getters read values_ alone; a setter changes values_ first, queues the same change in
 * pending_ and calls flush(), which keeps whatever a locked or full store refuses for a later try.
 * open() decides between using the store, reading a private copy of one it may not write, and
 * setting a damaged or foreign one aside for a fresh start. When db_ is null the setters still
 * work, but nothing is queued or saved. closeDb() makes the last attempt to save, so it has to run
 * before path_ changes or the object goes.
 */
#include "engine/io/Prefs.h"

#include <sqlite3.h>

#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Destroyed at normal program exit if reset() has not run before, and its destructor then saves
// what still waits.
std::unique_ptr<Prefs> g_instance;

// Only damage to the file itself; permission and I/O trouble is no reason
// to set the player's progress aside.
bool isCorruption(int rc) {
    // Extended codes carry the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR. Without the mask the extended forms would match none of the codes
    // below.
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_ERROR || rc == SQLITE_MISMATCH ||
           rc == SQLITE_FORMAT;
}

bool writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

bool copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// Finalizes its statement on every way out of a block, which the many early returns in tryOpen()
// rely on. A null statement, as after a failed prepare, is a no-op for sqlite3_finalize.
struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

Prefs::~Prefs() { closeDb(); }

// The result of open() is not looked at: whatever became of the store, the object answers from
// memory.
Prefs& Prefs::instance() {
    if (!g_instance) {
        g_instance = std::make_unique<Prefs>();
        g_instance->open(Paths::dataDir());
    }
    return *g_instance;
}

// Saves waiting writes through the destructor. References handed out by instance() dangle
// afterwards; the next instance() call opens the store again from the data folder of that moment.
void Prefs::reset() { g_instance.reset(); }

void Prefs::onWriteFailed(std::function<void()> handler) { writeFailed_ = std::move(handler); }

// True only when the store itself is open and takes writes. After false the object is still
// usable, with the values it could read or none, and changes last for this run.
bool Prefs::open(const std::string& dataDir) {
    // Comes before path_ is set, so that writes still waiting go to, and are reported for, the
    // store they belong to.
    close();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    path_ = (fs::path(dataDir) / fileName).string();

    std::error_code ec2;
    // symlink_status does not follow links, so a link skips these permission checks and goes to
    // tryOpen(), which reports it as Corrupt and so has it moved aside. A missing file skips them
    // too and is created there.
    if (fs::is_regular_file(fs::symlink_status(path_, ec2))) {
        if (::access(path_.c_str(), R_OK) != 0) {
            Log::error("preferences: ", path_, " cannot be read (", std::strerror(errno),
                       "); it is left as it is, and progress is neither loaded nor saved this run");
            readOnly_ = true;
            return false;
        }
        // SQLite writes its journal beside the store: the folder must be
        // writable as well as the file and its journal files.
        bool canWrite = writable(path_) && writable(dataDir);
        // Only side files that exist count; SQLite makes missing ones itself, for which the
        // writable folder is enough.
        for (const char* side : {"-wal", "-shm"})
            if (fs::exists(path_ + side, ec2) && !writable(path_ + side)) canWrite = false;
        if (!canWrite) return openReadOnlyCopy();
    }

    OpenResult r = tryOpen();
    std::map<std::string, Stored> rescued;
    // Taken out now because the second tryOpen() starts by clearing values_.
    if (r == OpenResult::OtherSchema) rescued = std::move(values_);
    if (r == OpenResult::Corrupt || r == OpenResult::OtherSchema) {
        moveAside();
        // If moving aside failed, the same file is still there, this attempt fails as well, and
        // the run goes on in memory.
        r = tryOpen();
    }
    if (r != OpenResult::Ok) {
        Log::error("preferences: cannot use ", path_, "; values are kept in memory only this run");
        if (!rescued.empty()) values_ = std::move(rescued);
        return false;
    }
    if (!rescued.empty()) {
        for (auto& [key, value] : rescued) {
            values_[key] = value;
            // The fresh store is empty, so the rescued rows are queued like ordinary changes; if
            // it is locked at this moment they wait in pending_.
            pending_[key] = value;
        }
        flush();
        Log::info("preferences: ", rescued.size(), " values taken over from the store set aside");
    }
    return true;
}

void Prefs::close() {
    closeDb();
    values_.clear();
    warnedKeys_.clear();
    readOnly_ = false;
}

// Reading a store opens it for writing (the journal replay needs that), so
// a store we may not write is read from a private copy of it and its journal.
bool Prefs::openReadOnlyCopy() {
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "duolink-prefs-XXXXXX").string();
    bool ok = ::mkdtemp(pattern.data()) != nullptr;
    std::string copyDir = pattern, original = path_;
    if (ok) {
        path_ = (fs::path(copyDir) / fileName).string();
        ok = copyFile(original, path_);
        std::error_code ec;
        // The -wal file can hold commits not yet merged into the main file; without it the copy
        // would show older progress. The -shm file is only an index that SQLite rebuilds.
        if (ok && fs::exists(original + "-wal", ec)) ok = copyFile(original + "-wal", path_ + "-wal");
    }
    OpenResult r = ok ? tryOpen() : OpenResult::Unavailable;
    std::map<std::string, Stored> loaded = std::move(values_);
    // Closed before its files are removed. db_ stays null from here on, which is what keeps later
    // setters from writing anything.
    closeDb();
    path_ = original;
    std::error_code ignored;
    if (!copyDir.empty()) fs::remove_all(copyDir, ignored);
    values_ = r == OpenResult::Ok ? std::move(loaded) : std::map<std::string, Stored>{};
    readOnly_ = true;
    if (r == OpenResult::Ok)
        Log::error("preferences: ", path_,
                   " may not be written; progress is read from it, but will not be saved this run");
    else
        Log::error("preferences: ", path_,
                   " may not be written and could not be read; it is left as it is, and progress will not "
                   "be saved this run");
    return false;
}

// Leaves values_ and readOnly_ alone; close() clears those. Does no harm when called twice, as the
// handles are null after the first call.
void Prefs::closeDb() {
    if (db_ && pendingWrites() > 0) {
        // Quit: worth a short wait for the other copy to let go.
        sqlite3_busy_timeout(db_, 1000);
        if (!flush())
            Log::error("preferences: ", pendingWrites(), " values could not be saved in ", path_,
                       failing_ ? "" : "; another copy of the game holds it");
    }
    // Whatever the last flush() could not save is given up here, so that it cannot leak into a
    // store opened later.
    pending_.clear();
    pendingClear_ = false;
    warnedBusy_ = false;
    failing_ = false;
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    // tryOpen() can fail while a Statement is still in scope. close_v2 then puts off the release
    // until that statement is finalized, where plain sqlite3_close would refuse with SQLITE_BUSY.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// On Ok the store is loaded and both statements are ready. On any other result db_ is null, and
// values_ is empty except for OtherSchema, where it carries the rows to rescue.
Prefs::OpenResult Prefs::tryOpen() {
    values_.clear();
    std::error_code ec;
    // A link (even to a good store elsewhere) is not followed: the game
    // writes only files of its own inside the data folder.
    auto st = fs::symlink_status(path_, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) return OpenResult::Corrupt;

    // Not SQLITE_OPEN_NOFOLLOW: it refuses links anywhere in the path, and
    // the data folder itself may be one.
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Logs first, since the error text belongs to the handle closeDb() releases. The code passed
    // in decides the file's fate: callers choose SQLITE_NOTADB to have it set aside and
    // SQLITE_CANTOPEN to have it left in place.
    auto fail = [&](const char* step, int code) {
        Log::warn("preferences: ", step, " failed on ", path_, ": ",
                  db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        closeDb();
        values_.clear();
        // Another running copy holding the lock is no reason to discard the file.
        int primary = code & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM)
            return OpenResult::Unavailable;
        return isCorruption(code) ? OpenResult::Corrupt : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail("open", rc);
    sqlite3_extended_result_codes(db_, 1);
    // Opening may wait up to two seconds for another copy to let go of its lock.
    sqlite3_busy_timeout(db_, 2000);

    {
        // The block ends the statement early: SQLite cannot switch to WAL further down while a
        // read on this connection is still open.
        Statement st;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st.s, nullptr);
        if (rc != SQLITE_OK) return fail("integrity check", rc);
        rc = sqlite3_step(st.s);
        if (rc != SQLITE_ROW) return fail("integrity check", rc);
        // The check gives a single row "ok", or a row for each problem; the first row is enough to
        // decide.
        std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        if (verdict != "ok") {
            Log::warn("preferences: integrity check of ", path_, ": ", verdict);
            return fail("integrity check", SQLITE_CORRUPT);
        }
    }
    // Read before anything is written, so a file we refuse keeps its bytes.
    bool hasTable = false;
    {
        Statement st;
        rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                                -1, &st.s, nullptr);
        if (rc != SQLITE_OK) return fail("schema check", rc);
        rc = sqlite3_step(st.s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail("schema check", rc);
        hasTable = rc == SQLITE_ROW;
    }
    if (!hasTable) {
        // Another program's database under our name: set aside untouched
        // rather than have our table and journal mode written into it.
        Statement st;
        rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &st.s, nullptr);
        if (rc != SQLITE_OK || sqlite3_step(st.s) != SQLITE_ROW) return fail("schema check", rc);
        // A new or zero-length file counts 0 and goes on to get its table; a file with a single
        // foreign table counts 1 and is refused.
        if (sqlite3_column_int(st.s, 0) > 0) {
            Log::warn("preferences: ", path_, " is a database without a preferences table");
            return fail("schema check", SQLITE_NOTADB);
        }
    }
    if (hasTable && !load()) return fail("load", sqlite3_extended_errcode(db_));
    // A table of our name but another shape (no unique key): its rows are
    // taken over into a fresh store; the file itself is set aside unchanged.
    if (hasTable) {
        Statement st;
        // Only prepared, never run: SQLite already rejects ON CONFLICT(key) at this point when no
        // unique constraint covers the column.
        if (sqlite3_prepare_v2(db_,
                               "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &st.s, nullptr) != SQLITE_OK) {
            Log::warn("preferences: ", path_, " holds a preferences table of another shape: ",
                      sqlite3_errmsg(db_));
            std::map<std::string, Stored> rows = std::move(values_);
            fail("schema check", SQLITE_NOTADB);
            values_ = std::move(rows);
            return OpenResult::OtherSchema;
        }
    }
    // journal_mode reports the mode it ended in; anything but WAL means the
    // file was not usable as we need it.
    {
        Statement st;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st.s, nullptr);
        if (rc != SQLITE_OK) return fail("journal setup", rc);
        rc = sqlite3_step(st.s);
        if (rc != SQLITE_ROW) return fail("journal setup", rc);
        std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        // SQLITE_CANTOPEN is not among the corruption codes, so the result is Unavailable and the
        // file stays where it is.
        if (mode != "wal") return fail("journal setup", SQLITE_CANTOPEN);
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("synchronous setup", rc);
    // The value column has no declared type, so SQLite converts nothing: the text "12" stays a
    // text and the number 12 a number, and load() can tell them apart.
    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("table setup", rc);
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail("statement setup", rc);
    rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr);
    if (rc != SQLITE_OK) return fail("statement setup", rc);
    // From here on a locked store never stalls the frame: writes wait in
    // memory instead.
    sqlite3_busy_timeout(db_, 0);
    return OpenResult::Ok;
}

// True only when the rows were read to the end; a read that breaks off midway counts as a failure,
// so partial progress is not taken for the whole.
bool Prefs::load() {
    Statement st;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st.s, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        auto k = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        // The length comes from SQLite, so a text with a zero byte inside is kept whole.
        std::string key(k ? k : "", size_t(sqlite3_column_bytes(st.s, 0)));
        switch (sqlite3_column_type(st.s, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(st.s, 1);
                // 3000000000, for example, is above INT_MAX (2147483647): it is skipped rather
                // than cut down, getInt() gives its fallback, and the row stays in the table until
                // the key is set or deleted.
                if (v < INT_MIN || v > INT_MAX) {
                    Log::warn("preferences: value of \"", key, "\" is out of range; ignored");
                    break;
                }
                values_[key] = int(v);
                break;
            }
            case SQLITE_TEXT: {
                auto t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
                values_[key] = std::string(t ? t : "", size_t(sqlite3_column_bytes(st.s, 1)));
                break;
            }
            default:
                Log::warn("preferences: value of \"", key, "\" has an unknown kind; ignored");
        }
    }
    return rc == SQLITE_DONE;
}

void Prefs::moveAside() {
    std::error_code missing;
    // Looks at the link itself, so a link whose target is gone still counts as present and is
    // moved.
    if (!fs::exists(fs::symlink_status(path_, missing))) return;
    std::string target = Files::moveAside(path_, "corrupt");
    if (target.empty()) {
        Log::error("preferences: ", path_, " is unusable and cannot be moved aside");
        return;
    }
    // The journal belongs to the old file; replaying it into a fresh one would
    // corrupt that too.
    std::error_code ignored;
    // Takes the name SQLite expects beside the moved file, so commits found only in the journal
    // stay with it.
    if (fs::exists(path_ + "-wal", ignored)) fs::rename(path_ + "-wal", target + "-wal", ignored);
    fs::remove(path_ + "-shm", ignored);
    Log::error("preferences: ", path_, " was unusable; moved aside as ", target, ", starting afresh");
}

int Prefs::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto v = std::get_if<int>(&it->second)) return *v;
    // insert() reports true just the first time, so a mismatch read every frame is logged once,
    // until the key is set or deleted.
    if (warnedKeys_.insert(key).second)
        Log::warn("preferences: \"", key, "\" holds a text, read as a number; using the default");
    return fallback;
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto v = std::get_if<std::string>(&it->second)) return *v;
    if (warnedKeys_.insert(key).second)
        Log::warn("preferences: \"", key, "\" holds a number, read as a text; using the default");
    return fallback;
}

void Prefs::setInt(const std::string& key, int value) {
    values_[key] = value;
    warnedKeys_.erase(key);
    write(key, value);
}

void Prefs::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    warnedKeys_.erase(key);
    write(key, value);
}

// Writes one change at once, with no value meaning the row is deleted. Success is SQLITE_DONE,
// also for deleting a key that is not there; any other code comes from a failed bind or step.
int Prefs::store(const std::string& key, const std::optional<Stored>& value) {
    sqlite3_stmt* st = value ? upsert_ : erase_;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    int rc = sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK && value) {
        if (auto i = std::get_if<int>(&*value)) {
            rc = sqlite3_bind_int(st, 2, *i);
        } else {
            const auto& s = std::get<std::string>(*value);
            rc = sqlite3_bind_text(st, 2, s.data(), int(s.size()), SQLITE_TRANSIENT);
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    // Ends the statement at once, so that it does not stay active on the store between writes.
    sqlite3_reset(st);
    return rc;
}

// Returns false when changes are kept for a later try, true when none are left waiting. No timer
// is involved: the next setter, deletion or close tries again.
bool Prefs::flush() {
    if (!db_) {
        pending_.clear();
        pendingClear_ = false;
        return true;
    }
    auto busy = [](int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; };
    if (pendingClear_) {
        int rc = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr);
        // Leaves before the queued values are tried: those were set after the clear, and writing
        // them first would let the later DELETE wipe them.
        if (busy(rc)) return false;
        if (rc != SQLITE_OK) Log::error("preferences: clearing failed: ", sqlite3_errmsg(db_));
        pendingClear_ = false;
    }
    // A full disk or a failing device may recover: those values stay kept
    // and are tried again with the next write and at close.
    auto retryable = [](int rc) {
        int p = rc & 0xff;
        return p == SQLITE_FULL || p == SQLITE_IOERR || p == SQLITE_CANTOPEN || p == SQLITE_NOMEM;
    };
    // Goes in key order, not in the order of the calls, which is fine as each key has one entry
    // with its latest state. With a, b and c waiting and b refused, a is saved and gone from the
    // map while b and c stay.
    for (auto it = pending_.begin(); it != pending_.end();) {
        int rc = store(it->first, it->second);
        if (busy(rc)) {
            if (!warnedBusy_) {
                warnedBusy_ = true;
                Log::warn("preferences: another copy of the game holds ", path_,
                          "; values are kept and saved as soon as it lets go");
            }
            return false;
        }
        if (rc != SQLITE_DONE && retryable(rc)) {
            if (!failing_) {
                failing_ = true;
                Log::error("preferences: saving \"", it->first, "\" failed: ", sqlite3_errmsg(db_),
                           "; the values are kept and saved again when the store can take them");
                // Runs once per failing stretch, as failing_ is already set. `it` is not used
                // after the call, so a handler that stores a value, and so enters flush() again,
                // does not upset this loop.
                if (writeFailed_) writeFailed_();
            }
            return false;
        }
        if (rc != SQLITE_DONE)
            Log::error("preferences: saving \"", it->first, "\" failed: ", sqlite3_errmsg(db_));
        // Failures that a retry would not cure are dropped as well, after the log line, so one bad
        // value does not block those behind it.
        it = pending_.erase(it);
    }
    if (warnedBusy_) Log::info("preferences: the values kept while the store was held are saved");
    if (failing_) Log::info("preferences: the values that could not be saved are saved now");
    warnedBusy_ = false;
    failing_ = false;
    return true;
}

void Prefs::write(const std::string& key, const Stored& value) {
    if (!db_) return;
    // Replaces an older waiting change: a key set to 5 and then 7 while the store is locked is
    // written once, as 7.
    pending_[key] = value;
    flush();
}

void Prefs::deleteKey(const std::string& key) {
    values_.erase(key);
    warnedKeys_.erase(key);
    if (!db_) return;
    // An empty optional stands for a deletion, and takes the place of a set still waiting for the
    // same key.
    pending_[key] = std::nullopt;
    flush();
}

void Prefs::deleteAll() {
    values_.clear();
    warnedKeys_.clear();
    if (!db_) return;
    // Older waiting changes are moot once the table is emptied; values set from now on are queued
    // anew and written after the clear.
    pending_.clear();
    pendingClear_ = true;
    flush();
}

}  // namespace engine
