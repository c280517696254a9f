#pragma once

#include <string>

#include "data/IPhoneInterface.h"

namespace duolink {

// The platform interface: a display object on the stage whose node is
// named "AndroidManager", the name the native host addresses its callbacks
// to. Its platform operations do nothing here; the Android and iOS variants
// supply them. The sync-server requests run on it as well.
class PhoneInterface : public IPhoneInterface {
public:
    static constexpr const char* objectName = "AndroidManager";
    static constexpr const char* defaultArgument = "corv";

    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    void start() override;
    void init() override;

    void ShowAd() override {}
    void HideAd() override {}
    void ShowInterstitial() override {}
    void ShowLeaderBoard() override {}
    void SubmitScoreAuto(int /*slot*/) override {}
    void SubPhoneUUID(const std::string& /*id*/) override {}
    void ShowMoreGame() override {}
    void ShowFeedBack() override {}
    void ShowFaceBook() override {}
    void ShowTwitter() override {}
    void ShowShare() override {}
    void OpenStoreApp(const std::string& /*idOrUrl*/) override {}
    void TostMessage(const std::string& /*text*/) override {}
    void ShowWindows(const std::string& /*title*/, const std::string& /*content*/) override {}
    void GetNetWorkState() override {}
    void RegisterSensor() override {}
    void UnregisterSensor() override {}
    void SaveStarData(const std::string& /*text*/) override {}
    void SaveScoreData(const std::string& /*text*/) override {}
    void ReadLoaclData() override {}

    // Sync-server exchanges; the protocol itself lives with the sync service.
    bool enableConnectService() override;
    void RequestGameData() override;
    void UpdateOnlineConfig() override;
    // Upload of progress; false when the request spacing dropped it.
    bool SaveLeveStarAndScore(int score, const std::string& starText, const std::string& scoreText) override;
    void SubmitTuiStatistics(const std::string& storeId, int kind) override;
    void SubmitStatistics(const std::string& storeId, int kind) override;

    // The stage's ad forwarders: nothing on the iPhone platform, else the
    // game data's ad operations. Game-side because the stage cannot see the game.
    static void StageShowAd();
    static void StageHideAd();
    static void StageShowInterstitial();

    int lastConnectTime = -1;
};

}  // namespace duolink
