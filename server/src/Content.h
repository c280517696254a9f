#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Storage.h"

namespace dlserver {

// The text and image server's folder: the level file and the promotion
// icons, at the paths the game asks for.
class Content {
public:
    static constexpr const char* levelsPath = "GameConfig/Hollowmere/levels.txt";
    static constexpr const char* iconFolder = "images/icon/";
    static constexpr std::uintmax_t maxLevelFile = 1024 * 1024;
    static constexpr std::uintmax_t maxIcon = 512 * 1024;

    explicit Content(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    struct File {
        std::string bytes;
        std::string type;
    };
    // The file at an URL path; none for a missing file, a folder, or a path
    // that is not plain names (no "..", no hidden names, nothing outside).
    std::optional<File> read(std::string_view urlPath) const;

    // Checks a level file (a JSON object with a non-empty "NORMAL" list of
    // level records) and puts it in place; the announced level-file version
    // is raised in the same step. Returns the new version, or none with a
    // reason.
    std::optional<std::int64_t> publishLevels(Storage& storage, const std::filesystem::path& file,
                                              std::string& error) const;
    // Checks a PNG and puts it in the icon folder under `name` + ".png".
    // An existing icon of that name is not replaced: the game keeps icons
    // it has by name, so a changed picture needs a new name.
    bool publishIcon(const std::filesystem::path& file, const std::string& name, std::string& error) const;

private:
    bool writeAtomically(const std::filesystem::path& target, const std::string& bytes, std::string& error) const;

    std::filesystem::path root_;
};

}  // namespace dlserver
