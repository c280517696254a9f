/*
 * Turns the words of a command line into either a running sync server or one administrative action
 * on the same storage, and returns the exit status: 0 for success, 1 when the work fails, 2 for a
 * usage mistake. Control enters at runCommandLine, which merges configuration files into the
 * words, settles the data folder and database, and then picks a command. Serving parses its own
 * options, opens the storage, and blocks in one thread until a signal ends it. The other commands
 * check their word count first, then open the storage and call one small function that writes its
 * answer to the given streams.
 */
#include "Admin.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>

#include "Content.h"
#include "Forms.h"
#include "Leaderboard.h"
#include "Settings.h"
#include "Storage.h"
#include "SyncServer.h"

namespace dlserver {
namespace fs = std::filesystem;
namespace {

// Printed to out when help is asked for and to err after a usage mistake, so scripts can tell the
// two apart by stream as well as by status.
const char* kUsage = R"(usage: duolink-server [--config FILE] [--data-dir DIR] [--database CONN] [COMMAND]

  serve [--address A] [--port-offset N] [--content-port P] [--threads N]
        [--metrics-port P] [--apps LIST] [--presses-per-minute N] [--boards-per-minute N]
        [--connections-per-client N] [--trusted-proxy ADDR] [--no-access-log]
        [--free-ports]
                            serve the game (the default command): progress on
                            7538, configuration on 7539, statistics on 7540
                            and the level file and icons on 7541, each moved
                            by the offset; address 127.0.0.1 unless given.
                            GET /healthz on every port answers 200 while the
                            database does; metrics (Prometheus text) at
                            /metrics on the metrics port, when given. Only
                            the apps listed (default 75) report statistics.
                            --free-ports: ports the system picks, named on
                            the start-up lines (the game's --sync-ports).
  config show               every setting the configuration reply carries
  config set KEY VALUE      change one (raises the configuration version)
  stats                     promotion presses per app and kind, and totals
  device show PHONEID       the progress stored for a device
  device delete PHONEID     remove every record of a device
  backup FILE               a consistent copy of the live SQLite database
  levels publish FILE       put a new level file on the content server and
                            raise the announced level-file version
  icon publish FILE [NAME]  put a PNG icon on the content server as NAME.png
                            (NAME defaults to the file's name)
  leaderboard show BOARD    a board's rows in rank order, per app: classic,
                            endless or daily-YYYY-MM-DD
  leaderboard remove PHONEID BOARD
                            take a device off a board (a cheat, a request)

--data-dir DIR   the server's folder: its SQLite database and the content
                 (default $XDG_DATA_HOME/duolink-server)
--database CONN  a PostgreSQL connection string to store in instead of SQLite
                 (also read from DUOLINK_SERVER_DATABASE)
--config FILE    options as lines of NAME = VALUE (the long option names
                 without "--"; "no-access-log = true"); options given on
                 the command line win
--version        the program's version
)";

// The serve options taking a value, and those that stand alone.
const char* const kServeValues[] = {"--address", "--port-offset", "--content-port", "--threads", "--metrics-port",
                                    "--apps", "--presses-per-minute", "--boards-per-minute", "--connections-per-client",
                                    "--trusted-proxy"};
// These stand without a value word. Both readConfigFile and runCommandLine depend on the split
// between the two lists to know whether a word is followed by its value.
const char* const kServeFlags[] = {"--no-access-log", "--free-ports"};

// An option added to kServeValues also needs its own branch in serve, because the last branch
// there takes whatever is left as the content port.
bool isServeValue(const std::string& a) {
    for (const char* o : kServeValues)
        if (a == o) return true;
    return false;
}
bool isServeFlag(const std::string& a) {
    for (const char* o : kServeFlags)
        if (a == o) return true;
    return false;
}

// Options shared by the commands. An empty database string selects SQLite in dataDir; any other
// text is handed to PostgreSQL as the connection string.
struct Global {
    fs::path dataDir;
    std::string database;
};

// An environment variable that is set but empty counts as unset. With neither variable usable, the
// folder is relative, so it depends on where the program is started.
fs::path defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "duolink-server";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/duolink-server";
    return fs::path("duolink-server-data");
}

// Returns null once the reason has been written to err, so a caller only has to return 1.
// Exceptions other than StorageError pass through.
std::unique_ptr<Storage> openStorage(const Global& g, std::ostream& err) {
    try {
        if (!g.database.empty()) return openPostgres(g.database);
        return openSqlite((g.dataDir / "server.db").string());
    } catch (const StorageError& e) {
        err << "duolink-server: " << e.what() << "\n";
        return nullptr;
    }
}

// A kind without a name is shown as its number, so a stored 5 prints as "5" and its row still
// appears.
std::string kindName(std::int64_t kind) {
    if (kind == 2) return "banner";
    if (kind == 1) return "pop-up";
    return std::to_string(kind);
}

// Log lines start with the time, in UTC to the millisecond.
std::string logStamp() {
    using namespace std::chrono;
    // Seconds and milliseconds both come from this one reading; a second call to the clock could
    // pair the end of one second with the start of the next.
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    // strftime has no field for fractions, so the milliseconds are taken from the full count:
    // 1700000000123 leaves 123, and 7 would be padded to 007.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ ", buf, static_cast<int>(ms));
    return out;
}

// Stored text shown on a terminal: control characters as escapes, so a
// value cannot move the cursor or hide itself.
std::string printable(const std::string& v) {
    std::string out;
    // The unsigned type matters: where char is signed, the bytes of UTF-8 text would be negative,
    // fall below 0x20 and be escaped too.
    for (unsigned char c : v) {
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            // An escape byte becomes the four visible characters \x1B, which fit the buffer with
            // their terminator.
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Takes seconds since the Unix epoch and formats them in UTC whatever the machine's time zone; 0
// gives 1970-01-01 00:00:00 UTC.
std::string when(std::int64_t t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    std::ostringstream s;
    s << std::put_time(&tm, "%Y-%m-%d %H:%M:%S UTC");
    return s.str();
}

int configShow(Storage& st, std::ostream& out) {
    auto s = st.settings();
    for (const Setting& def : Settings::all()) {
        std::string v = Settings::text(s, def.key);
        // Decided by absence from the stored map, not by comparing values: a setting stored with
        // the same text as its default is shown without the mark.
        bool isDefault = !s.count(def.key);
        std::string shown = printable(v);
        // Quotes make an empty text, or one ending in a space, visible. They are joined on before
        // printing so that the column width counts them.
        if (def.kind != Setting::Kind::Count) shown = '"' + shown + '"';
        if (isDefault) shown += " (default)";
        out << std::left << std::setw(16) << def.key << " " << std::setw(24) << shown << " " << def.meaning << "\n";
    }
    return 0;
}

// Key and value are both checked before the storage is touched, so a refused change returns 2 and
// leaves the settings and their version as they were.
int configSet(Storage& st, const std::string& key, const std::string& value, std::ostream& out, std::ostream& err) {
    const Setting* def = Settings::find(key);
    if (!def) {
        err << "duolink-server: no setting \"" << key << "\"; `config show` lists them\n";
        return 2;
    }
    std::string why;
    if (!Settings::validate(*def, value, why)) {
        err << "duolink-server: " << why << "\n";
        return 2;
    }
    std::string stored = value;
    // Stores a number in the one form to_string gives, so the comparison below is between like
    // texts. The dereference relies on validate having refused what parseCount cannot read.
    if (def->kind == Setting::Kind::Count) stored = std::to_string(*parseCount(value, INT64_MAX));
    std::int64_t version = 0;
    bool changed = false;
    // Comparison, write and version step work on the same map inside one change. The captured
    // results are assigned afresh in each run of the lambda and read only after changeSettings
    // returns.
    st.changeSettings([&](std::map<std::string, std::string>& s) {
        // Must come before the write, or the old value would be lost. Settings::text also answers
        // for a key that is not stored, so storing the default explicitly counts as unchanged.
        changed = Settings::text(s, key) != stored;
        s[key] = stored;
        // A changed value reaches the game under a new version; the two
        // version numbers themselves are set as given.
        bool isVersion = key == Settings::configVersion || key == Settings::levelsVersion;
        // With the version at 4, a new value moves it to 5, and giving the same value again leaves
        // it at 5. Without the exception, setting the version to 9 would end at 10.
        if (changed && !isVersion)
            s[Settings::configVersion] = std::to_string(Settings::count(s, Settings::configVersion) + 1);
        // Read after the possible step, so the message names the version that goes with the stored
        // value.
        version = Settings::count(s, Settings::configVersion);
    });
    out << key << " = " << (def->kind == Setting::Kind::Count ? stored : "\"" + stored + "\"")
        << (changed ? "" : " (unchanged)") << "; configuration version " << version << "\n";
    return 0;
}

// The totals line is printed even when there are no presses, since devices, fetches and uploads
// may exist without them.
int stats(Storage& st, std::ostream& out) {
    auto rows = st.presses();
    if (rows.empty()) {
        out << "no promotion presses yet\n";
    } else {
        out << std::left << std::setw(8) << "app" << std::setw(32) << "promoted app" << std::setw(8) << "kind"
            << "presses\n";
        // The left alignment stays on the stream, but a width applies to the next item only, hence
        // one setw per column.
        for (auto& r : rows)
            out << std::left << std::setw(8) << r.appId << std::setw(32) << r.package << std::setw(8)
                << kindName(r.kind) << r.presses << "\n";
    }
    Totals t = st.totals();
    out << "devices " << t.devices << ", progress fetches " << t.fetches << ", uploads " << t.uploads
        << ", presses " << t.presses << "\n";
    return 0;
}

int deviceShow(Storage& st, const std::string& id, std::ostream& out, std::ostream& err) {
    // One id can have several records, each with its own app. An empty id is refused below
    // whatever this lookup returns for it.
    auto rows = st.devices(id);
    if (id.empty() || rows.empty()) {
        err << "duolink-server: no device \"" << id << "\"\n";
        return 1;
    }
    for (auto& src : rows) {
        // A copy is taken because the loop below overwrites text fields with their escaped form,
        // which is meant for the terminal only.
        DeviceRecord d = src;
        for (std::string* f : {&d.phoneType, &d.ratio, &d.name, &d.emails}) *f = printable(*f);
        out << "device " << d.phoneId << " (app " << d.appId << ", " << d.phoneType << ")\n"
            << "  score         " << d.score << "\n"
            << "  gems          " << d.gems << "\n"
            << "  stars         " << d.stars << "\n"
            << "  level scores  " << d.scores << "\n"
            << "  activated     " << (d.activated ? "yes" : "no") << "\n"
            << "  fetches       " << d.fetches << ", uploads " << d.uploads << "\n"
            << "  screen        " << d.ratio << "\n"
            << "  name          " << d.name << "\n"
            << "  e-mail        " << d.emails << "\n"
            << "  first seen    " << when(d.created) << ", last " << when(d.updated) << "\n";
    }
    return 0;
}

int leaderboardShow(Storage& st, const std::string& board, std::ostream& out) {
    // Rows of a daily board hold their result negated: a key of -95 is printed as 95, while a key
    // of 1200 on another board is printed as it is.
    bool lower = board.starts_with(Leaderboards::dailyPrefix);
    auto rows = st.boardRows(board, 0);
    // A board without rows is a normal answer with status 0, unlike leaderboardRemove, where
    // finding nothing to remove gives 1.
    if (rows.empty()) {
        out << "no rows on " << printable(board) << "\n";
        return 0;
    }
    for (auto& r : rows)
        out << std::left << std::setw(8) << r.rank << std::setw(40) << r.phoneId << std::setw(12)
            << (lower ? -r.key : r.key) << printable(r.name) << "  " << when(r.submitted) << "\n";
    return 0;
}

// The storage's count of removed rows decides the outcome: zero is reported as an error with
// status 1, so a script notices a wrong id or board name.
int leaderboardRemove(Storage& st, const std::string& phoneId, const std::string& board, std::ostream& out,
                      std::ostream& err) {
    std::int64_t n = st.removeFromBoard(phoneId, board);
    if (n == 0) {
        err << "duolink-server: device \"" << printable(phoneId) << "\" has no row on " << printable(board) << "\n";
        return 1;
    }
    out << "removed " << n << " row" << (n == 1 ? "" : "s") << " of " << printable(phoneId) << " from "
        << printable(board) << "\n";
    return 0;
}

int deviceDelete(Storage& st, const std::string& id, std::ostream& out, std::ostream& err) {
    // An empty id does not reach deleteDevice; it counts as zero records and takes the error path.
    std::int64_t n = id.empty() ? 0 : st.deleteDevice(id);
    if (n == 0) {
        err << "duolink-server: no device \"" << id << "\"\n";
        return 1;
    }
    out << "deleted " << n << " record" << (n == 1 ? "" : "s") << " of device " << id << "\n";
    return 0;
}

int backup(Storage& st, const std::string& file, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // Refusing an existing file keeps an earlier backup from being overwritten. If the check
    // itself fails, exists returns false without throwing and the storage's own attempt decides.
    if (fs::exists(file, ec)) {
        err << "duolink-server: " << file << " exists; a backup goes to a new file\n";
        return 1;
    }
    // A StorageError thrown here skips the success message and is reported by runCommandLine with
    // status 1.
    st.backup(file);
    out << "backed up to " << file << "\n";
    return 0;
}

// Parses a whole number within min and max, both included, or gives nothing. With a range of 1 to
// 256, "256" is accepted and "257" is not.
std::optional<int> intArg(const std::string& text, int min, int max) {
    bool negative = !text.empty() && text[0] == '-';
    // The sign is taken off first and put back after, so parseCount sees only the rest. Its cap of
    // 1,000,000 limits this helper: a larger max would have no effect.
    auto v = parseCount(negative ? text.substr(1) : text, 1'000'000);
    if (!v) return std::nullopt;
    std::int64_t n = negative ? -*v : *v;
    if (n < min || n > max) return std::nullopt;
    return static_cast<int>(n);
}

std::optional<std::vector<std::int64_t>> appList(const std::string& text) {
    std::vector<std::int64_t> apps;
    size_t start = 0;
    // Runs once more when start equals the size, so empty text or a trailing comma hands an empty
    // piece to parseCount. After the last piece start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        auto v = parseCount(text.substr(start, end - start));
        // One bad entry refuses the whole list: "75,0" gives nothing rather than just 75.
        if (!v || *v < 1) return std::nullopt;
        apps.push_back(*v);
        start = end + 1;
    }
    return apps;
}

// Options are parsed completely before anything is opened, so a mistake returns 2 without touching
// the storage. After that the function returns only on a start failure or once a stop signal has
// been handled.
int serve(const Global& g, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string address = "127.0.0.1";
    int offset = 0;
    bool freePorts = false;
    std::optional<int> contentPort;
    ServerOptions options;
    int metricsPort = -1;
    // Later words overwrite earlier ones. That is how the command line beats the configuration
    // file, whose options runCommandLine puts in front.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--no-access-log") {
            options.accessLog = false;
            continue;
        }
        if (a == "--free-ports") {
            freePorts = true;
            continue;
        }
        if (!isServeValue(a)) {
            err << "duolink-server: unknown serve option " << a << "\n" << kUsage;
            return 2;
        }
        if (i + 1 >= args.size()) {
            err << "duolink-server: " << a << " needs a value\n";
            return 2;
        }
        // Steps over the value, so the next round starts at an option again; a keeps referring to
        // the option's name.
        const std::string& v = args[++i];
        auto bad = [&] {
            err << "duolink-server: bad value for " << a << ": " << v << "\n";
            return 2;
        };
        if (a == "--address") {
            address = v;
        } else if (a == "--trusted-proxy") {
            options.limits.trustedProxy = v;
        } else if (a == "--apps") {
            auto apps = appList(v);
            if (!apps) return bad();
            // Replaces the list, so a repeated --apps does not add to the earlier one.
            options.statistics.apps = *apps;
        } else {
            // The offset's limits keep the base ports in range: -7538 brings 7538 down to 0, and
            // 57994 brings 7541 up to 65535. The last range serves both the metrics and the
            // content port.
            auto n = a == "--port-offset"              ? intArg(v, -7538, 65535 - 7541)
                     : a == "--threads"                ? intArg(v, 1, 256)
                     : a == "--presses-per-minute"     ? intArg(v, 0, 1'000'000)
                     : a == "--boards-per-minute"      ? intArg(v, 0, 1'000'000)
                     : a == "--connections-per-client" ? intArg(v, 1, 100'000)
                                                       : intArg(v, 0, 65535);
            if (!n) return bad();
            if (a == "--port-offset")
                offset = *n;
            else if (a == "--threads")
                options.workers = *n;
            else if (a == "--presses-per-minute")
                options.statistics.pressesPerMinute = *n;
            else if (a == "--boards-per-minute")
                options.statistics.boardsPerMinute = *n;
            else if (a == "--connections-per-client")
                options.limits.maxPerClient = static_cast<size_t>(*n);
            else if (a == "--metrics-port")
                metricsPort = *n;
            else
                contentPort = *n;
        }
    }
    auto storage = openStorage(g, err);
    if (!storage) return 1;
    Ports ports = Ports::withOffset(offset);
    // Port 0 asks the system to pick, which discards any offset. The explicit content port is
    // applied afterwards and so still holds with --free-ports.
    if (freePorts) ports.progress = ports.configuration = ports.statistics = ports.content = 0;
    if (contentPort) ports.content = *contentPort;
    ports.metrics = metricsPort;

    // Signals are taken by this thread only, so the listeners never see them.
    sigset_t sigs;
    sigemptyset(&sigs);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGTERM);
    sigaddset(&sigs, SIGHUP);
    // Has to run before the server starts its threads, since new threads inherit the mask. A
    // signal that arrives during start-up stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &sigs, nullptr);

