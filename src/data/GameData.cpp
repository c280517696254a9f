/*
 * Keeps the game's settings, scores and progress in one shared store, in step with the saved
 * preferences and the phone interface. ApplyOptions comes first, then InitAry, then InitGameData:
 * InitAry clears the upload flags and server base that InitGameData restores. A level result
 * enters through SaveLeveStarAndScore, which updates the star and score tables, writes them as
 * texts split by bars and marks an upload as pending. SaveDataToServer sends those texts,
 * UploadAcknowledged removes the saved mark, and LoadGameData merges copies from elsewhere. Levels
 * count from 1 while table entries count from 0.
 */
#include "data/GameData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <new>
#include <nlohmann/json.hpp>
#include <variant>

#include "data/LevelConfigBase.h"
#include "core/display/ScreenAdaptation.h"
#include "core/utils/CoordinateSystem.h"
#include "data/FieldLimits.h"
#include "data/GameConfig.h"
#include "data/Util.h"
#include "engine/base/Automation.h"
#include "engine/render/Camera.h"
#include "engine/base/Log.h"
#include "engine/base/Url.h"
#include "engine/base/Utf8.h"
#include "engine/base/Options.h"
#include "engine/io/Prefs.h"
#include "engine/base/Random.h"
#include "engine/net/WebRequest.h"
#include "data/IPhoneInterface.h"
#include "i18n/Language.h"

