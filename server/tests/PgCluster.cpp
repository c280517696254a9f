/*
 * Runs a private PostgreSQL server for tests by calling the installed initdb and pg_ctl as child
 * processes, under the postgres user when the process is root. Starting makes a temporary folder,
 * creates the cluster's data in it and brings the server up on a free loopback port; stopping
 * shuts the server down and deletes that folder. The server can belong to one object, which stops
 * it on destruction. It can also outlive its process: the start command writes port and folder to
 * a state file and lets go, and other processes attach from that file, the stop command to end it.
 */
#include "PgCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace servertest {
namespace fs = std::filesystem;
namespace {

// The newest installed server's program folder.
fs::path findBinaries() {
    std::vector<fs::path> found;
    std::error_code ec;
    // With `ec` a missing folder gives an empty range instead of an exception, so the result is
    // then an empty path, which start() turns into a skip.
    for (auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(e.path() / "bin" / "initdb", ec) && fs::exists(e.path() / "bin" / "pg_ctl", ec))
            found.push_back(e.path() / "bin");
    if (found.empty()) return {};
    // The version is the name of the folder above bin, compared as a number: as text "9.6" would
    // sort after "16", while atoi gives 9 and 16.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
    });
    return found.back();
}

// Port 0 makes the kernel choose an unused port, which getsockname reads back. The socket is
// closed before the server binds the port, so another process can take it in between; start()
// tries again for that reason. Returns 0 when no port was found.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Runs a program (as `user` when given), its output into `log`; the exit code.
int run(const std::vector<std::string>& args, const passwd* user, const fs::path& log) {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Opened before the change of user, so the child needs no rights of its own on the log: it
        // inherits the descriptor.
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, 0);
        if (user) {
            // The groups go first, because after setuid the process may no longer change them. If
            // a step fails the child ends with 126 rather than run the program as root.
            if (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0) _exit(126);
            ::setenv("HOME", user->pw_dir, 1);
        }
        // The pointers refer to the strings in `args`, which live until execv replaces the
        // process. execv does not search PATH, so the first argument must be a full path.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv failed. _exit leaves out the exit handlers and buffered output
        // that the child copied from the parent.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait; without the retry the child would be left unreaped and its
    // status lost.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit code and gives -1, as a failed fork does; callers
    // only tell 0 from the rest.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Null means "keep the current user". It also comes back for root without a postgres account, so
// start() checks for root again to tell the two apart.
const passwd* serverUser() {
    if (::geteuid() != 0) return nullptr;
    return ::getpwnam("postgres");
}

std::string tail(const fs::path& log) {
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    return s.size() > 1500 ? s.substr(s.size() - 1500) : s;
}

}  // namespace

std::unique_ptr<PgCluster> PgCluster::start(std::string& skip, std::string& error) {
    fs::path bin = findBinaries();
    if (bin.empty()) {
        skip = "PostgreSQL is not installed (Debian package postgresql; scripts/setup installs it)";
        return nullptr;
    }
    const passwd* user = serverUser();
    if (::geteuid() == 0 && !user) {
        skip = "running as root and there is no \"postgres\" user to run the PostgreSQL server as";
        return nullptr;
    }
    // mkdtemp writes the real name over the X's in this string. The folder is open to its creator
    // only, hence the chown below before the postgres user works in it.
    std::string pattern = (fs::temp_directory_path() / "duolink-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return nullptr;
    }
    // From here a failed return destroys this object, and its destructor removes the folder.
    std::unique_ptr<PgCluster> c(new PgCluster());
    c->dir_ = pattern;
    c->bin_ = bin;
    if (user && ::chown(pattern.c_str(), user->pw_uid, user->pw_gid) != 0) {
        error = "cannot hand the temporary folder to the postgres user";
        return nullptr;
    }
    // Our side's output goes to one file; the server writes its own log
    // (as its user) to another.
    fs::path log = c->dir_ / "setup.log";
    fs::path serverLog = c->dir_ / "postgres.log";
    // The -U name must match the user in conninfo(), as initdb creates just that login.
    if (run({(bin / "initdb").string(), "-D", (c->dir_ / "data").string(), "-U", "duolink", "-A", "trust", "-E",
             "UTF8", "--no-sync", "--no-instructions"},
            user, log) != 0) {
        error = "initdb failed:\n" + tail(log);
        return nullptr;
    }
    // A new port for each try, in case the last one was taken meanwhile. With -w pg_ctl returns
    // once the server accepts connections, or fails after 30 seconds, so a returned cluster is
    // ready for use.
    for (int attempt = 0; attempt < 3; ++attempt) {
        c->port_ = freePort();
        std::string opts = "-p " + std::to_string(c->port_) + " -k " + c->dir_.string() +
                           " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
                           " -c full_page_writes=off -c max_connections=100";
        if (run({(bin / "pg_ctl").string(), "-D", (c->dir_ / "data").string(), "-l", serverLog.string(), "-w", "-t", "30",
                 "-o", opts, "start"},
                user, log) == 0)
            return c;
    }
    error = "the PostgreSQL server did not start:\n" + tail(log) + tail(serverLog);
    return nullptr;
}

