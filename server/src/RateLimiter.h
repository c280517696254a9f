#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace dlserver {

// Token buckets by key (a device, an address), refilled over time; stale
// keys are dropped so the map stays small.
class RateLimiter {
public:
    // `burst` requests at once, then `perSecond`; a burst of 0 or less
    // allows everything.
    RateLimiter(double burst, double perSecond) : burst_(burst), rate_(perSecond) {}
    bool allow(const std::string& key);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    double burst_, rate_;
    std::mutex mutex_;
    std::map<std::string, Bucket> buckets_;
};

}  // namespace dlserver