    std::mutex logMutex;
    // The lock keeps lines from different threads whole, and endl flushes, so a program reading
    // the output sees each line at once.
    auto log = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        out << logStamp() << "duolink-server: " << line << std::endl;
    };
    // Declared after the storage, the mutex and the log function, so it is destroyed before them
    // on every way out.
    SyncServer server(*storage, Content(g.dataDir / "content"), log, options);
    std::string error;
    if (!server.start(address, ports, error)) {
        err << "duolink-server: " << error << "\n";
        return 1;
    }
    // The ports actually in use, which differ from the requested ones when the system picked them.
    const Ports& b = server.bound();
    // An IPv6 address needs brackets to keep its colons apart from the port: ::1 is shown as
    // [::1]:7538.
    std::string host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    {
        // For PostgreSQL only the name is logged; the connection string, which can contain a
        // password, stays out of the output.
        log("storage " + (g.database.empty() ? "SQLite " + (g.dataDir / "server.db").string()
                                              : std::string("PostgreSQL")));
        log("progress on " + host + ":" + std::to_string(b.progress) + ", configuration on :" +
            std::to_string(b.configuration) + ", statistics on :" + std::to_string(b.statistics) + ", content (" +
            (g.dataDir / "content").string() + ") on http://" + host + ":" + std::to_string(b.content) + "/" +
            (b.metrics >= 0 ? ", metrics on :" + std::to_string(b.metrics) + "/metrics" : std::string()));
        // Comes after the line with the ports, so whoever waits for this word has already been
        // given them.
        log("ready");
    }
    int sig = 0;
    // Sleeps until one of the three blocked signals arrives. Each leads to the same orderly stop;
    // SIGHUP does not reload anything.
    sigwait(&sigs, &sig);
    log("stopping");
    // Requests already read are answered (and their uploads stored); idle
    // and trickling connections are cut at once.
    server.stop(std::chrono::milliseconds(5000));
    log("stopped");
    return 0;
}


