#include "engine/io/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::atomic<unsigned> g_tempCounter{0};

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

bool replaceFile(const std::string& path, const char* data, size_t size) {
    std::string temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(g_tempCounter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::error("cannot write ", path, ": ", std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    int err = errno;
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
std::optional<Out> readAll(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Log::debug("no file ", path);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::warn("cannot read ", path, ": ", std::strerror(errno));
        return std::nullopt;
    }
    Out out;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) out.insert(out.end(), buf, buf + in.gcount());
    if (in.bad()) {
        Log::warn("cannot read ", path);
        return std::nullopt;
    }
    return out;
}

}  // namespace

bool Files::dirExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Files::fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Files::createDir(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (dirExists(path)) return true;
    Log::error("cannot create folder ", path, ": ", ec ? ec.message() : "a file is in the way");
    return false;
}

bool Files::writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return replaceFile(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool Files::writeText(const std::string& path, std::string_view text) {
    return replaceFile(path, text.data(), text.size());
}

std::optional<std::string> Files::readText(const std::string& path) { return readAll<std::string>(path); }

std::optional<std::vector<std::uint8_t>> Files::readBytes(const std::string& path) {
    return readAll<std::vector<std::uint8_t>>(path);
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
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return true;
}

}  // namespace engine
