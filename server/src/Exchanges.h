#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Leaderboard.h"
#include "RateLimiter.h"
#include "Storage.h"

namespace dlserver {

struct Reply {
    int status = 200;
    std::string body;
    // Why a request was refused, for the log; empty on success.
    std::string refusal;
};

// The three sync exchanges, from the posted form body to the JSON reply.
// Every field is checked before anything is stored; a refused request
// changes nothing and gets {"state":"error","error_type":N,"message":...}.
class Content;
class Metrics;

// What the statistics exchange accepts: the apps served, and how many
// presses one client address may report.
struct StatisticsPolicy {
    std::vector<std::int64_t> apps = {75};  // empty: any app
    int pressesPerMinute = 30;              // 0: no limit
    // Leaderboard requests one address may send (a burst of two fifths of
    // it at once); 0: no limit. Each device is held to its own pace too.
    int boardsPerMinute = 300;
};

class Exchanges {
public:
    // error_type codes of refused requests.
    static constexpr int kBadRequest = 1;
    static constexpr int kUnknownSynctype = 2;
    static constexpr int kTooLarge = 3;
    static constexpr int kStorage = 4;
    static constexpr int kTooMany = 5;
    static constexpr int kUnsupported = 6;
    // A leaderboard entry no real round reaches, or a second daily result.
    static constexpr int kImplausible = 7;

    // `content` (optional) holds the published level file the classic
    // leaderboard's ceiling is taken from.
    explicit Exchanges(Storage& storage, StatisticsPolicy policy = {}, Metrics* metrics = nullptr,
                       const Content* content = nullptr)
        : storage_(storage),
          policy_(std::move(policy)),
          metrics_(metrics),
          content_(content),
          presses_(policy_.pressesPerMinute, policy_.pressesPerMinute / 60.0),
          boardsPerAddress_(policy_.boardsPerMinute * 0.4, policy_.boardsPerMinute / 60.0) {}

    // Port 7538: a fetch (no progress fields) or an upload; synctype
    // "leaderboard" enters scores and reads boards. `client` is the
    // sender's address, for the leaderboard's rate limit.
    Reply progress(std::string_view body, const std::string& client = {});
    // Port 7539.
    Reply configuration(std::string_view body);
    // Port 7540; `client` is the sender's address, for the rate limit.
    Reply statistics(std::string_view body, const std::string& client = {});

    static Reply error(int status, int type, const std::string& message);

private:
    // Times a storage call into the metrics.
    template <class F>
    auto timed(F&& f) -> decltype(f());
    Reply leaderboard(std::string_view body, const std::string& client);
    std::int64_t classicCeiling();

    Storage& storage_;
    StatisticsPolicy policy_;
    Metrics* metrics_;
    const Content* content_;
    RateLimiter presses_;
    // The game asks at most once every five seconds.
    RateLimiter boardsPerDevice_{20, 1.0 / 3};
    RateLimiter boardsPerAddress_;
    std::mutex ceilingMutex_;
    std::string ceilingOf_;  // the level file the cached ceiling was read from
    std::int64_t ceiling_ = Leaderboards::fallbackClassicCeiling;
};

}  // namespace dlserver
