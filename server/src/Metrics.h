/*
 * Holds running totals in memory and declares the calls that raise them and the one that prints
 * them. The maps and database figures share a mutex, while the connection counts are atomics that
 * need no lock.
 */
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace dlserver {

// Counters for operators, read in the Prometheus text format.
class Metrics {
public:
    void request(const std::string& exchange, int status, double seconds);
    void database(double seconds);
    void connection(int delta);
    void refusedConnection() { refusedConnections_.fetch_add(1, std::memory_order_relaxed); }

    std::string text() const;

    // Upper bounds of the latency buckets, in seconds.
    static constexpr std::array<double, 12> buckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                       0.05,   0.1,   0.25,   0.5,   1,    2.5};

private:
    struct Latency {
        // counts[i] holds the requests of at most buckets[i] seconds, so values never fall from
        // one index to the next.
        std::array<std::uint64_t, buckets.size()> counts{};
        std::uint64_t count = 0;
        double sum = 0;
    };
    // Mutable because text() is const yet must lock.
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::map<std::string, Latency> latency_;
    double databaseSeconds_ = 0;
    std::uint64_t databaseCalls_ = 0;
    std::atomic<std::int64_t> open_{0};
    std::atomic<std::uint64_t> accepted_{0}, refusedConnections_{0};
};

}  // namespace dlserver
