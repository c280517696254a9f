/*
 * Reads and writes whole files for the game and checks names before they become paths. The write
 * calls go through replaceFile, which clears old temporaries, fills a new one, syncs it unless
 * told not to, and renames it over the target. The read calls go through readAll, which checks the
 * opened file's type and size before it takes any bytes. Errors come back as false or an empty
 * value, not as exceptions from the file calls.
 */
#include "engine/io/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kTempMark = ".part-";

// An unpredictable suffix: a link planted under a guessed name cannot
// catch the write (and O_EXCL | O_NOFOLLOW would refuse it anyway).
std::string randomSuffix() {
    unsigned char bytes[8];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<unsigned long> counter{0};
        unsigned long v = counter++ ^ static_cast<unsigned long>(::time(nullptr));
        for (auto& b : bytes) b = static_cast<unsigned char>(v >>= 3);
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    // High half first: byte 0xa7 becomes "a7", so eight bytes give sixteen characters.
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// Temporary files of `path` whose writer is gone (killed mid-write) are
// removed; those of a running process are left to it.
void removeLeftovers(const std::string& path) {
    fs::path p(path);
    // A bare "save.dat" is looked for in ".", by names that begin with "save.dat.part-".
    std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    std::string prefix = p.filename().string() + kTempMark;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // strtol stops at the dash after the process id: "save.dat.part-812-9f" gives 812. A name
        // with no number there gives 0 and counts as left over.
        long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 delivers nothing and just asks whether the process exists. ESRCH means it is
        // gone; EPERM means it runs under another user, so its file stays.
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            std::string leftover = dir + "/" + name;
            struct stat st {};
            if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(leftover.c_str());
        }
    }
    ::closedir(d);
}

// write() may take fewer bytes than asked or be interrupted by a signal, so this goes on from
// where it stopped until nothing is left.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The order of steps keeps the old file whole until the last one: write, sync, close, then rename.
// A failure at any of them removes the temporary and leaves the target as it was.
bool replaceFile(const std::string& path, const char* data, size_t size, bool durable = true) {
    if (path.find('\0') != std::string::npos) {
        Log::error("cannot write a path containing a NUL byte");
        return false;
    }
    // Only a regular file is replaced: a device, a pipe, a folder or a
    // link at the target is a mistake the rename would turn into a file.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Log::error("cannot write ", path, ": it exists and is not a regular file");
        return false;
    }
    removeLeftovers(path);
    std::string temp;
    int fd = -1;
    // Another name is tried just when this one exists already; other errors, such as a missing
    // folder, would come back each time.
    for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
        // Beside the target, since rename() cannot cross file systems. The process id is what
        // removeLeftovers reads back.
        temp = path + kTempMark + std::to_string(getpid()) + "-" + randomSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Log::error("cannot write ", path, ": ", std::strerror(errno));
        return false;
    }
    // Synced before the rename: otherwise a crash could leave the new name on disk without its
    // contents.
    bool ok = writeAll(fd, data, size) && (!durable || ::fsync(fd) == 0);
    int err = errno;
    // close() can report a write error held back until then; an earlier error keeps its own errno.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::error("cannot write ", path, ": ", std::strerror(err));
    }
    return ok;
}

template <class Out>
std::optional<Out> readAll(const std::string& path, size_t cap) {
    // Non-blocking: opening a pipe for reading would wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        if (err != ENOENT && err != ENOTDIR)
            Log::warn("cannot read ", path, ": ", std::strerror(err));
        else
            Log::debug("no file ", path);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode))
            Log::debug("no file ", path);
        else
            Log::warn("cannot read ", path, ": it is not a regular file");
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(st.st_size) > cap) {
        ::close(fd);
        Log::warn("cannot read ", path, ": ", st.st_size, " bytes, more than the ", cap, " it can hold");
        return std::nullopt;
    }
    // Sized once from the file, read straight into place; a file that grows
    // meanwhile is read to its end, up to the cap. The end is looked for in
    // a small buffer of its own: growing the full one to look would copy a
    // picture of megabytes into a buffer of twice its size.
    Out out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // A 10-byte file is read into place, then one read into `more` returns 0 and ends the loop.
    // Had 3 bytes been added meanwhile, they would land in `more`, and both the buffer size and
    // `got` would become 13.
    for (;;) {
        char more[4096];
        const bool full = got == out.size();
        ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, &out[got], out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::warn("cannot read ", path, ": ", std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (full) {
            if (out.size() + static_cast<size_t>(n) > cap) {
                ::close(fd);
                Log::warn("cannot read ", path, ": it grew past the ", cap, " bytes it can hold");
                return std::nullopt;
            }
            out.insert(out.end(), more, more + n);
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Shorter than planned if the file shrank while it was read.
    out.resize(got);
    return out;
}

}  // namespace

bool Files::dirExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Follows links, so a link to a regular file counts here although replaceFile refuses to write
// over it.
bool Files::fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Files::createDir(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by the outcome: create_directories returns false for a folder that was there before.
    if (dirExists(path)) return true;
    Log::error("cannot create folder ", path, ": ", ec ? ec.message() : "a file is in the way");
    return false;
}

bool Files::writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return replaceFile(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool Files::writeCacheBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return replaceFile(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), false);
}

bool Files::writeText(const std::string& path, std::string_view text) {
    return replaceFile(path, text.data(), text.size());
}

std::optional<std::string> Files::readText(const std::string& path, size_t maxBytes) {
    return readAll<std::string>(path, maxBytes);
}

std::string Files::moveAside(const std::string& path, const std::string& tag) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + "." + tag + "-" + stamp, target = base;
    std::error_code ec;
    // The link itself is looked at, so a dangling one counts as taken too; rename would replace a
    // file that holds the name. Two copies set aside in one second end in the plain stamp and in
    // "-1".
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        Log::error("cannot move ", path, " aside: ", ec.message());
        return {};
    }
    return target;
}

std::optional<std::vector<std::uint8_t>> Files::readBytes(const std::string& path, size_t maxBytes) {
    return readAll<std::vector<std::uint8_t>>(path, maxBytes);
}

bool Files::isSafeName(std::string_view name) {
    const char* why = nullptr;
    if (name.empty()) {
        why = "empty";
    } else if (name.find('\0') != std::string_view::npos) {
        why = "contains a NUL";
    } else if (name.find_first_of("/\\") != std::string_view::npos) {
        why = "contains a path separator";
    } else if (name.front() == '.') {
        // Also refuses "." and ".."; dots inside one name are harmless.
        why = "starts with a dot";
    }
    if (!why) return true;
    std::string shown(name);
    for (char& c : shown)
        if (c == '\0') c = '?';
    Log::warn("refused file name \"", shown, "\": ", why);
    return false;
}

bool Files::joinSafe(const std::string& dir, std::string_view name, std::string& out) {
    if (!isSafeName(name)) return false;
    out = dir;
    // "saves" and "saves/" both give "saves/a.png"; an empty dir gives the bare name. `out` is
    // untouched when the name is refused.
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return true;
}

}  // namespace engine
