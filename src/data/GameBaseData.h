#pragma once

#include <string>
#include <vector>

#include "core/utils/FrameworkFlags.h"
#include "data/Constant.h"
#include "engine/base/Object.h"

namespace duolink {

class IPhoneInterface;

// The fields of the game data store, with their start values.
class GameBaseData {
public:
    GameBaseData() = default;
    GameBaseData(const GameBaseData&) = delete;
    GameBaseData& operator=(const GameBaseData&) = delete;

    // The platform interface (platform/PhoneInterface), seen through what the
    // store calls on it.
    engine::Ref<IPhoneInterface> GameInterface;
    bool music = true;
    bool sound = true;
    bool needUpdateOnline = true;
    bool LogSign = true;
    bool Init = false;
    int activate_bool = 0;
    int SaveTims = 0;
    bool needShowLevelScore = true;
    int levelMode_Index = 0;
    int scoreMode_Index = 1;
    int LeaderNum = 1;
    std::vector<int> HIGHSCORE{0};
    std::vector<int> SubmitHighScore{0};
    std::vector<bool> CanSubmitToServer{false};
    std::vector<std::string> leaderboardID;
    std::vector<int> HighscoreType;
    std::vector<int> levelStarAry;
    std::vector<int> levelScoreAry;
    std::string LeaderBoardType = "Corv";
    // Set by InitAry to the configured sync-server base.
    std::string ServerHost;
    std::string ConfigFilePath = "GameConfig/Hollowmere/";
    std::string ImagesFilePath = "GameImages/Hollowmere/";
    std::string RateAppId;
    std::string flowtujian_icon;
    std::string flowtui_appleId;
    std::string flowAppInfo;
    std::string config_json_name = "levels.txt";
    std::string IAd_Unit;
    std::string Phone_Name;
    std::string UserEmails;
    std::string Phone_UUID;
    std::string PhoneRatio;
    std::string tujian_icon;
    std::string tujian_appId;
    // The display flags live in the framework (which cannot see the game);
    // these reference that storage, so both read and write the same bools.
    bool& ShowMainAd = Corvane::Core::Utils::FrameworkFlags::ShowMainAd;
    bool& AdaptionMain = Corvane::Core::Utils::FrameworkFlags::AdaptionMain;
    bool check_sign = true;
    bool needloadWeb_Config = false;
    int ScreenWidth = 0;
    int ScreeHeight = 0;
    int ScreenMode = Constant::LANDSCAPE;
    int InterAd_rate = 5;
    bool NetAvailable = false;
    int Rated = 0;
    int local_config_version = 0;
    int web_config_version = 1;
    int earn_gem = 0;
    int updateVersion = 0;
    int InAdShow = 0;
    int IAd_Show = 1;
    int update_time_cha = 1;
    int appId = 75;
    int tuijian_Rate = 0;
    int ScenorValue = 0;
};

}  // namespace duolink
