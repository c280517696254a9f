#include "Admin.h"

#include <signal.h>

#include <cstdlib>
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

const char* kUsage = R"(usage: duolink-server [--data-dir DIR] [--database CONN] [COMMAND]

  serve [--address A] [--port-offset N] [--content-port P] [--threads N]
                            serve the game (the default command): progress on
                            7538, configuration on 7539, statistics on 7540
                            and the level file and icons on 7541, each moved
                            by the offset; address 127.0.0.1 unless given
  config show               every setting the configuration reply carries
  config set KEY VALUE      change one (raises the configuration version)
  stats                     promotion presses per app and kind, and totals
  device show PHONEID       the progress stored for a device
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
)";

struct Global {
    fs::path dataDir;
    std::string database;
};

fs::path defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "duolink-server";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/duolink-server";
    return fs::path("duolink-server-data");
}

std::unique_ptr<Storage> openStorage(const Global& g, std::ostream& err) {
    try {
        if (!g.database.empty()) return openPostgres(g.database);
        return openSqlite((g.dataDir / "server.db").string());
    } catch (const StorageError& e) {
        err << "duolink-server: " << e.what() << "\n";
        return nullptr;
    }
}

std::string kindName(std::int64_t kind) {
    if (kind == 2) return "banner";
    if (kind == 1) return "pop-up";
    return std::to_string(kind);
}

// Text from clients or arguments with control characters shown as '?',
// so nothing stored can drive the operator's terminal.
std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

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
        bool isDefault = !s.count(def.key);
        out << std::left << std::setw(16) << def.key << " " << std::setw(24)
            << ((def.kind == Setting::Kind::Count ? v : "\"" + v + "\"") + (isDefault ? " (default)" : "")) << " "
            << def.meaning << "\n";
    }
    return 0;
}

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
    if (def->kind == Setting::Kind::Count) stored = std::to_string(*parseCount(value, INT64_MAX));
    std::int64_t version = 0;
    bool changed = false;
    st.changeSettings([&](std::map<std::string, std::string>& s) {
        changed = Settings::text(s, key) != stored;
        s[key] = stored;
        // A changed value reaches the game under a new version; the two
        // version numbers themselves are set as given.
        bool isVersion = key == Settings::configVersion || key == Settings::levelsVersion;
        if (changed && !isVersion)
            s[Settings::configVersion] = std::to_string(Settings::count(s, Settings::configVersion) + 1);
        version = Settings::count(s, Settings::configVersion);
    });
    out << key << " = " << (def->kind == Setting::Kind::Count ? stored : "\"" + stored + "\"")
        << (changed ? "" : " (unchanged)") << "; configuration version " << version << "\n";
    return 0;
}

