/*
 * Meters requests per key with token buckets in one mutex-guarded map, working out each refill
 * from the time elapsed when the key is next seen, without a timer.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace dlserver {

bool RateLimiter::allow(const std::string& key) {
    if (burst_ <= 0) return true;
    auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() > 100000) {
        // Full buckets are the same as missing ones.
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            double t = it->second.tokens + rate_ * std::chrono::duration<double>(now - it->second.at).count();
            it = t >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        // With a burst of 5 and a rate of 2, a bucket left at 1 token holds 4 after 1.5 seconds
        // and 5 after 3.
        b.tokens = std::min(burst_, b.tokens + rate_ * std::chrono::duration<double>(now - b.at).count());
        b.at = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace dlserver
