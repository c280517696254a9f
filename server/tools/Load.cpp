/*
 * Puts a repeatable load on a server and checks that the database holds exactly what was answered.
 * ServerProcess starts the server binary and finds out when it is ready, run() sends the plan from
 * several threads and keeps count, and verify() compares those counts with the storage. What a
 * request holds follows from its device number and its position alone, so the expected rows can be
 * worked out while sending. The totals match only if the database began empty and had no other
 * traffic.
 */
#include "Load.h"

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "Forms.h"

namespace loadcheck {
namespace {

using Clock = std::chrono::steady_clock;

std::string form(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (auto& [k, v] : fields) {
        if (!out.empty()) out += '&';
        out += dlserver::urlEncode(k) + "=" + dlserver::urlEncode(v);
    }
    return out;
}

// Makes 60 columns with the value in the first ones and zero in the rest: table(2, 105) starts
// "105|105|0".
std::string table(int reach, std::int64_t value) {
    std::string s;
    for (int i = 0; i < 60; ++i) {
        if (i) s += '|';
        s += std::to_string(i < reach ? value : 0);
    }
    return s;
}

// A file that does not exist reads as empty text, so the start-up loop can poll a log that the
// child has not created yet.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// Needs at least one target, since requests pick theirs by remainder.
Result run(const std::vector<Target>& targets, const Plan& plan) {
    Result out;
    // One slot per device, sized before the threads start. Only the thread that owns a device
    // writes its slot, so no lock is needed.
    out.bestScore.assign(static_cast<size_t>(plan.devices), 0);
    out.bestBoard.assign(static_cast<size_t>(plan.devices), 0);
    std::atomic<long> fetches{0}, uploads{0}, presses{0}, boards{0}, failures{0}, firstGrants{0}, lateGrants{0};
    std::vector<std::vector<double>> latencies(static_cast<size_t>(plan.clients));
    auto t0 = Clock::now();
    std::vector<std::thread> pool;
    for (int c = 0; c < plan.clients; ++c)
        pool.emplace_back([&, c] {
            // Each thread fills its own list, and the lists are merged after the threads have
            // ended.
            auto& lat = latencies[static_cast<size_t>(c)];
            std::vector<std::unique_ptr<httplib::Client>> progress, statistics;
            for (auto& t : targets) {
                progress.push_back(std::make_unique<httplib::Client>(t.host, t.progress));
                statistics.push_back(std::make_unique<httplib::Client>(t.host, t.statistics));
            }
            for (auto* list : {&progress, &statistics})
                for (auto& cli : *list) {
                    cli->set_keep_alive(true);
                    // As the game's HTTP library does: without it a kept-alive
                    // request waits on the server's delayed acknowledgement.
                    cli->set_tcp_nodelay(true);
                    cli->set_read_timeout(30, 0);
                }
            // Devices are dealt out in strides: with four clients, client 1 takes 1, 5, 9 and so
            // on. One device's requests therefore run strictly one after another, which the grant
            // checks rely on.
            for (int d = c; d < plan.devices; d += plan.clients) {
                // The remainder goes to the first devices: 10 requests over 4 devices make 3, 3, 2
                // and 2.
                int share = plan.requests / plan.devices + (d < plan.requests % plan.devices ? 1 : 0);
                std::string id = "load-device-" + std::to_string(d);
                bool uploaded = false;
                for (int k = 0; k < share; ++k) {
                    // A device moves to the next target with each request, so several servers on
                    // one database take turns at the same row.
                    size_t to = static_cast<size_t>(d + k) % targets.size();
                    httplib::Client* cli;
                    std::string body;
                    // The first request is a fetch, where the first grant is expected. After that,
                    // multiplying by 7 runs through all ten kinds in any ten steps: for device 0,
                    // k = 1 gives 7, an upload, and k = 7 gives 9, a press.
                    int kind = k == 0 ? 0 : (k * 7 + d) % 10;
                    // Grows with k: device 3 sends 203 at k = 2.
                    std::int64_t score = 100 * k + d;
                    if (kind < 2) {
                        cli = progress[to].get();
                        body = form({{"synctype", "updatedata"}, {"appId", "75"}, {"phoneType", "android"},
                                     {"phoneId", id}, {"Ratio", "1200x720"}, {"PName", ""}, {"Emails", ""}});
                    } else if (kind == 8 && plan.boards) {
                        // The endless value lies between 1 and 500 and wraps around, so a later
                        // one can be lower. The same expression is repeated where the answer is
                        // counted, and the two must stay alike.
                        cli = progress[to].get();
                        body = form({{"synctype", "leaderboard"}, {"appId", "75"}, {"phoneType", "android"},
                                     {"phoneId", id}, {"PName", std::string("Load ").append(std::to_string(d))},
                                     {"endless", std::to_string(1 + (k * 13 + d) % 500)}, {"boards", "endless"},
                                     {"top", "10"}});
                    } else if (kind < 9) {
                        // Also takes kind 8 when boards are switched off. The reach runs from 1 to
                        // 60 and then starts over, so later lists can be shorter than stored ones.
                        cli = progress[to].get();
                        body = form({{"synctype", "updatedata"}, {"appId", "75"}, {"phoneType", "android"},
                                     {"phoneId", id}, {"gems", std::to_string(k)}, {"score", std::to_string(score)},
                                     {"lStarString", table(1 + k % 60, 1)},
                                     {"lScoreString", table(1 + k % 60, score)}, {"Ratio", "1200x720"},
                                     {"PName", ""}, {"Emails", ""}});
                    } else {
                        cli = statistics[to].get();
                        body = form({{"appId", "75"}, {"phoneType", "android"}, {"phoneId", id},
                                     {"packinfo", "com.maker.other"}, {"adType", "2"}, {"isvalid", "2"}});
                    }
                    auto start = Clock::now();
                    auto r = cli->Post("/", body, "application/x-www-form-urlencoded");
                    // Recorded before the answer is looked at, so failed requests are in the
                    // latencies too.
                    lat.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    if (!r || r->status != 200) {
                        // Only the first five failures are printed, though all are counted.
                        if (++failures <= 5)
                            std::fprintf(stderr, "request failed: %s\n",
                                         r ? ("status " + std::to_string(r->status) + " " + r->body).c_str()
                                           : httplib::to_string(r.error()).c_str());
                        // A failed request adds to no other count and no expected best.
                        continue;
                    }
                    if (kind < 2) {
                        ++fetches;
                        bool grant = r->body.find("\"Gems\"") != std::string::npos;
                        // Grants on the first request and grants after an answered upload are
                        // counted apart, because verify() wants one of the first sort per device
                        // and none of the second.
                        if (grant && k == 0) ++firstGrants;
                        if (grant && uploaded) ++lateGrants;
                    } else if (kind == 8 && plan.boards) {
                        ++boards;
                        auto& best = out.bestBoard[static_cast<size_t>(d)];
                        best = std::max<std::int64_t>(best, 1 + (k * 13 + d) % 500);
                    } else if (kind < 9) {
                        ++uploads;
                        uploaded = true;
                        auto& best = out.bestScore[static_cast<size_t>(d)];
                        best = std::max(best, score);
                    } else {
                        ++presses;
                    }
                }
            }
        });
    // Joining comes before any reading: the lists and best values are plain memory written by the
    // threads.
    for (auto& t : pool) t.join();
    out.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    for (auto& l : latencies) out.latencies.insert(out.latencies.end(), l.begin(), l.end());
    // Sorted, so that a percentile can be read by position.
    std::sort(out.latencies.begin(), out.latencies.end());
    out.fetches = fetches;
    out.uploads = uploads;
    out.presses = presses;
    out.boards = boards;
    out.failures = failures;
    out.firstGrants = firstGrants;
    out.lateGrants = lateGrants;
    return out;
}

bool verify(dlserver::Storage& store, const Plan& plan, const Result& r, std::string& report) {
    dlserver::Totals t = store.totals();
    long wrongScores = 0;
    for (int d = 0; d < plan.devices; ++d) {
        auto rows = store.devices("load-device-" + std::to_string(d));
        // The row count is tested first, so a missing device is counted as wrong instead of being
        // indexed.
        if (rows.size() != 1 || rows[0].score != r.bestScore[static_cast<size_t>(d)]) ++wrongScores;
    }
    // Each device that entered the endless board holds one row there, at
    // the best it entered.
    std::map<std::string, std::int64_t> onBoard;
    for (const auto& row : store.boardRows("endless", 0)) onBoard[row.phoneId] = row.key;
    long wrongBoards = 0, entered = 0;
    for (int d = 0; d < plan.devices; ++d) {
        std::int64_t best = r.bestBoard.empty() ? 0 : r.bestBoard[static_cast<size_t>(d)];
        auto it = onBoard.find("load-device-" + std::to_string(d));
        entered += best > 0;
        // Works both ways: a device that entered must be there with its best, and one that did not
        // must be absent. Entries start at 1, so a best of 0 means it never entered.
        if (best > 0 ? (it == onBoard.end() || it->second != best) : it != onBoard.end()) ++wrongBoards;
    }
    // Each device must have had its first grant, so a plan with fewer requests than devices cannot
    // pass. The last comparison catches board rows of ids outside the plan.
    bool exact = t.devices == plan.devices && t.fetches == r.fetches && t.uploads == r.uploads &&
                 t.presses == r.presses && r.failures == 0 && wrongScores == 0 && r.firstGrants == plan.devices &&
                 r.lateGrants == 0 && wrongBoards == 0 && static_cast<long>(onBoard.size()) == entered;
    std::ostringstream s;
    s << "answered: " << r.fetches << " fetches, " << r.uploads << " uploads, " << r.presses << " presses, "
      << r.boards << " leaderboard requests, " << r.failures << " failed; grants " << r.firstGrants << " first, " << r.lateGrants << " after an upload\n"
      << "stored:   " << t.devices << " devices, " << t.fetches << " fetches, " << t.uploads << " uploads, "
      << t.presses << " presses, " << onBoard.size() << " leaderboard rows; " << wrongScores
      << " devices with a wrong best, " << wrongBoards << " with a wrong board\n"
      << (exact ? "every request stored once" : "MISMATCH between requests and stored rows") << "\n";
    report = s.str();
    return exact;
}

ServerProcess::ServerProcess(const std::string& binary, const std::vector<std::string>& globalArgs,
                             const std::vector<std::string>& serveArgs, const std::string& logFile) {
    std::random_device rd;
    std::mt19937 rng(rd());
    std::uniform_int_distribution<int> offsets(1000, 50000);
    for (int attempt = 0; attempt < 10 && pid_ < 0; ++attempt) {
        // Rounded down to a multiple of four, so 1003 becomes 1000. The two ports used here are 2
        // apart, so the progress port of one offset can never be the statistics port of another.
        int offset = offsets(rng) / 4 * 4;
        std::vector<std::string> args = {binary};
        args.insert(args.end(), globalArgs.begin(), globalArgs.end());
        args.insert(args.end(), {"serve", "--port-offset", std::to_string(offset)});
        args.insert(args.end(), serveArgs.begin(), serveArgs.end());
        pid_t pid = ::fork();
        if (pid == 0) {
            // A file, not a pipe: a pipe nobody reads would stall the log.
            int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
                ::close(fd);
            }
            // execv() wants a list of pointers that ends in null. The pointers refer to the
            // strings in args, which live until the program is replaced.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            // Reached only if execv() failed. _exit() leaves without running the exit handlers or
            // flushing the buffers copied from the parent.
            _exit(127);
        }
        if (pid < 0) {
            error_ = "cannot fork";
            return;
        }
        auto deadline = Clock::now() + std::chrono::seconds(30);
        // Remembers that waitpid() has already collected the child. Its number may then belong to
        // another process, so it must not be killed below.
        bool exited = false;
        while (Clock::now() < deadline) {
            if (readFile(logFile).find("duolink-server: ready") != std::string::npos) {
                pid_ = pid;
                break;
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pid_ > 0) {
            target_.progress = 7538 + offset;
            target_.statistics = 7540 + offset;
            return;
        }
        error_ = readFile(logFile);
        // Still running after 30 seconds without the ready line: it is killed and collected, and
        // no other offset is tried.
        if (!exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        // Exited: most likely a port in use; another offset is tried.
    }
}

// Does nothing after an explicit stop(), which clears the process number.
ServerProcess::~ServerProcess() { stop(); }

double ServerProcess::cpuSeconds() const {
    if (pid_ <= 0) return 0;
    std::string stat = readFile("/proc/" + std::to_string(pid_) + "/stat");
    // Fields after the command name (which may hold spaces) in parentheses.
    auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    // Skips the parenthesis and the space after it, so reading begins at field 3. That is why the
    // loop counts from 3 to reach 14 and 15, the user and system time.
    std::istringstream in(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && in >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    // The times are in clock ticks: 250 ticks at 100 per second make 2.5 seconds.
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Asks the server to end and blocks until it has. The result is the raw wait status, not an exit
// code, or -1 if nothing was running.
int ServerProcess::stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Cleared so that a second call cannot signal another process that was given the same number.
    pid_ = -1;
    return status;
}

}  // namespace loadcheck