int stats(Storage& st, std::ostream& out) {
    auto rows = st.presses();
    if (rows.empty()) {
        out << "no promotion presses yet\n";
    } else {
        out << std::left << std::setw(8) << "app" << std::setw(32) << "promoted app" << std::setw(8) << "kind"
            << "presses\n";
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
    auto rows = st.devices(id);
    if (id.empty() || rows.empty()) {
        err << "duolink-server: no device \"" << id << "\"\n";
        return 1;
    }
    for (auto& d : rows) {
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
    bool lower = board.starts_with(Leaderboards::dailyPrefix);
    auto rows = st.boardRows(board, 0);
    if (rows.empty()) {
        out << "no rows on " << board << "\n";
        return 0;
    }
    for (auto& r : rows)
        out << std::left << std::setw(8) << r.rank << std::setw(40) << r.phoneId << std::setw(12)
            << (lower ? -r.key : r.key) << printable(r.name) << "  " << when(r.submitted) << "\n";
    return 0;
}

std::optional<int> intArg(const std::string& text, int min, int max) {
    bool negative = !text.empty() && text[0] == '-';
    auto v = parseCount(negative ? text.substr(1) : text, 1'000'000);
    if (!v) return std::nullopt;
    std::int64_t n = negative ? -*v : *v;
    if (n < min || n > max) return std::nullopt;
    return static_cast<int>(n);
}

int serve(const Global& g, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string address = "127.0.0.1";
    int offset = 0, threads = 32;
    std::optional<int> contentPort;
    for (size_t i = 0; i < args.size(); ++i) {
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                err << "duolink-server: " << name << " needs a value\n";
                return nullptr;
            }
            return &args[++i];
        };
        const std::string& a = args[i];
        const std::string* v = nullptr;
        if (a == "--address") {
            if (!(v = value("--address"))) return 2;
            address = *v;
        } else if (a == "--port-offset" || a == "--content-port" || a == "--threads") {
            if (!(v = value(a.c_str()))) return 2;
            auto n = a == "--port-offset" ? intArg(*v, -7538, 65535 - 7541)
                     : a == "--threads"   ? intArg(*v, 1, 256)
                                          : intArg(*v, 0, 65535);
            if (!n) {
                err << "duolink-server: bad value for " << a << ": " << *v << "\n";
                return 2;
            }
            if (a == "--port-offset")
                offset = *n;
            else if (a == "--threads")
                threads = *n;
            else
                contentPort = *n;
        } else {
            err << "duolink-server: unknown serve option " << a << "\n" << kUsage;
            return 2;
        }
    }
    auto storage = openStorage(g, err);
    if (!storage) return 1;
    Ports ports = Ports::withOffset(offset);
    if (contentPort) ports.content = *contentPort;

    // Signals are taken by this thread only, so the listeners never see them.
    sigset_t sigs;
    sigemptyset(&sigs);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGTERM);
    sigaddset(&sigs, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &sigs, nullptr);

    std::mutex logMutex;
    SyncServer server(*storage, Content(g.dataDir / "content"), [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        out << "duolink-server: " << line << std::endl;
    });
    std::string error;
    if (!server.start(address, ports, error, threads)) {
        err << "duolink-server: " << error << "\n";
        return 1;
    }
    const Ports& b = server.bound();
    std::string host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        out << "duolink-server: storage " << (g.database.empty() ? "SQLite " + (g.dataDir / "server.db").string()
                                                                 : std::string("PostgreSQL"))
            << "\n"
            << "duolink-server: progress on " << host << ":" << b.progress << ", configuration on :"
            << b.configuration << ", statistics on :" << b.statistics << ", content (" << (g.dataDir / "content").string()
            << ") on http://" << host << ":" << b.content << "/\n"
            << "duolink-server: ready" << std::endl;
    }
    int sig = 0;
    sigwait(&sigs, &sig);
    server.stop();
    out << "duolink-server: stopped" << std::endl;
    return 0;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    Global g;
    g.dataDir = defaultDataDir();
    if (const char* db = std::getenv("DUOLINK_SERVER_DATABASE")) g.database = db;
    size_t i = 0;
    for (; i < argv.size() && argv[i].starts_with("--"); ++i) {
        const std::string& a = argv[i];
        if (a == "--help") {
            out << kUsage;
            return 0;
        }
        if ((a == "--data-dir" || a == "--database") && i + 1 < argv.size()) {
            if (a == "--database") g.database = argv[i + 1];
            if (a == "--data-dir") g.dataDir = argv[i + 1];
            ++i;
            continue;
        }
        if (a == "--address" || a == "--port-offset" || a == "--content-port" || a == "--threads") break;
        err << "duolink-server: unknown option " << a << "\n" << kUsage;
        return 2;
    }
    std::vector<std::string> args(argv.begin() + static_cast<long>(i), argv.end());
    if (args.empty() || args[0].starts_with("--")) {
        std::error_code ec;
        fs::create_directories(g.dataDir, ec);
        return serve(g, args, out, err);
    }
    const std::string cmd = args[0];
    auto usage = [&] {
        err << kUsage;
        return 2;
    };
    if (cmd == "help") {
        out << kUsage;
        return 0;
    }
    if (cmd == "serve") {
        std::error_code ec;
        fs::create_directories(g.dataDir, ec);
        return serve(g, {args.begin() + 1, args.end()}, out, err);
    }
    bool known = (cmd == "config" && args.size() >= 2 &&
                  ((args[1] == "show" && args.size() == 2) || (args[1] == "set" && args.size() == 4))) ||
                 (cmd == "stats" && args.size() == 1) ||
                 (cmd == "device" && args.size() == 3 && args[1] == "show") ||
                 (cmd == "levels" && args.size() == 3 && args[1] == "publish") ||
                 (cmd == "icon" && (args.size() == 3 || args.size() == 4) && args[1] == "publish") ||
                 (cmd == "leaderboard" && args.size() == 3 && args[1] == "show") ||
                 (cmd == "leaderboard" && args.size() == 4 && args[1] == "remove");
    if (!known) return usage();

    std::error_code ec;
    fs::create_directories(g.dataDir, ec);
    auto storage = openStorage(g, err);
    if (!storage) return 1;
    try {
        if (cmd == "config" && args[1] == "show") return configShow(*storage, out);
        if (cmd == "config") return configSet(*storage, args[2], args[3], out, err);
        if (cmd == "stats") return stats(*storage, out);
        if (cmd == "device") return deviceShow(*storage, args[2], out, err);
        if (cmd == "leaderboard" && args[1] == "show") return leaderboardShow(*storage, args[2], out);
        if (cmd == "leaderboard") {
            std::int64_t n = storage->removeFromBoard(args[2], args[3]);
            if (n == 0) {
                err << "duolink-server: device \"" << printable(args[2]) << "\" has no row on " << printable(args[3])
                    << "\n";
                return 1;
            }
            out << "removed " << n << " row" << (n == 1 ? "" : "s") << " of " << args[2] << " from " << args[3]
                << "\n";
            return 0;
        }
        Content content(g.dataDir / "content");
        std::string why;
        if (cmd == "levels") {
            auto version = content.publishLevels(*storage, args[2], why);
            if (!version) {
                err << "duolink-server: " << why << "\n";
                return 1;
            }
            out << "published " << Content::levelsPath << "; level-file version " << *version << "\n";
            return 0;
        }
        std::string name = args.size() == 4 ? args[3] : fs::path(args[2]).stem().string();
        if (!content.publishIcon(args[2], name, why)) {
            err << "duolink-server: " << why << "\n";
            return 1;
        }
        out << "published " << Content::iconFolder << name << ".png; `config set FlowTuiIcon " << name
            << "` shows it on the banner, `config set TuiIcon " << name << "` on the recommendation\n";
        return 0;
    } catch (const StorageError& e) {
        err << "duolink-server: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace dlserver
