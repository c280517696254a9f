#pragma once

#include <string>

namespace engine {

// One running copy of the game per data folder: a second copy would write
// its stale tables over the first one's wins. The lock is an advisory lock
// on a file in the folder, held while this object lives and dropped by the
// system when the process ends, however it ends.
class DataLock {
public:
    static constexpr const char* fileName = "running.lock";

    DataLock() = default;
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();

    enum class Result { Held, Taken, Unavailable };
    // Held: this process owns `dir` now. Taken: another process does.
    // Unavailable: no lock could be made (a read-only folder); the game
    // runs, and the store's own checks apply.
    Result acquire(const std::string& dir);
    void release();

private:
    int fd_ = -1;
};

}  // namespace engine
