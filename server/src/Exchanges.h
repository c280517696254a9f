#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
class Metrics;

// What the statistics exchange accepts: the apps served, and how many
// presses one client address may report.
struct StatisticsPolicy {
    std::vector<std::int64_t> apps = {75};  // empty: any app
    int pressesPerMinute = 30;              // 0: no limit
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

    explicit Exchanges(Storage& storage, StatisticsPolicy policy = {}, Metrics* metrics = nullptr)
        : storage_(storage), policy_(std::move(policy)), metrics_(metrics) {}

    // Port 7538: a fetch (no progress fields) or an upload.
    Reply progress(std::string_view body);
    // Port 7539.
    Reply configuration(std::string_view body);
    // Port 7540; `client` is the sender's address, for the rate limit.
    Reply statistics(std::string_view body, const std::string& client = {});

    static Reply error(int status, int type, const std::string& message);

private:
    // Times a storage call into the metrics.
    template <class F>
    auto timed(F&& f) -> decltype(f());
    bool allowPress(const std::string& client);

    Storage& storage_;
    StatisticsPolicy policy_;
    Metrics* metrics_;
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    std::mutex pressMutex_;
    std::unordered_map<std::string, Bucket> pressBuckets_;
};

}  // namespace dlserver
