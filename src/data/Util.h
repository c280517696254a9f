#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace duolink {

// Preference and time helpers. Every write goes straight to the store.
class Util {
public:
    // The stored int when it is above 0, else `def`: a stored 0 or less
    // reads as the default.
    static int ReadIntPrefs(const std::string& key, int def);
    static void SaveIntPrefs(const std::string& key, int value);
    static void SaveStringPrefs(const std::string& key, const std::string& value);
    // The stored text unless it is missing or empty, else `def`.
    static std::string ReadStringPrefs(const std::string& key, const std::string& def);

    // Pseudo-timestamp of the local clock: months count as 30 days and the
    // year is ignored, so the value falls back at New Year.
    static int GetTimes();
    static int TimesOf(const std::tm& local);
    static void SaveEarnTime();
    static bool CheckEarnTime();

    // 2 + the index of the last entry that is at least 1, -1 when there is none.
    static int GetUnlockLevel(const std::string& text);

    // Replaces the local clock (tests); an empty function restores it.
    static void SetClock(std::function<std::tm()> clock);
};

}  // namespace duolink
