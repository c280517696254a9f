#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dlserver {

// The values the configuration reply hands to the game, keyed by the reply
// field each one fills. Stored as text in the settings table; a key not
// stored reads as its default.
struct Setting {
    enum class Kind { Count, Text, Name };
    const char* key;
    Kind kind;
    const char* fallback;
    std::int64_t min, max;  // counts only
    const char* meaning;
};

class Settings {
public:
    // Every key the server knows, in the order `config show` lists them.
    static const std::vector<Setting>& all();
    static const Setting* find(const std::string& key);

    // Checks a value for its key; false with a reason when it does not fit.
    static bool validate(const Setting& s, const std::string& value, std::string& error);

    // The stored values over the defaults.
    static std::string text(const std::map<std::string, std::string>& stored, const std::string& key);
    static std::int64_t count(const std::map<std::string, std::string>& stored, const std::string& key);

    // The configuration version clients echo, raised with each change of a
    // value the reply carries, and the announced level-file version, raised
    // by each published level file.
    static constexpr const char* configVersion = "updateVer";
    static constexpr const char* levelsVersion = "CongfigVersion";
    static constexpr const char* activationGems = "Gems";
};

}  // namespace dlserver
