#pragma once

#include <string>

#include "core/display/DisplayObject.h"
#include "engine/scene/Template.h"

namespace Corvane::Core::Display {
class AnimScale;
class DisplayObjectContainer;
class SimpleButton;
}  // namespace Corvane::Core::Display

namespace duolink {

class UHttp;

// The cross-promotion banner: a breathing icon of another app with a
// button over it and a scrolling line of text beside it. One object in the
// scene, found and adopted by the stage at start-up; pages show it at a
// position and the page manager hides it. A press opens the app's store
// page, is reported, and retires the banner for that app for good.
class FlowAds : public Corvane::Core::Display::DisplayObject {
public:
    // Size of the text's clip, design px.
    static constexpr float kInfoWidth = 120;
    static constexpr float kInfoHeight = 25;

    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    // Called by start-up; nothing to do.
    void Init() {}
    // Icon and app named, not yet pressed for this app, network known up.
    static bool CanShow();
    void CheckImage();
    void ShowFlowAds(float x, float y);
    void HideFlowAds();
    void ShowApp(bool show);
    // Rebuilds the scrolling text from the current flowAppInfo.
    void UpdateFlowInfo();
    void loadCompletedHandle();
    void loadErrorHandle();
    void PressFlowAdsHandle();

    void start() override;
    void Dispose() override;

    // The preference key that marks a pressed banner for an app.
    static std::string PressedKey(const std::string& appId) { return appId + "_flowtui"; }

    engine::Ref<UHttp> Http;
    engine::Template Fonts_link;
    engine::Ref<Corvane::Core::Display::SimpleButton> Btn;
    engine::Ref<Corvane::Core::Display::AnimScale> ImageAnim;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> appInfo;
    bool loadAds = false;

private:
    Corvane::Core::Events::EventHandlerFunction pressHandler() { return {this, &FlowAds::PressFlowAdsHandle}; }
    engine::Ref<Corvane::Core::Display::DisplayObject> infoText_;
    // The app whose icon is loaded; a press retires that one.
    std::string loadedApp_;
};

}  // namespace duolink
