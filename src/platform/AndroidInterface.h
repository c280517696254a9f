#pragma once

#include <string>

#include "platform/PhoneInterface.h"

namespace engine {
class NativeHost;
}

namespace duolink {

// The platform interface on the native host: every operation is one
// command to the host, and the host's answers arrive as calls by name.
class AndroidInterface : public PhoneInterface {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    void init() override;

    void ShowAd() override;
    void HideAd() override;
    void ShowInterstitial() override;
    void ShowLeaderBoard() override;
    void SubmitScoreAuto(int slot) override;
    void SubPhoneUUID(const std::string& id) override;
    void ShowMoreGame() override;
    void ShowFeedBack() override;
    void ShowFaceBook() override;
    void ShowTwitter() override;
    void ShowShare() override;
    void OpenStoreApp(const std::string& idOrUrl) override;
    void TostMessage(const std::string& text) override;
    void ShowWindows(const std::string& title, const std::string& content) override;
    void GetNetWorkState() override;
    void RegisterSensor() override;
    void UnregisterSensor() override;
    void SaveStarData(const std::string& text) override;
    void SaveScoreData(const std::string& text) override;
    void ReadLoaclData() override;

    // Host callbacks, each with one text.
    void LeaderBoardScoreCallback(const std::string& text);
    void LeaderScoreModecoreCallback(const std::string& text);
    void LeaderLevelModecoreCallback(const std::string& text);
    void LoadScoreDataCallBack(const std::string& text);
    void LoadStarDataCallBack(const std::string& text);
    void CallBackNetState(const std::string& text);
    void BackUmengData(const std::string& text);
    void BackUserNameData(const std::string& text);
    void SensorCallBack(const std::string& text);

    // The host's current activity; fetched by init.
    engine::NativeHost* activity = nullptr;

private:
    void send(const std::string& command, const std::string& argument = defaultArgument);
    void raiseSlot(int slot, const std::string& text);
};

}  // namespace duolink
