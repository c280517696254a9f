#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "Leaderboard.h"
#include "Storage.h"

namespace dlserver {

class Content;

struct Reply {
    int status = 200;
    std::string body;
    // Why a request was refused, for the log; empty on success.
    std::string refusal;
};

// The three sync exchanges, from the posted form body to the JSON reply.
// Every field is checked before anything is stored; a refused request
// changes nothing and gets {"state":"error","error_type":N,"message":...}.
class Exchanges {
public:
    // error_type codes of refused requests.
    static constexpr int kBadRequest = 1;
    static constexpr int kUnknownSynctype = 2;
    static constexpr int kTooLarge = 3;
    static constexpr int kStorage = 4;
    static constexpr int kRateLimited = 5;
    // A leaderboard entry no real round reaches, or a second daily result.
    static constexpr int kImplausible = 6;

    // `content` (optional) holds the published level file the classic
    // leaderboard's ceiling is taken from.
    explicit Exchanges(Storage& storage, const Content* content = nullptr) : storage_(storage), content_(content) {}

    // Port 7538: a fetch (no progress fields) or an upload; synctype
    // "leaderboard" enters scores and reads boards (see `leaderboard`).
    Reply progress(std::string_view body, const std::string& address = {});
    // Port 7539.
    Reply configuration(std::string_view body);
    // Port 7540.
    Reply statistics(std::string_view body);

    static Reply error(int status, int type, const std::string& message);

private:
    Reply leaderboard(std::string_view body, const std::string& address);
    std::int64_t classicCeiling();

    Storage& storage_;
    const Content* content_;
    // The game asks at most once every five seconds.
    RateLimiter perDevice_{20, 1.0 / 3};
    RateLimiter perAddress_{120, 5};
    std::mutex ceilingMutex_;
    std::string ceilingOf_;  // the level file the cached ceiling was read from
    std::int64_t ceiling_ = Leaderboards::fallbackClassicCeiling;
};

}  // namespace dlserver