// Reads a configuration file into option words: "name = value" lines,
// '#' starts a comment. False with a reason.
bool readConfigFile(const std::string& file, std::vector<std::string>& words, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::string line;
    int number = 0;
    // Also drops the carriage return that getline leaves on files with Windows line ends. Text
    // made only of blanks becomes empty.
    auto trim = [](std::string t) {
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.pop_back();
        size_t b = t.find_first_not_of(" \t");
        return b == std::string::npos ? std::string() : t.substr(b);
    };
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the number in a message matches what an editor
        // shows.
        ++number;
        // Cuts at the first '#' anywhere in the line, so a value cannot contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        // Only the first '=' separates. For "database = host=db dbname=x" the name is database and
        // the value is "host=db dbname=x".
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            error = file + ":" + std::to_string(number) + ": expected NAME = VALUE";
            return false;
        }
        std::string name = "--" + trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (isServeFlag(name)) {
            // A flag is passed on as a single word, and only for these exact spellings; any other
            // value leaves it off.
            if (value == "true" || value == "yes" || value == "1") words.push_back(name);
            continue;
        }
        // --config is not among the accepted names, so one configuration file cannot pull in
        // another.
        if (name != "--data-dir" && name != "--database" && !isServeValue(name)) {
            error = file + ":" + std::to_string(number) + ": unknown option " + name.substr(2);
            return false;
        }
        // Name and value go in as a pair even when the value is empty; runCommandLine skips
        // through the words on that assumption.
        words.push_back(name);
        words.push_back(value);
    }
    return true;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& givenArgs, std::ostream& out, std::ostream& err) {
    // A configuration file's options come first, so the command line wins.
    std::vector<std::string> argv;
    std::vector<std::string> fromFile;
    for (size_t i = 0; i < givenArgs.size(); ++i) {
        // Several files may be given, and their words are appended in order, so the later file
        // wins. A --config with nothing after it falls through and is refused below as an unknown
        // option.
        if (givenArgs[i] == "--config" && i + 1 < givenArgs.size()) {
            std::string why;
            if (!readConfigFile(givenArgs[i + 1], fromFile, why)) {
                err << "duolink-server: " << why << "\n";
                return 2;
            }
            ++i;
            continue;
        }
        // From the first word without "--" on, everything is copied unread. The value of
        // --data-dir is such a word, so --config has to stand before it, as in the usage line.
        if (!givenArgs[i].starts_with("--")) {
            argv.insert(argv.end(), givenArgs.begin() + static_cast<long>(i), givenArgs.end());
            break;
        }
        argv.push_back(givenArgs[i]);
    }
    // Global options of the file go before the command, serve options
    // after it.
    std::vector<std::string> fileGlobal, fileServe;
    for (size_t i = 0; i < fromFile.size(); ++i) {
        bool global = fromFile[i] == "--data-dir" || fromFile[i] == "--database";
        auto& to = global ? fileGlobal : fileServe;
        to.push_back(fromFile[i]);
        // Moves name and value together into the same list; a flag has no value to move.
        if (!isServeFlag(fromFile[i])) to.push_back(fromFile[++i]);
    }
    argv.insert(argv.begin(), fileGlobal.begin(), fileGlobal.end());

    Global g;
    g.dataDir = defaultDataDir();
    // The environment only replaces the built-in default. The loop below then applies the file's
    // words and after them the command line's, so the order of strength is command line, file,
    // environment.
    if (const char* db = std::getenv("DUOLINK_SERVER_DATABASE")) g.database = db;
    size_t i = 0;
    for (; i < argv.size() && argv[i].starts_with("--"); ++i) {
        const std::string& a = argv[i];
        if (a == "--help") {
            out << kUsage;
            return 0;
        }
        if (a == "--version") {
            out << "duolink-server " << DUOLINK_SERVER_VERSION << "\n";
            return 0;
        }
        if ((a == "--data-dir" || a == "--database") && i + 1 < argv.size()) {
            if (a == "--database") g.database = argv[i + 1];
            if (a == "--data-dir") g.dataDir = argv[i + 1];
            ++i;
            continue;
        }
        // A serve option without a command starts the default command. Global options must come
        // before it, because serve refuses --data-dir and --database.
        if (isServeValue(a) || isServeFlag(a)) break;
        err << "duolink-server: unknown option " << a << "\n" << kUsage;
        return 2;
    }
    std::vector<std::string> args(argv.begin() + static_cast<long>(i), argv.end());
    // Takes its own copy so the file's serve options can go in front. Other commands do not use
    // those options, so one file can suit them all.
    auto serveWith = [&](std::vector<std::string> options) {
        options.insert(options.begin(), fileServe.begin(), fileServe.end());
        std::error_code ec;
        fs::create_directories(g.dataDir, ec);
        return serve(g, options, out, err);
    };
    // No command word at all means serve, with whatever serve options were given.
    if (args.empty() || args[0].starts_with("--")) return serveWith(args);
    const std::string cmd = args[0];
    auto usage = [&] {
        err << kUsage;
        return 2;
    };
    if (cmd == "help") {
        out << kUsage;
        return 0;
    }
    if (cmd == "serve") return serveWith({args.begin() + 1, args.end()});
    // Checks the number of words as well as the names, which is what makes the args indexes
    // further down valid. A new command needs an entry here and a branch below, or it would run on
    // into the icon code.
    bool known = (cmd == "config" && args.size() >= 2 &&
                  ((args[1] == "show" && args.size() == 2) || (args[1] == "set" && args.size() == 4))) ||
                 (cmd == "stats" && args.size() == 1) ||
                 (cmd == "device" && args.size() == 3 && (args[1] == "show" || args[1] == "delete")) ||
                 (cmd == "backup" && args.size() == 2) ||
                 (cmd == "levels" && args.size() == 3 && args[1] == "publish") ||
                 (cmd == "icon" && (args.size() == 3 || args.size() == 4) && args[1] == "publish") ||
                 (cmd == "leaderboard" && args.size() == 3 && args[1] == "show") ||
                 (cmd == "leaderboard" && args.size() == 4 && args[1] == "remove");
    if (!known) return usage();

    std::error_code ec;
    // Reached only with a valid command, so a mistyped one does not create a data folder.
    fs::create_directories(g.dataDir, ec);
    auto storage = openStorage(g, err);
    if (!storage) return 1;
    try {
        if (cmd == "config" && args[1] == "show") return configShow(*storage, out);
        // The table above admits only show and set, so what remains here is set with its key and
        // value. The stats, device and leaderboard branches lean on it in the same way.
        if (cmd == "config") return configSet(*storage, args[2], args[3], out, err);
        if (cmd == "stats") return stats(*storage, out);
        if (cmd == "device" && args[1] == "delete") return deviceDelete(*storage, args[2], out, err);
        if (cmd == "device") return deviceShow(*storage, args[2], out, err);
        if (cmd == "backup") return backup(*storage, args[1], out, err);
        if (cmd == "leaderboard" && args[1] == "show") return leaderboardShow(*storage, args[2], out);
        if (cmd == "leaderboard") return leaderboardRemove(*storage, args[2], args[3], out, err);
        Content content(g.dataDir / "content");
        std::string why;
        if (cmd == "levels") {
            // Needs the storage as well as the file, because publishing also raises the announced
            // version, which is returned for the message.
            auto version = content.publishLevels(*storage, args[2], why);
            if (!version) {
                err << "duolink-server: " << why << "\n";
                return 1;
            }
            out << "published " << Content::levelsPath << "; level-file version " << *version << "\n";
            return 0;
        }
        // Without a name, the file's own is used minus folder and extension: art/gift.png becomes
        // gift.
        std::string name = args.size() == 4 ? args[3] : fs::path(args[2]).stem().string();
        if (!content.publishIcon(args[2], name, why)) {
            err << "duolink-server: " << why << "\n";
            return 1;
        }
        // Publishing changes no setting, so the message spells out the commands that make the game
        // show the icon.
        out << "published " << Content::iconFolder << name << ".png; `config set FlowTuiIcon " << name
            << "` shows it on the banner, `config set TuiIcon " << name << "` on the recommendation\n";
        return 0;
    } catch (const StorageError& e) {
        // Gathers the storage failures of the commands above in one place, so their functions need
        // no handling of their own.
        err << "duolink-server: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace dlserver