namespace duolink {
namespace {

using Corvane::Core::Display::ScreenAdaptation;
using Corvane::Core::Utils::FrameworkFlags;
using Corvane::Core::Utils::Geom::CoordinateSystem;

// Built on first use and kept outside the store object, so rebuilding the store does not clear it.
// Empty means that no override is in force.
std::string& serverOverride() {
    static std::string url;
    return url;
}

std::string highScoreKey(int slot) { return "HIGHSCORES_" + std::to_string(slot); }

// One more than the number of bars: "3|0|2" gives 3. An empty text still gives 1, so
// ReadLevelTable tests for empty separately.
int entryCount(const std::string& text) {
    int n = 1;
    for (char c : text)
        if (c == '|') ++n;
    return n;
}

}  // namespace

GameData& GameData::getInstance() {
    static GameData single;
    return single;
}

// InitGameData reads the debug flag and both set-up methods read the override, so a later call
// would miss them.
void GameData::ApplyOptions(const engine::Options& opts) {
    IsDebug = opts.debug;
    serverOverride() = opts.server;
}

std::string GameData::ConfiguredServerHost() {
    std::string host = serverOverride().empty() ? engine::WebRequest::defaultServer() : serverOverride();
    // Guarantees a trailing slash. The empty test has to come first because back() on an empty
    // string is undefined; an empty host becomes a lone slash.
    if (host.empty() || host.back() != '/') host += '/';
    return host;
}

void GameData::RegisterAutomationState() {
    // Each callback reads its value when it is called, not when it is registered, so registration
    // may come before the data is loaded.
    engine::Automation::addStateKey("prefs", [] {
        nlohmann::json out = nlohmann::json::object();
        // Stored texts may predate the checks at the entry points.
        for (auto& [key, value] : engine::Prefs::instance().all()) {
            // Whatever is not a string is taken as an int, and std::get throws on any other type,
            // so a further preference type needs its own branch here.
            if (auto* s = std::get_if<std::string>(&value))
                out[engine::validUtf8(key)] = engine::validUtf8(*s);
            else
                out[engine::validUtf8(key)] = std::get<int>(value);
        }
        return out;
    });
    engine::Automation::addStateKey("unlockLevel", [] { return nlohmann::json(LevelConfigBase::unlock_level); });
    engine::Automation::addStateKey("currentLevelMarker",
                                    [] { return nlohmann::json(LevelConfigBase::current_level); });
    engine::Automation::addStateKey("beforeLevel", [] { return nlohmann::json(LevelConfigBase::before_level); });
    engine::Automation::addStateKey("totalLevel", [] { return nlohmann::json(LevelConfigBase::total_level); });
    engine::Automation::addStateKey("netAvailable",
                                    [] { return nlohmann::json(getInstance().NetAvailable); });
}

void GameData::InitAry() {
    LeaderNum = 2;
    if (LeaderNum < 2) {
        HighscoreType = {0};
        levelMode_Index = 0;
        scoreMode_Index = 0;
    } else {
        HighscoreType = {0, 1};
        levelMode_Index = 0;
        scoreMode_Index = 1;
    }
    size_t slots = LeaderNum > 0 ? static_cast<size_t>(LeaderNum) : 1;
    // The three lists share one length because validSlot accepts a slot only when all of them hold
    // it.
    HIGHSCORE.assign(slots, 0);
    SubmitHighScore.assign(slots, 0);
    CanSubmitToServer.assign(slots, false);
    leaderboardID = {"com.velmar.pairgrove.Classic", "com.velmar.pairgrove.Infinite"};

    ScreenMode = Constant::LANDSCAPE;
    GameConfig::Platform = Constant::ANDROID;
    GameConfig::SaveServiceType = Constant::SAVE_LEVELMODE;

    bool landscape = ScreenMode == Constant::LANDSCAPE;
    FrameworkFlags::IsPortrait = !landscape;
    if (landscape) {
        ScreenAdaptation::min_width = 800;
        ScreenAdaptation::min_height = 480;
        ScreenAdaptation::min_main_ad_width = 800;
        ScreenAdaptation::min_main_ad_height = 4800;
        // Height over width here and width over height in portrait, so both modes divide the short
        // side by the long one: 480 over 800.
        ScreenAdaptation::maxRatio = ScreenAdaptation::min_height / ScreenAdaptation::min_width;
        ScreenAdaptation::MainAdShowRatio =
            ScreenAdaptation::min_main_ad_height / ScreenAdaptation::min_main_ad_width;
    } else {
        ScreenAdaptation::min_width = 480;
        ScreenAdaptation::min_height = 800;
        ScreenAdaptation::min_main_ad_width = 480;
        ScreenAdaptation::min_main_ad_height = 8000;
        ScreenAdaptation::maxRatio = ScreenAdaptation::min_width / ScreenAdaptation::min_height;
        ScreenAdaptation::MainAdShowRatio =
            ScreenAdaptation::min_main_ad_width / ScreenAdaptation::min_main_ad_height;
    }

    needloadWeb_Config = false;
    needShowLevelScore = true;
    LeaderBoardType = "google";
    ServerHost = ConfiguredServerHost();
    ConfigFilePath = "GameConfig/Hollowmere/";
    ImagesFilePath = "GameConfig/Hollowmere/";
    config_json_name = "levels.txt";
    appId = 75;

    GameConfig::init();
    LevelConfigBase::init();
    ScreenWidth = engine::Camera::main().screenWidth();
    ScreeHeight = engine::Camera::main().screenHeight();
    PhoneRatio = std::to_string(ScreenWidth) + "x" + std::to_string(ScreeHeight);
    // The px and scene sizes must agree at 100 px a unit, since the conversions use that factor:
    // 800 px is 8 units and 480 px is 4.8. They are set before Reinit, which is given the px size
    // as the clip.
    CoordinateSystem::Flash_DesignWidth = landscape ? 800.f : 480.f;
    CoordinateSystem::Flash_DesignHeight = landscape ? 480.f : 800.f;
    CoordinateSystem::Scene_DesignWidth = landscape ? 8.f : 4.8f;
    CoordinateSystem::Scene_DesignHeight = landscape ? 4.8f : 8.f;
    // The clip starts as the whole design area; the camera fit narrows it
    // only on screens it clips.
    CoordinateSystem::Reinit(CoordinateSystem::Flash_DesignWidth, CoordinateSystem::Flash_DesignHeight);
    ScreenAdaptation::width = CoordinateSystem::Flash_DesignWidth;
    ScreenAdaptation::height = CoordinateSystem::Flash_DesignHeight;
}

void GameData::SetMusic(bool on) {
    music = on;
    Util::SaveIntPrefs(kPrefMusic, on ? 1 : 0);
}

void GameData::SetSound(bool on) {
    sound = on;
    Util::SaveIntPrefs(kPrefSound, on ? 1 : 0);
}

// The order matters: the debug wipe precedes every read, the level tables precede the unlock
// worked out from them, and the current level follows the unlock. The debug values come after the
// reads, which would otherwise replace them.
void GameData::InitGameData() {
    if (IsDebug) {
        engine::Log::info("debug mode: clearing every saved preference");
        engine::Prefs::instance().deleteAll();
    }
    local_config_version = Util::ReadIntPrefs("local_config_version", 0);
    web_config_version = Util::ReadIntPrefs("web_config_version", 1);
    activate_bool = Util::ReadIntPrefs("activate", 0);
    // Read as stored: the store's int reader takes a 0 for missing.
    music = engine::Prefs::instance().getInt(kPrefMusic, 1) != 0;
    sound = engine::Prefs::instance().getInt(kPrefSound, 1) != 0;

    GameConfig::SIGNINGEMNUM = engine::Random::range(0, 9) > 4 ? 3 : 2;

    earn_gem = Util::ReadIntPrefs("earn_gem", 0);
    InterAd_rate = Util::ReadIntPrefs("InterAd_rate", 5);
    GameConfig::GEMNUM = Util::ReadIntPrefs("GemNum", 0);

    // A name or e-mail that is already set is kept; the saved one just fills a gap.
    if (Phone_Name.empty()) Phone_Name = Util::ReadStringPrefs("PhoneName", "");
    if (UserEmails.empty()) UserEmails = Util::ReadStringPrefs("UserEmails", "");

    updateVersion = Util::ReadIntPrefs("updateVersion", 0);
    update_time_cha = Util::ReadIntPrefs("updateTimeCha", 1);
    Rated = Util::ReadIntPrefs("Rated", 0);
    InAdShow = Util::ReadIntPrefs("InAdShow", 0);
    IAd_Show = Util::ReadIntPrefs("IAdShow", 1);
    IAd_Unit = Util::ReadStringPrefs("IAdUnit", "");
    RateAppId = Util::ReadStringPrefs("RateAppId", "");
    tujian_icon = Util::ReadStringPrefs("tujian_icon", "");
    tujian_appId = Util::ReadStringPrefs("tujian_appId", "");
    flowtujian_icon = Util::ReadStringPrefs("flowtujian_icon", "");
    flowtui_appleId = Util::ReadStringPrefs("flowtui_appleId", "");
    flowAppInfo = Util::ReadStringPrefs("flowAppInfo", "");
    tuijian_Rate = Util::ReadIntPrefs("tuijian_Rate", 0);
    ServerHost = Util::ReadStringPrefs("ServerHost", ConfiguredServerHost());
    if (!engine::isServerBase(ServerHost)) {
        engine::Log::warn("game data: the saved server base is not an http(s) address; using the default");
        ServerHost = ConfiguredServerHost();
    }
    // An explicit --server wins over a base the native host handed down.
    if (!serverOverride().empty()) ServerHost = ConfiguredServerHost();

    // Starts from zeros because ReadLevelTable leaves the list alone when the saved text is empty
    // or refused, as on a first run. A longer text grows the list past min_level, which must not
    // be negative, as the cast would turn it into a huge size.
    levelStarAry.assign(static_cast<size_t>(LevelConfigBase::min_level), 0);
    ReadLevelTable(Util::ReadStringPrefs("levelStarString", ""), levelStarAry, kMaxStars);
    levelScoreAry.assign(static_cast<size_t>(LevelConfigBase::min_level), 0);
    ReadLevelTable(Util::ReadStringPrefs("levelScoreString", ""), levelScoreAry, INT_MAX);
    RaiseUnlockToTables();

    // The value -1 marks that nothing is unlocked yet; RaiseUnlockToTables leaves it in place when
    // neither table has an entry above 0. Play then opens at level 1.
    if (LevelConfigBase::unlock_level == -1) {
        LevelConfigBase::unlock_level = 1;
        LevelConfigBase::current_level = 1;
        LevelConfigBase::before_level = -1;
    } else {
        LevelConfigBase::current_level = LevelConfigBase::unlock_level;
    }

    // A result a previous run could not send is sent with the next upload.
    if (engine::Prefs::instance().getInt(kUploadPendingKey, 0) == 1 && validSlot(levelMode_Index))
        CanSubmitToServer[static_cast<size_t>(levelMode_Index)] = true;

    if (IsDebug) {
        NetAvailable = true;
        earn_gem = 1;
        GameConfig::GEMNUM = 10;
    }
    if (check_sign) CheckSignIn();
    if (engine::Prefs::instance().readOnly())
        TostMessage(i18n::mark("Progress cannot be saved here: the game's data folder may not be written"));
    engine::Prefs::onWriteFailed([] {
        GameData::getInstance().TostMessage(i18n::mark(
            "Progress could not be saved: the disk is full. It is kept, and saved as soon as there is room"));
    });
}

// LastTimes moves only when a full DayTimes has passed since it was set. With 100000 saved, a call
// at 115000 changes nothing, while one at 120000 saves 120000 and turns LogSign off. A missing
// value reads as 0.
void GameData::CheckSignIn() {
    int now = Util::GetTimes();
    if (now - Util::ReadIntPrefs("LastTimes", 0) >= Constant::DayTimes) {
        Util::SaveIntPrefs("LastTimes", now);
        LogSign = false;
    }
}

void GameData::RequestSceneData() {
    if (activate_bool == 0) {
        if (auto* gi = GameInterface.get()) gi->RequestGameData();
        needUpdateOnline = false;
    }
    if (android())
        if (auto* gi = GameInterface.get()) gi->GetNetWorkState();
}

// Score and stars are separate bests, so a replay can improve one and leave the other. The score
// goes first; the star part may then return early without undoing it.
void GameData::SaveLeveStarAndScore(int level, int stars, int score) {
    // Past the level file's last level the saved tables (cut to its length)
    // would lose the entry and the unlock at the next start.
    if (level < 1 || (LevelConfigBase::total_level > 0 && level > LevelConfigBase::total_level)) {
        engine::Log::warn("game data: no level ", level, " to record");
        return;
    }
    size_t i = static_cast<size_t>(level - 1);
    if (levelScoreAry.size() <= i) levelScoreAry.resize(i + 1, 0);
    if (levelStarAry.size() <= i) levelStarAry.resize(i + 1, 0);
    // Checked before anything is saved because MarkUploadPending indexes the flag list with this
    // slot and makes no check of its own.
    if (!validSlot(levelMode_Index)) return;

    // An entry of 0 counts as not played, so a first result is taken even when its score is 0.
    if (levelScoreAry[i] < score || levelScoreAry[i] == 0) {
        levelScoreAry[i] = score;
        Util::SaveStringPrefs("levelScoreString", LevelTableString(levelScoreAry));
        // Has to follow the table update, since the best for this slot is the sum of the level
        // scores.
        saveHighSore(levelMode_Index, true);
        MarkUploadPending();
        // The counter passes 4 at the fifth improved score. It returns to 0 only when the request
        // goes out, so after a dropped one the next improvement tries again at once.
        if (++SaveTims > 4) SaveDataToServer();
    }
    if (levelStarAry[i] >= stars && levelStarAry[i] != 0) return;
    // Marked a second time because the upload above may just have cleared the flag, and it was
    // sent without these stars.
    MarkUploadPending();
    // Finishing level 7 with the unlock at 7 moves unlock and current level to 8 and the level
    // before to 7. Replaying level 3 leaves all three alone.
    if (level >= LevelConfigBase::unlock_level) {
        LevelConfigBase::unlock_level = level + 1;
        LevelConfigBase::current_level = LevelConfigBase::unlock_level;
        LevelConfigBase::before_level = level;
    }
    levelStarAry[i] = stars;
    Util::SaveStringPrefs("levelStarString", LevelTableString(levelStarAry));
}

void GameData::saveHighSore(int slot, bool submit) {
    if (!validSlot(slot)) return;
    // getHighScore takes the saved best into account, so this write cannot lower it.
    engine::Prefs::instance().setInt(highScoreKey(slot), getHighScore(slot));
    if (submit)
        if (auto* gi = GameInterface.get()) gi->SubmitScoreAuto(slot);
}

void GameData::saveHighSore(int slot, int value, bool submit) {
    if (!validSlot(slot)) return;
    auto& best = HIGHSCORE[static_cast<size_t>(slot)];
    // A lower value changes nothing here, yet the call goes on to save and, if asked, submit the
    // standing best.
    if (best < value) best = value;
    saveHighSore(slot, submit);
}

// More than a getter: it raises the best in memory and may write it to the preferences. With 300
// in memory, 500 saved and a level total of 650, the best goes to 500, then to 650, which is saved
// and returned.
int GameData::getHighScore(int slot) {
    if (!validSlot(slot)) return 0;
    auto stored = [&] { return engine::Prefs::instance().getInt(highScoreKey(slot), 0); };
    // Level scores come from the server and the host too: the total
    // saturates instead of wrapping.
    auto levelTotal = [&] {
        long long sum = 0;
        // Entries past the loaded level file stay out of the total. The inner max keeps a negative
        // level count from turning into a huge size in the cast.
        size_t n = std::min(levelScoreAry.size(), static_cast<size_t>(std::max(LevelConfigBase::total_level, 0)));
        for (size_t k = 0; k < n; ++k) sum += levelScoreAry[k];
        return static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
    };
    // With two boards, a slot whose type equals levelMode_Index is scored by its level total and
    // the others by their saved value. As InitAry sets them, types 0 and 1 with mode 0 give slot 0
    // the total and slot 1 its saved best.
    int candidate;
    if (LeaderNum <= 0)
        candidate = stored();
    else if (LeaderNum == 1)
        candidate = GameConfig::SaveServiceType == Constant::SAVE_HIGHMODE ? stored() : levelTotal();
    else
        candidate = static_cast<size_t>(slot) < HighscoreType.size() &&
                            HighscoreType[static_cast<size_t>(slot)] == levelMode_Index
                        ? levelTotal()
                        : stored();
    auto& best = HIGHSCORE[static_cast<size_t>(slot)];
    // The saved best counts too: before the level file is read the level
    // total is 0, and a best must never be written lower than it was.
    best = std::max(best, stored());
    if (best < candidate) {
        best = candidate;
        engine::Prefs::instance().setInt(highScoreKey(slot), candidate);
    }
    return best;
}

// Returns 0 for a level outside the table as well as for one without a score, so callers cannot
// tell the two apart.
int GameData::getScoreOflevel(int level) const {
    if (level < 1 || static_cast<size_t>(level) > levelScoreAry.size()) return 0;
    return levelScoreAry[static_cast<size_t>(level - 1)];
}

int GameData::getStarOfLevel(int level) const {
    if (level < 1 || static_cast<size_t>(level) > levelStarAry.size()) return 0;
    return levelStarAry[static_cast<size_t>(level - 1)];
}

// Pads with zeros and never shortens. It needs total_level, so it has an effect only once a level
// file has set that.
void GameData::ReInitLevelStarAry() {
    while (static_cast<int>(levelStarAry.size()) < LevelConfigBase::total_level) levelStarAry.push_back(0);
}

void GameData::ReInitLevelScoreAry() {
    while (static_cast<int>(levelScoreAry.size()) < LevelConfigBase::total_level) levelScoreAry.push_back(0);
    // The tables may reach past this level file (another file, a server's
    // copy); the unlock stays within the levels there are to play.
    int last = LevelConfigBase::total_level + 1;
    // One past the last level stands for all levels done: 30 levels allow an unlock of 31. Without
    // a level file the count is 0 and the limit would pull every unlock down to 1, hence the test.
    if (LevelConfigBase::total_level > 0) {
        if (LevelConfigBase::unlock_level > last) LevelConfigBase::unlock_level = last;
        if (LevelConfigBase::current_level > last) LevelConfigBase::current_level = last;
    }
}

void GameData::RaiseUnlockToTables() {
    // Gives the level after the last one with a result, ignoring gaps: 3|2|0|1|0 gives 5 although
    // level 3 has none. A table without results gives -1.
    auto reach = [](const std::vector<int>& list) {
        for (size_t k = list.size(); k > 0; --k)
            if (list[k - 1] >= 1) return static_cast<int>(k) + 1;
        return -1;
    };
    int unlock = std::max(reach(levelStarAry), reach(levelScoreAry));
    if (LevelConfigBase::total_level > 0) unlock = std::min(unlock, LevelConfigBase::total_level + 1);
    // The unlock is only ever raised here, so a shorter or emptier table cannot take levels back.
    if (unlock > LevelConfigBase::unlock_level) LevelConfigBase::unlock_level = unlock;
}

// The slot is ignored. A kind other than "star" or "score" merges nothing, but the current level
// is still moved to the unlock.
void GameData::LoadGameData(int /*slot*/, const std::string& kind, const std::string& text) {
    if (kind == "star" || kind == "score") {
        bool star = kind == "star";
        std::vector<int> list;
        // Another copy (the server's, the host's) is merged level by level:
        // the better of the two results, so progress never goes down.
        if (ReadLevelTable(text, list, star ? kMaxStars : INT_MAX)) {
            auto& mine = star ? levelStarAry : levelScoreAry;
            // Grown first so that every index of the incoming list exists in ours. Merging 1|2|1
            // into 3|0|1 then gives 3|2|1.
            if (mine.size() < list.size()) mine.resize(list.size(), 0);
            bool changed = false;
            for (size_t k = 0; k < list.size(); ++k)
                if (list[k] > mine[k]) {
                    mine[k] = list[k];
                    changed = true;
                }
            if (changed) Util::SaveStringPrefs(star ? "levelStarString" : "levelScoreString", LevelTableString(mine));
            RaiseUnlockToTables();
        }
    }
    if (LevelConfigBase::unlock_level == -1) {
        LevelConfigBase::unlock_level = 1;
        LevelConfigBase::current_level = 1;
        LevelConfigBase::before_level = -1;
    } else {
        LevelConfigBase::current_level = LevelConfigBase::unlock_level;
    }
}

void GameData::SaveDataToServer() {
    auto* gi = GameInterface.get();
    if (GameConfig::SaveServiceType == Constant::SAVE_HIGHMODE) {
        if (!validSlot(scoreMode_Index) || !gi) return;
        // As in the level mode: the flags stay set when the request spacing
        // drops the upload.
        if (gi->SaveLeveStarAndScore(getHighScore(scoreMode_Index), "1", "1")) {
            CanSubmitToServer[static_cast<size_t>(scoreMode_Index)] = false;
            GameConfig::GEMCHANGE = false;
        }
        return;
    }
    // The tables go out only when the loaded file has exactly min_level levels. With no file read,
    // or one of another length, nothing is sent and the pending mark stays.
    if (LevelConfigBase::total_level == 0 || LevelConfigBase::total_level != LevelConfigBase::min_level) return;
    if (!validSlot(levelMode_Index) || !gi) return;
    // The pending flag and the counter are cleared only when the request
    // goes out: one dropped by the request spacing is tried again at the
    // next improvement, quit or focus loss.
    if (gi->SaveLeveStarAndScore(getHighScore(levelMode_Index), LevelTableString(levelStarAry),
                                 LevelTableString(levelScoreAry))) {
        CanSubmitToServer[static_cast<size_t>(levelMode_Index)] = false;
        SaveTims = 0;
    }
}

// Sets two marks: the flag serves this run, and the preference lets the next start pick up an
// unsent result. The preference is written only if not already 1, which spares a write on each
// improvement. The caller must have checked levelMode_Index.
void GameData::MarkUploadPending() {
    CanSubmitToServer[static_cast<size_t>(levelMode_Index)] = true;
    if (engine::Prefs::instance().getInt(kUploadPendingKey, 0) != 1) Util::SaveIntPrefs(kUploadPendingKey, 1);
}

void GameData::UploadAcknowledged(const std::string& starText, const std::string& scoreText) {
    if (!engine::Prefs::instance().has(kUploadPendingKey)) return;
    // The mark goes only if the acknowledged texts equal the present tables. If a level improved
    // while the request was under way, the texts differ and the mark stays for the next upload.
    if (starText == LevelTableString(levelStarAry) && scoreText == LevelTableString(levelScoreAry))
        engine::Prefs::instance().deleteKey(kUploadPendingKey);
}

void GameData::SaveGemNum(bool change) {
    // A change once noted is kept: passing false saves the balance but does not clear an earlier
    // true.
    if (!GameConfig::GEMCHANGE) GameConfig::GEMCHANGE = change;
    Util::SaveIntPrefs("GemNum", GameConfig::GEMNUM);
}

void GameData::ShowLeaderBoard() {
    if (auto* gi = GameInterface.get()) gi->ShowLeaderBoard();
}

void GameData::ShowMoreGame() {
    if (!android()) return;
    if (auto* gi = GameInterface.get()) gi->ShowMoreGame();
}

void GameData::HideAd() {
    if (auto* gi = GameInterface.get()) gi->HideAd();
}

void GameData::ShowAd() {
    if (auto* gi = GameInterface.get()) gi->ShowAd();
}

void GameData::ShowInterstitial() {
    auto* gi = GameInterface.get();
    if (!gi) return;
    // On Android the roll is skipped and every request is passed on. Elsewhere the roll must fall
    // below InterAd_rate, so a higher rate shows more.
    if (android() || engine::Random::range(0, 9) < InterAd_rate) gi->ShowInterstitial();
}

void GameData::TostMessage(const std::string& text) {
    if (!android()) return;
    // The translation happens here, so callers hand over the source text and not a translated one.
    if (auto* gi = GameInterface.get()) gi->TostMessage(i18n::tr(text));
}

void GameData::ShowWindows(const std::string& title, const std::string& content) {
    if (!android()) return;
    if (auto* gi = GameInterface.get()) gi->ShowWindows(i18n::tr(title), i18n::tr(content));
}

void GameData::OpenWebUrl(const std::string& url) {
    if (!android()) return;
    if (auto* gi = GameInterface.get()) gi->OpenStoreApp(url);
}

void GameData::RegisterSensor() {
    if (!android()) return;
    if (auto* gi = GameInterface.get()) gi->RegisterSensor();
}

void GameData::UnregisterSensor() {
    if (!android()) return;
    if (auto* gi = GameInterface.get()) gi->UnregisterSensor();
}

std::string GameData::LevelTableString(const std::vector<int>& list) {
    // Every entry is kept, also those past the level file in use: results
    // of a longer file stay for when it is played again.
    size_t n = std::max(list.size(), static_cast<size_t>(std::max(LevelConfigBase::total_level, 0)));
    std::string out;
    for (size_t k = 0; k < n; ++k) {
        if (k) out += '|';
        // Levels beyond the list are written as 0: entries 3 and 1 with four levels give
        // "3|1|0|0". UploadAcknowledged compares such texts, so equal tables must give equal
        // texts.
        out += std::to_string(k < list.size() ? list[k] : 0);
    }
    return out;
}

int GameData::ParseEntry(std::string_view entry, bool log) {
    int value = 0;
    auto [p, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    // The number must fill the whole entry: from_chars stops at the x of "12x" without an error,
    // so the end pointer is compared too. A number too large for an int sets the error code and
    // also reads as 0.
    if (entry.empty() || ec != std::errc() || p != entry.data() + entry.size()) {
        if (log) engine::Log::warn("game data: level table entry '", entry, "' is not a number; read as 0");
        return 0;
    }
    return value;
}

bool GameData::ReadLevelTable(const std::string& text, std::vector<int>& list, int maxValue) {
    // Fewer than six entries, or five bars, is not taken as a table. On a false return the list is
    // unchanged, which InitGameData and LoadGameData rely on.
    if (text.empty() || entryCount(text) < 6) return false;
    if (static_cast<size_t>(entryCount(text)) > FieldLimits::levelEntries) {
        engine::Log::warn("game data: a level table of ", entryCount(text), " entries is longer than the ",
                          FieldLimits::levelEntries, " levels it can hold; ignored");
        return false;
    }
    size_t i = 0, bad = 0;
    std::string firstBad;
    std::string_view rest = text;
    while (true) {
        auto bar = rest.find('|');
        // The list grows as needed, and entries beyond the end of the text keep their old values.
        if (i >= list.size()) list.push_back(0);
        // With no bar left the position is npos and substr takes the whole rest, so the last entry
        // is parsed before the loop ends. A trailing bar yields one more, empty entry, read as 0.
        std::string_view entry = rest.substr(0, bar);
        int value = 0;
        auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
        if (entry.empty() || ec != std::errc() || end != entry.data() + entry.size()) {
            value = 0;
            // The cut at 32 bytes keeps the log line short but can split a character, so the text
            // goes through validUtf8 before it is logged.
            if (bad++ == 0) firstBad = std::string(entry.substr(0, 32));
        }
        // Stored and received tables alike: a value outside what it can
        // mean (negative, more than three stars) is brought within it.
        list[i] = std::clamp(value, 0, maxValue);
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
        ++i;
    }
    // One line per table, however many entries are bad.
    if (bad)
        engine::Log::warn("game data: level table entry '", engine::validUtf8(firstBad), "' is not a number; read as 0",
                          bad > 1 ? " (and " + std::to_string(bad - 1) + " more)" : std::string());
    return true;
}

bool GameData::validSlot(int slot) const {
    // The sign is tested before the casts, which would turn a negative slot into a huge index. A
    // refusal is logged here, so callers simply return.
    bool ok = slot >= 0 && static_cast<size_t>(slot) < HIGHSCORE.size() &&
              static_cast<size_t>(slot) < SubmitHighScore.size() &&
              static_cast<size_t>(slot) < CanSubmitToServer.size();
    if (!ok) engine::Log::warn("game data: no leaderboard slot ", slot);
    return ok;
}

bool GameData::android() const { return GameConfig::Platform == Constant::ANDROID; }

void GameData::reset() {
    // Rebuilt in place so references held by callers stay valid.
    this->~GameData();
    ::new (this) GameData();
    // The two display flags refer to storage in FrameworkFlags, which rebuilding the object does
    // not touch, so they are cleared by hand, as is the server override. GameConfig keeps its
    // values and has a reset of its own.
    IsDebug = false;
    ShowMainAd = false;
    AdaptionMain = false;
    serverOverride().clear();
}

}  // namespace duolink
