/*
 * Holds an advisory flock on one file in a data folder; the open descriptor kept in fd_ is the
 * lock, so closing it lets go.
 */
#include "engine/io/DataLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/io/Files.h"

namespace engine {

DataLock::~DataLock() { release(); }

DataLock::Result DataLock::acquire(const std::string& dir) {
    // Done before the new open: flock treats two opens of one file as rivals even within one
    // process, so holding on would report Taken to ourselves.
    release();
    Files::createDir(dir);
    const std::string path = dir + "/" + fileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    // flock needs no write access, so a read-only descriptor serves as well.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::warn("data folder lock ", path, " cannot be used: ",
                  fd < 0 ? std::strerror(errno) : "it is not a regular file");
        if (fd >= 0) ::close(fd);
        return Result::Unavailable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Kept because close() may change errno.
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::Taken;
        Log::warn("data folder lock ", path, " cannot be taken: ", std::strerror(err));
        return Result::Unavailable;
    }
    fd_ = fd;
    return Result::Held;
}

void DataLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace engine
