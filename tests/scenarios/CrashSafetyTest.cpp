#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "core/utils/CoordinateSystem.h"
#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "support/BoardScenario.h"
#include "support/GameProcess.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

// The game killed with SIGKILL at random moments while it plays rounds that
// win and save: after every kill the store opens, holds every value the
// game had acknowledged (or a later one), and no output file is half
// written.
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kShotWidth = 320, kShotHeight = 200;

double envNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

// What a round leaves on disk besides the store: a state snapshot and a
// picture, written the way `state` and `screenshot` write theirs. The
// padding makes each write long enough for kills to land inside it.
void writeOutputs(const std::string& dir, int round, int pairs) {
    nlohmann::json j = {{"round", round}, {"pairs", pairs}, {"padding", std::string(256 * 1024, '.')}};
    j["end"] = true;
    engine::Files::writeText(dir + "/state.json", j.dump());
    engine::Image img(kShotWidth, kShotHeight);
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<std::uint8_t>(i * 7 + round);
    std::vector<std::uint8_t> png;
    if (engine::encodePng(img, png)) engine::Files::writeBytes(dir + "/shot.png", png);
}

// The child: plays rounds until killed, one line "A <prefs as JSON>" on
// `ackFd` after each round whose values are all written.
[[noreturn]] void playUntilKilled(const std::string& dir, int ackFd, unsigned seed) {
    testsupport::resetProcessState(seed);
    Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
    engine::Log::setLevel(engine::LogLevel::Off);
    engine::Paths::setDataDir(dir);
    testsupport::BoardScenario s;
    s.boot();
    const int levels = duolink::LevelConfig::total_level;
    for (int round = 0;; ++round) {
        bool endless = round % 4 == 3;
        int unlocked = duolink::LevelConfig::unlock_level;
        int level = endless ? 1 + static_cast<int>(seed + round) % 40
                            : (unlocked <= levels ? unlocked : 1 + static_cast<int>(seed + round) % levels);
        s.start(endless ? duolink::Data::ENDLESS : duolink::Data::NORMAL, level);
        int pairs = 0;
        while (!s.tiles().empty() && s.clearOnePair())
            if (++pairs % 12 == 0) writeOutputs(dir, round, pairs);
        s.endRound();
        writeOutputs(dir, round, pairs);
        engine::Prefs& prefs = engine::Prefs::instance();
        if (prefs.pendingWrites() != 0) continue;
        nlohmann::json acked = nlohmann::json::object();
        for (auto& [key, value] : prefs.all())
            std::visit([&](const auto& v) { acked[key] = v; }, value);
        std::string line = "A " + acked.dump() + "\n";
        if (::write(ackFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
    }
}

std::vector<long long> entries(const std::string& table) {
    std::vector<long long> out;
    size_t from = 0;
    while (true) {
        size_t bar = table.find('|', from);
        out.push_back(std::atoll(table.substr(from, bar - from).c_str()));
        if (bar == std::string::npos) return out;
        from = bar + 1;
    }
}

// Every acknowledged value is in the store, or one that only a later
// round can have written: progress, best scores and times only go up.
void expectKept(const engine::Prefs& store, const nlohmann::json& acked, int kill) {
    for (auto& [key, value] : acked.items()) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", key " + key);
        ASSERT_TRUE(store.has(key));
        if (value.is_number_integer()) {
            EXPECT_GE(store.getInt(key), value.get<int>());
            continue;
        }
        std::string was = value.get<std::string>(), now = store.getString(key);
        if (was.find('|') == std::string::npos) {
            EXPECT_EQ(now, was);
            continue;
        }
        auto a = entries(was), b = entries(now);
        ASSERT_GE(b.size(), a.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_GE(b[i], a[i]) << "entry " << i;
    }
}

void expectCompleteOutputs(const std::string& dir, int kill, int& temporary) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    if (fs::exists(dir + "/state.json")) {
        auto j = nlohmann::json::parse(testsupport::slurp(dir + "/state.json"), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "half-written state";
        EXPECT_TRUE(j.value("end", false));
    }
    if (fs::exists(dir + "/shot.png")) {
        auto bytes = engine::Files::readBytes(dir + "/shot.png");
        ASSERT_TRUE(bytes);
        engine::Image img = engine::decodePng(*bytes);
        EXPECT_EQ(img.width, kShotWidth) << "half-written picture";
        EXPECT_EQ(img.height, kShotHeight);
    }
    int aside = 0;
    temporary = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        temporary += name.find(".part-") != std::string::npos;
        aside += name.find(".corrupt-") != std::string::npos;
    }
    // At most the one a kill interrupted per output; older ones are gone.
    EXPECT_LE(temporary, 2);
    EXPECT_EQ(aside, 0) << "the store was taken for corrupt";
}

