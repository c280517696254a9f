#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// File access for the game. Failures return false or nothing, with a log line.
class Files {
public:
    static bool dirExists(const std::string& path);
    static bool fileExists(const std::string& path);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool createDir(const std::string& path);

    // Writes go to a temporary file beside the target (an unpredictable name,
    // created exclusively, links not followed), then replace it in one rename,
    // so a reader never sees a half-written file. The folder must exist. A
    // target that exists and is not a regular file is refused; temporary
    // files a killed writer left are removed at the next write.
    static bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    static bool writeText(const std::string& path, std::string_view text);
    // writeBytes without waiting for the disk, for files that can be made
    // again and are checked when read (after a crash one may be missing or
    // empty, never half-written under its name).
    static bool writeCacheBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // Reads never block (a pipe or device under a file's name is refused,
    // as is anything but a regular file) and never take more than
    // `maxBytes`: a larger file is damaged for what it should hold, and
    // reads as missing, with a log line.
    static constexpr size_t kReadCap = 64u << 20;
    static std::optional<std::string> readText(const std::string& path, size_t maxBytes = kReadCap);
    // Renames a file that cannot be used to `path` + "." + `tag` + "-" +
    // YYYYmmdd-HHMMSS (with "-N" when that exists), so every copy set aside
    // is kept. The new name, or empty when the rename failed.
    static std::string moveAside(const std::string& path, const std::string& tag);
    static std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path, size_t maxBytes = kReadCap);

    // A name that comes from outside (a server, the host) must be a plain file
    // name: not empty, no '/' or '\\', no "..", no NUL, no leading dot.
    // Refusals are logged.
    static bool isSafeName(std::string_view name);
    // `dir` + "/" + `name` into `out` when the name is safe; false otherwise.
    static bool joinSafe(const std::string& dir, std::string_view name, std::string& out);
};

}  // namespace engine
