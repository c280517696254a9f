#pragma once

#include <string>

#include "core/display/DisplayObject.h"

namespace duolink {

// The platform interface: a display object on the stage whose node is
// named "AndroidManager", the name the native host addresses its callbacks
// to. Its platform operations do nothing here; the Android and iOS variants
// supply them. The sync-server requests run on it as well.
class PhoneInterface : public Corvane::Core::Display::DisplayObject {
public:
    static constexpr const char* objectName = "AndroidManager";
    static constexpr const char* defaultArgument = "corv";

    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    void start() override;
    virtual void init();

    virtual void ShowAd() {}
    virtual void HideAd() {}
    virtual void ShowInterstitial() {}
    virtual void ShowLeaderBoard() {}
    virtual void SubmitScoreAuto(int /*slot*/) {}
    virtual void SubPhoneUUID(const std::string& /*id*/) {}
    virtual void ShowMoreGame() {}
    virtual void ShowFeedBack() {}
    virtual void ShowFaceBook() {}
    virtual void ShowTwitter() {}
    virtual void ShowShare() {}
    virtual void OpenStoreApp(const std::string& /*idOrUrl*/) {}
    virtual void TostMessage(const std::string& /*text*/) {}
    virtual void ShowWindows(const std::string& /*title*/, const std::string& /*content*/) {}
    virtual void GetNetWorkState() {}
    virtual void RegisterSensor() {}
    virtual void UnregisterSensor() {}
    virtual void SaveStarData(const std::string& /*text*/) {}
    virtual void SaveScoreData(const std::string& /*text*/) {}
    virtual void ReadLoaclData() {}

    // Sync-server exchanges; the protocol itself lives with the sync service.
    bool enableConnectService();
    void RequestGameData();
    void UpdateOnlineConfig();
    // Upload of progress; false when the request spacing dropped it.
    bool SaveLeveStarAndScore(int score, const std::string& starText, const std::string& scoreText);
    void SubmitTuiStatistics(const std::string& storeId, int kind);
    void SubmitStatistics(const std::string& storeId, int kind);

    // The stage's ad forwarders: nothing on the iPhone platform, else the
    // game data's ad operations. Game-side because the stage cannot see the game.
    static void StageShowAd();
    static void StageHideAd();
    static void StageShowInterstitial();

    int lastConnectTime = -1;
};

}  // namespace duolink