// The server is taken as running, without a check. An attached object leaves it alone on
// destruction, but an explicit stop() still ends it and deletes the folder.
std::unique_ptr<PgCluster> PgCluster::attach(int port, fs::path dir) {
    std::unique_ptr<PgCluster> c(new PgCluster());
    c->port_ = port;
    c->dir_ = std::move(dir);
    c->bin_ = findBinaries();
    c->owned_ = false;
    return c;
}

PgCluster::~PgCluster() {
    if (owned_) stop();
}

void PgCluster::stop() {
    if (stopped_ || dir_.empty()) return;
    stopped_ = true;
    // The pid file is there while a server runs, so pg_ctl is left out when initdb or the start
    // failed. An immediate stop skips the orderly shutdown, which costs nothing as the data is
    // deleted next.
    if (fs::exists(dir_ / "data" / "postmaster.pid"))
        run({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "immediate", "-w", "stop"},
            serverUser(), dir_ / "setup.log");
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

// The schema goes in unescaped, so it must hold no spaces, quotes or backslashes: "t1" adds
// options='-csearch_path=t1'.
std::string PgCluster::conninfo(const std::string& schema) const {
    std::string s = "host=127.0.0.1 port=" + std::to_string(port_) + " user=duolink dbname=postgres";
    if (!schema.empty()) s += " options='-csearch_path=" + schema + "'";
    return s;
}

PgCluster* sharedCluster(std::string& skip, std::string& error) {
    static std::unique_ptr<PgCluster> cluster;
    static std::string savedSkip, savedError;
    static bool tried = false;
    // One attempt per process: later callers get the same cluster, or the same saved reason,
    // without waiting for another failed start.
    if (!tried) {
        tried = true;
        if (const char* state = std::getenv("DUOLINK_TEST_PG_STATE"); state && *state) {
            std::ifstream in(state);
            std::string word;
            in >> word;
            if (word == "ready") {
                int port = 0;
                std::string dir;
                in >> port;
                // Takes the rest of the line, so a folder name with spaces stays whole.
                std::getline(in >> std::ws, dir);
                cluster = PgCluster::attach(port, dir);
            } else if (word == "skip") {
                std::getline(in >> std::ws, savedSkip);
            } else {
                savedError = std::string("the test run's PostgreSQL server did not start (see ") + state + ")";
            }
        } else {
            cluster = PgCluster::start(savedSkip, savedError);
        }
    }
    skip = savedSkip;
    error = savedError;
    return cluster.get();
}

int startClusterCommand(const std::string& stateFile) {
    std::string skip, error;
    auto c = PgCluster::start(skip, error);
    std::ofstream out(stateFile, std::ios::trunc);
    if (c) {
        out << "ready " << c->port() << " " << c->dir().string() << "\n";
        // Without this the destructor would stop the server as the command returns.
        c->release();
        return 0;
    }
    // A skip counts as success, so the run goes on and the tests find the reason in the state
    // file.
    if (!skip.empty()) {
        out << "skip " << skip << "\n";
        std::cout << "PostgreSQL tests skipped: " << skip << "\n";
        return 0;
    }
    out << "failed\n";
    std::cerr << error << "\n";
    return 1;
}

int stopClusterCommand(const std::string& stateFile) {
    std::ifstream in(stateFile);
    std::string word, dir;
    int port = 0;
    in >> word >> port;
    std::getline(in >> std::ws, dir);
    // Any other word, or an absent file, means there is no server to stop, which is not an error.
    if (word != "ready") return 0;
    auto c = PgCluster::attach(port, dir);
    c->stop();
    std::error_code ec;
    fs::remove(stateFile, ec);
    return 0;
}

}  // namespace servertest
