/*
 * Counts requests, database calls and connections and renders the totals as Prometheus text.
 * Requests add to per-exchange maps and database calls to two sums, all under one mutex, while
 * connections use atomics; text() reads them without resetting anything. The totals live only in
 * memory, so they start from zero with each new object.
 */
#include "Metrics.h"

#include <cstdio>
#include <sstream>

namespace dlserver {

// Buckets are cumulative, as the histogram format wants: a request adds to each bound it fits
// under. One of 0.003 s raises the nine counts from 0.005 up to 2.5; one of 3 s raises none of
// them and shows only in the +Inf line, which prints count.
void Metrics::request(const std::string& exchange, int status, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[{exchange, status}];
    Latency& l = latency_[exchange];
    for (size_t i = 0; i < buckets.size(); ++i)
        if (seconds <= buckets[i]) ++l.counts[i];
    ++l.count;
    l.sum += seconds;
}

void Metrics::database(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    databaseSeconds_ += seconds;
    ++databaseCalls_;
}

// A positive delta counts as one accepted connection whatever its size, so openings must be
// reported one at a time; a negative one only lowers the open gauge.
void Metrics::connection(int delta) {
    open_.fetch_add(delta, std::memory_order_relaxed);
    if (delta > 0) accepted_.fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::text() const {
    std::ostringstream out;
    // Nine digits rather than the stream's default six: a sum of 1234567.5 stays exact instead of
    // becoming 1.23457e+06.
    auto number = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", v);
        return std::string(buf);
    };
    std::lock_guard<std::mutex> lock(mutex_);
    out << "# HELP duolink_requests_total Requests answered, by exchange and status.\n"
           "# TYPE duolink_requests_total counter\n";
    for (auto& [key, n] : requests_)
        out << "duolink_requests_total{exchange=\"" << key.first << "\",status=\"" << key.second << "\"} " << n
            << "\n";
    out << "# HELP duolink_request_errors_total Requests answered with a status of 400 or more.\n"
           "# TYPE duolink_request_errors_total counter\n";
    std::map<std::string, std::uint64_t> errors;
    for (auto& [key, n] : requests_) {
        // The lookup creates the entry even for a status below 400, so an exchange without errors
        // still prints a 0.
        auto& e = errors[key.first];
        if (key.second >= 400) e += n;
    }
    for (auto& [exchange, n] : errors) out << "duolink_request_errors_total{exchange=\"" << exchange << "\"} " << n << "\n";
    out << "# HELP duolink_request_seconds Time from a whole request to its answer, by exchange.\n"
           "# TYPE duolink_request_seconds histogram\n";
    for (auto& [exchange, l] : latency_) {
        for (size_t i = 0; i < buckets.size(); ++i)
            out << "duolink_request_seconds_bucket{exchange=\"" << exchange << "\",le=\"" << number(buckets[i])
                << "\"} " << l.counts[i] << "\n";
        out << "duolink_request_seconds_bucket{exchange=\"" << exchange << "\",le=\"+Inf\"} " << l.count << "\n"
            << "duolink_request_seconds_sum{exchange=\"" << exchange << "\"} " << number(l.sum) << "\n"
            << "duolink_request_seconds_count{exchange=\"" << exchange << "\"} " << l.count << "\n";
    }
    out << "# HELP duolink_database_seconds_total Time spent in database calls.\n"
           "# TYPE duolink_database_seconds_total counter\n"
           "duolink_database_seconds_total "
        << number(databaseSeconds_) << "\n"
        << "# HELP duolink_database_calls_total Database calls made.\n"
           "# TYPE duolink_database_calls_total counter\n"
           "duolink_database_calls_total "
        << databaseCalls_ << "\n"
        << "# HELP duolink_connections_open Client connections open now.\n"
           "# TYPE duolink_connections_open gauge\n"
           "duolink_connections_open "
        << open_.load() << "\n"
        << "# HELP duolink_connections_accepted_total Client connections accepted.\n"
           "# TYPE duolink_connections_accepted_total counter\n"
           "duolink_connections_accepted_total "
        << accepted_.load() << "\n"
        << "# HELP duolink_connections_refused_total Connections closed at once: over the cap for one client or in all.\n"
           "# TYPE duolink_connections_refused_total counter\n"
           "duolink_connections_refused_total "
        << refusedConnections_.load() << "\n";
    return out.str();
}

}  // namespace dlserver
