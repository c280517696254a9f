/*
 * Wraps another storage and hands calls on to it, stepping in at two points: uploads wait at a
 * gate, and the health check can be made to throw. A test calls close(), starts an upload on
 * another thread, calls waitForHeld(), does its work meanwhile, then calls open(). One mutex and
 * one condition variable guard the gate and the count of held uploads.
 */
#pragma once

#include <condition_variable>
#include <mutex>

#include "Storage.h"

namespace servertest {

// A storage that can hold uploads at a gate (to have a request in flight
// at a chosen moment) and fail its health check.
class GateStorage : public dlserver::Storage {
public:
    explicit GateStorage(dlserver::Storage& inner) : inner_(inner) {}

    void close() {
        std::lock_guard<std::mutex> l(m_);
        open_ = false;
    }
    void open() {
        std::lock_guard<std::mutex> l(m_);
        open_ = true;
        // Wakes all waiters: uploads and waitForHeld() share this condition variable, so waking
        // one could pick the wrong thread.
        cv_.notify_all();
    }
    // Waits until an upload is held at the closed gate.
    void waitForHeld() {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [&] { return held_ > 0; });
    }
    bool failCheck = false;

    dlserver::FetchResult fetch(const dlserver::DeviceKey& k, const dlserver::ClientInfo& i) override {
        return inner_.fetch(k, i);
    }
    std::map<std::string, std::string> upload(const dlserver::DeviceKey& k, const dlserver::ClientInfo& i,
                                              const dlserver::Upload& u) override {
        {
            std::unique_lock<std::mutex> l(m_);
            // Counted under the same lock as the wait, so waitForHeld() cannot miss it. With the
            // gate open the wait returns without giving up the lock, so a passing upload is never
            // seen as held.
            ++held_;
            cv_.notify_all();
            cv_.wait(l, [&] { return open_; });
            --held_;
        }
        // The lock is released by now, so a slow inner upload blocks neither close() nor other
        // uploads.
        return inner_.upload(k, i, u);
    }
    void countPress(std::int64_t a, const std::string& p, std::int64_t k) override { inner_.countPress(a, p, k); }
    std::map<std::string, std::string> settings() override { return inner_.settings(); }
    void changeSettings(const std::function<void(std::map<std::string, std::string>&)>& c) override {
        inner_.changeSettings(c);
    }
    std::vector<dlserver::DeviceRecord> devices(const std::string& id) override { return inner_.devices(id); }
    std::vector<dlserver::PressCount> presses() override { return inner_.presses(); }
    dlserver::Totals totals() override { return inner_.totals(); }
    std::string dump() override { return inner_.dump(); }
    void check() override {
        if (failCheck) throw dlserver::StorageError("the database is gone");
        inner_.check();
    }
    std::int64_t deleteDevice(const std::string& id) override { return inner_.deleteDevice(id); }
    std::vector<dlserver::BoardView> leaderboard(const dlserver::LeaderboardRequest& r) override {
        return inner_.leaderboard(r);
    }
    std::vector<dlserver::BoardRow> boardRows(const std::string& b, std::int64_t n) override {
        return inner_.boardRows(b, n);
    }
    std::int64_t removeFromBoard(const std::string& id, const std::string& b) override {
        return inner_.removeFromBoard(id, b);
    }
    void backup(const std::string& f) override { inner_.backup(f); }

private:
    // Not owned: the wrapped storage must outlive this object.
    dlserver::Storage& inner_;
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = true;
    int held_ = 0;
};

}  // namespace servertest
