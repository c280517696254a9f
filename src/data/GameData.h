#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/utils/FrameworkFlags.h"
#include "data/GameBaseData.h"

namespace engine {
struct Options;
}

namespace duolink {

// The process-wide game data store, made on first access. Every value is
// written to the preference store the moment it changes.
class GameData : public GameBaseData {
public:
    static GameData& getInstance();

    // Development switch; the framework reads the same storage. With it on
    // every preference is cleared at start-up and the native host is never
    // called.
    static inline bool& IsDebug = Corvane::Core::Utils::FrameworkFlags::IsDebug;
    static constexpr const char* debugDeviceId = "duolink-debug-device";

    // Takes --debug and --server from the command line.
    static void ApplyOptions(const engine::Options& opts);
    // The sync-server base that start-up and a missing "ServerHost" use:
    // --server, else the platform's default server.
    static std::string ConfiguredServerHost();
    // Adds the game data keys to the automation `state` snapshot.
    static void RegisterAutomationState();

    void InitAry();
    void InitGameData();
    // The music and sound switches, kept between runs in the store as
    // "music" and "sound" (1 on, 0 off; on when missing).
    static constexpr const char* kPrefMusic = "music";
    static constexpr const char* kPrefSound = "sound";
    void SetMusic(bool on);
    void SetSound(bool on);
    void CheckSignIn();
    void RequestSceneData();

    // Records a won classic level (1-based).
    void SaveLeveStarAndScore(int level, int stars, int score);
    void saveHighSore(int slot, bool submit);
    void saveHighSore(int slot, int value, bool submit);
    int getHighScore(int slot);
    int getScoreOflevel(int level) const;
    int getStarOfLevel(int level) const;
    void ReInitLevelStarAry();
    // Also keeps the unlock within the level file's levels.
    void ReInitLevelScoreAry();
    // Merges a level table string into the star ("star") or score ("score")
    // list, the higher value of each level; one of fewer than 6 entries is
    // ignored. The unlock only rises.
    void LoadGameData(int slot, const std::string& kind, const std::string& text);
    // The unlock reaches the level after the last one either table shows won.
    void RaiseUnlockToTables();
    static constexpr int kMaxStars = 3;
    void SaveDataToServer();
    // The server confirmed an upload of these tables: when they are the
    // tables now, nothing is left to send at a later start.
    void UploadAcknowledged(const std::string& starText, const std::string& scoreText);
    // Kept in the store until an upload of it is confirmed, so a result the
    // quit could not send goes out from a later run.
    static constexpr const char* kUploadPendingKey = "uploadPending";
    void SaveGemNum(bool change);
    bool enableLeaderBoard() const { return LeaderNum > 0; }

    void ShowLeaderBoard();
    void ShowMoreGame();
    void HideAd();
    void ShowAd();
    void ShowInterstitial();
    void TostMessage(const std::string& text);
    void ShowWindows(const std::string& title, const std::string& content);
    void OpenWebUrl(const std::string& url);
    void RegisterSensor();
    void UnregisterSensor();

    // The saved form of a per-level list: levels 1..total_level joined by "|".
    static std::string LevelTableString(const std::vector<int>& list);
    // One entry of a level table string; anything but a decimal integer
    // reads as 0 (logged when `log`).
    static int ParseEntry(std::string_view entry, bool log = true);

    // Back to the initial values (tests only).
    void reset();

private:
    // Fills `list` from a level table string as start-up does, each entry
    // within 0..maxValue; false (and `list` untouched) when the text has
    // fewer than 6 entries.
    static bool ReadLevelTable(const std::string& text, std::vector<int>& list, int maxValue);
    bool validSlot(int slot) const;
    void MarkUploadPending();
    bool android() const;
};

}  // namespace duolink
