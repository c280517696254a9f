#include "engine/io/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/Files.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string g_override;
std::set<std::string> g_ensured;

std::string homeDir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // sysconf gives -1 when the system names no limit, and 16384 bytes are used then. A record
    // that does not fit makes getpwuid_r fail, and the result is empty.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? size_t(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// Creates the folder once per run; a failure is logged once and the path is
// still returned, so callers fail on their own writes with their own lines.
std::string ensured(std::string dir) {
    if (g_ensured.insert(dir).second) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir, ec)) Log::error("cannot create folder ", dir, ": ", ec.message());
    }
    return dir;
}

std::string defaultDataDir() {
    // Relative XDG paths are to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return (fs::path(xdg) / "duolink").string();
    std::string home = homeDir();
    if (!home.empty()) return (fs::path(home) / ".local" / "share" / "duolink").string();
    Log::warn("no home folder; keeping data in the working folder");
    return (fs::current_path() / "duolink-data").string();
}

}  // namespace

std::string Paths::dataDir() { return ensured(g_override.empty() ? defaultDataDir() : g_override); }

void Paths::setDataDir(const std::string& dir) {
    if (dir.empty()) {
        g_override.clear();
        return;
    }
    std::error_code ec;
    // Made absolute now, so a later change of the working folder does not move the data. From
    // /home/u, "a/../d/" becomes "/home/u/d/", and the loop below cuts the last slash but leaves a
    // lone "/" alone.
    fs::path p = fs::absolute(dir, ec);
    g_override = (ec ? fs::path(dir) : p).lexically_normal().string();
    while (g_override.size() > 1 && g_override.back() == '/') g_override.pop_back();
}

namespace {

// A folder the game makes inside the data folder: a link found there is
// not followed (the files written into it would land wherever it points),
// but set aside, link and target untouched, for a folder of our own.
std::string ensuredInside(const std::string& dir) {
    if (!g_ensured.count(dir)) {
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(dir, ec))) {
            std::string aside = Files::moveAside(dir, "link");
            if (!aside.empty()) Log::warn(dir, " is a link; set aside as ", aside, " and a folder made instead");
        }
    }
    return ensured(dir);
}

}  // namespace

std::string Paths::cacheDir() { return ensuredInside((fs::path(dataDir()) / "Resources").string()); }

std::string Paths::contentCacheDir() {
    if (!g_override.empty()) return ensuredInside((fs::path(g_override) / "content-cache").string());
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/') return ensured((fs::path(xdg) / "duolink").string());
    std::string home = homeDir();
    if (!home.empty()) return ensured((fs::path(home) / ".cache" / "duolink").string());
    return ensuredInside((fs::path(dataDir()) / "content-cache").string());
}

std::string Paths::executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

std::string Paths::resourceDir() {
    // Installed, the data sits where the install prefix put it relative to
    // the program; a build folder links the source tree's assets beside it.
    std::vector<fs::path> candidates;
    std::string exeDir = executableDir();
    if (!exeDir.empty()) {
        candidates.push_back(fs::path(exeDir) / DUOLINK_DATA_FROM_BIN / "assets");
        candidates.push_back(fs::path(exeDir) / "assets");
    }
    std::error_code ec;
    for (const auto& c : candidates)
        if (fs::is_directory(c, ec)) return c.lexically_normal().string();
    if (candidates.empty()) {
        Log::error("cannot find the program's folder, so no shipped data either");
        return "assets";
    }
    Log::error("no shipped data at ", candidates.front().lexically_normal().string(), " or ",
               candidates.back().lexically_normal().string());
    return candidates.front().lexically_normal().string();
}

std::string Paths::bakedContentDir() { return (fs::path(resourceDir()).parent_path() / "art-cache").string(); }

void Paths::reset() {
    g_override.clear();
    g_ensured.clear();
}

}  // namespace engine
