#pragma once

#include <string>

#include "platform/PhoneInterface.h"

namespace duolink {

// The iOS variant. No native side exists in this configuration: the ad
// operations go to the stage's forwarders (inert on the iPhone platform),
// score submission keeps its bookkeeping without posting, the rest do nothing.
class IphoneInterface : public PhoneInterface {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    void init() override;

    void ShowLeaderBoard() override {}
    void ShowMoreGame() override {}
    void ShowAd() override;
    void HideAd() override;
    void ShowInterstitial() override;
    void ShowWindows(const std::string&, const std::string&) override {}
    // True when the store id is long enough to open.
    bool OpenRatePage();
    void OpenStoreApp(const std::string& id) override { OpenStoreId(id); }
    bool OpenStoreId(const std::string& id);
    void SaveScoreData(const std::string&) override {}
    void SaveStarData(const std::string&) override {}
    void ShowFeedBack() override {}
    void ShowFaceBook() override {}
    void SubmitScoreAuto(int slot) override;

    // Empty leaderboard placeholder, made by init when there are slots.
    engine::Ref<engine::Component> GameCenterObj;
};

}  // namespace duolink
