#pragma once

#include <string>

#include "core/display/DisplayObject.h"

namespace duolink {

// What the data store calls on the platform interface (its GameInterface):
// declared here so that data/ does not depend on platform/, implemented by
// platform's PhoneInterface and its Android and iOS variants.
class IPhoneInterface : public Corvane::Core::Display::DisplayObject {
public:
    virtual void init() = 0;

    virtual void ShowAd() = 0;
    virtual void HideAd() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowLeaderBoard() = 0;
    virtual void SubmitScoreAuto(int slot) = 0;
    virtual void SubPhoneUUID(const std::string& id) = 0;
    virtual void ShowMoreGame() = 0;
    virtual void ShowFeedBack() = 0;
    virtual void ShowFaceBook() = 0;
    virtual void ShowTwitter() = 0;
    virtual void ShowShare() = 0;
    virtual void OpenStoreApp(const std::string& idOrUrl) = 0;
    virtual void TostMessage(const std::string& text) = 0;
    virtual void ShowWindows(const std::string& title, const std::string& content) = 0;
    virtual void GetNetWorkState() = 0;
    virtual void RegisterSensor() = 0;
    virtual void UnregisterSensor() = 0;
    virtual void SaveStarData(const std::string& text) = 0;
    virtual void SaveScoreData(const std::string& text) = 0;
    virtual void ReadLoaclData() = 0;

    // Sync-server exchanges.
    virtual bool enableConnectService() = 0;
    virtual void RequestGameData() = 0;
    virtual void UpdateOnlineConfig() = 0;
    // Upload of progress; false when the request spacing dropped it.
    virtual bool SaveLeveStarAndScore(int score, const std::string& starText, const std::string& scoreText) = 0;
    virtual void SubmitTuiStatistics(const std::string& storeId, int kind) = 0;
    virtual void SubmitStatistics(const std::string& storeId, int kind) = 0;
};

}  // namespace duolink