TEST(CrashSafety, KilledAtRandomMomentsTheStoreKeepsEveryAcknowledgedValue) {
    // Enough kills at enough moments, however long they take here: a kill's
    // moment is drawn from this machine's own round time, so a slow machine
    // takes longer, not fewer kills.
    const int minKills = std::max(2, static_cast<int>(envNumber("DUOLINK_KILLS", 20)));
    const int minAcks = 5;
    const int giveUpAfter = 10 * minKills;
    TempDir dir;
    std::mt19937 rng(static_cast<unsigned>(envNumber("DUOLINK_KILL_SEED", 17)));
    nlohmann::json acked = nlohmann::json::object();
    int kills = 0, acks = 0, midWrite = 0;
    double roundMs = 0, firstAckMs = 0;

    while ((kills < minKills || acks < minAcks) && kills < giveUpAfter) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            playUntilKilled(dir.path(), fds[1], static_cast<unsigned>(kills + 1));
        }
        ::close(fds[1]);
        // The first run calibrates: it plays two rounds, however long they
        // take, then is killed. Later runs are killed anywhere from start-up
        // to past two rounds.
        const bool calibrating = kills == 0;
        const double killAt = calibrating ? std::numeric_limits<double>::infinity()
                                          : std::uniform_real_distribution<double>(
                                                0, firstAckMs + 2.5 * roundMs)(rng);
        const auto started = Clock::now();
        std::string received;
        std::vector<double> ackTimes;
        auto elapsedMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - started).count(); };
        auto take = [&](const char* data, ssize_t n) {
            for (ssize_t i = 0; i < n; ++i)
                if (data[i] == '\n') ackTimes.push_back(elapsedMs());
            received.append(data, static_cast<size_t>(n));
        };
        char buf[65536];
        while (elapsedMs() < killAt && !(calibrating && ackTimes.size() >= 2)) {
            pollfd p{fds[0], POLLIN, 0};
            int wait = static_cast<int>(std::max(1.0, std::min(50.0, killAt - elapsedMs())));
            if (::poll(&p, 1, wait) <= 0) continue;
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;  // the child died on its own: caught below
            take(buf, n);
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended on its own";
        ++kills;
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) take(buf, n);
        ::close(fds[0]);
        if (calibrating) {
            ASSERT_GE(ackTimes.size(), 2u) << "the game died before two rounds";
            roundMs = ackTimes[1] - ackTimes[0];
            firstAckMs = ackTimes[0];
        }
        // Every complete line is an acknowledgement; a cut last line never
        // ended, so it acknowledged nothing.
        for (size_t from = 0, nl; (nl = received.find('\n', from)) != std::string::npos; from = nl + 1) {
            auto j = nlohmann::json::parse(received.substr(from + 2, nl - from - 2), nullptr, false);
            ASSERT_TRUE(received.compare(from, 2, "A ") == 0 && j.is_object()) << "kill " << kills;
            acked = j;
            ++acks;
        }

        engine::Prefs store;
        ASSERT_TRUE(store.open(dir.path())) << "kill " << kills;
        ASSERT_TRUE(store.persistent());
        expectKept(store, acked, kills);
        store.close();
        int temporary = 0;
        expectCompleteOutputs(dir.path(), kills, temporary);
        midWrite += temporary > 0;
        if (::testing::Test::HasFatalFailure()) return;
    }
    std::printf("crash safety: %d kills survived (%d inside an output write), %d rounds acknowledged, "
                "a round takes %.0f ms\n",
                kills, midWrite, acks, roundMs);
    ::testing::Test::RecordProperty("kills", kills);
    EXPECT_GE(acks, minAcks) << "in " << kills << " runs the game acknowledged too few rounds to test anything";
}

}  // namespace
