/*
 * Holds the texts, button sound, banner and ad chance that several windows share, as free
 * functions with no state of their own. The sound and banner functions reach their player through
 * the display object passed in, and do nothing when that player is missing or of another type.
 */
#include "screens/RoundWindowParts.h"

#include "board/Data.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/Stage.h"
#include "core/fonts/ImageText.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Random.h"
#include "platform/FlowAds.h"
#include "sound/SoundManage.h"

namespace duolink::RoundWindowParts {

using Corvane::Core::Fonts::ImageText;

// The message set has rows of 290 by 30 at scale 0.8, the button set a room of 130 instead; the
// other keys are the same in both. The table is returned by value, so a caller can change keys
// without affecting other windows.
engine::Table textSet(bool message) {
    if (message)
        return {{"offY", -14.0},      {"upToLowdifference", 0.0}, {"fontWidth", 18.0},
                {"rowWidth", 290.0},  {"rowHeight", 30.0},        {"sortLayer", std::string("win")},
                {"sortId", 3.0},      {"scale", 0.8},             {"align", double(ImageText::alignCenter)}};
    // Button labels: the narrowest button's face.
    return {{"offY", -14.0},
            {"fontWidth", 18.0},
            {"room", 130.0},
            {"sortLayer", std::string("win")},
            {"upToLowdifference", 0.0},
            {"sortId", 3.0},
            {"align", double(ImageText::alignCenter)}};
}

void putText(const Corvane::Core::Display::DisplayObject& window,
             Corvane::Core::Display::DisplayObjectContainer* holder, const std::string& text, bool message) {
    putText(window, holder, text, textSet(message));
}

void putText(const Corvane::Core::Display::DisplayObject& window,
             Corvane::Core::Display::DisplayObjectContainer* holder, const std::string& text,
             const engine::Table& para) {
    ImageText::Put(window.stage(), holder, "font1", text, para);
}

void buttonSound(const Corvane::Core::Display::DisplayObject& from) {
    // With no wait and no delay, SoundManage plays the clip at once and registers no request.
    if (auto* s = dynamic_cast<SoundManage*>(from.Sound())) s->PlaySound(GameConfig::ButtonClip, 1, 0, 0);
}

void interstitialRule() {
    // The level test comes first, so level 1 draws no random number. A draw of 5 shows nothing, a
    // draw of 6 asks for the ad.
    if (Data::currentLevel > 1 && engine::Random::range(0, 9) > 5) GameData::getInstance().ShowInterstitial();
}

void showFlowAds(const Corvane::Core::Display::DisplayObject& window) {
    auto* st = window.stage();
    if (auto* ads = st ? dynamic_cast<FlowAds*>(st->FlowAdsObject()) : nullptr) ads->ShowFlowAds(120, 180);
}

void hideFlowAds(const Corvane::Core::Display::DisplayObject& window) {
    auto* st = window.stage();
    // A null stage leaves ads null, which ends the test before loadAds is read.
    if (auto* ads = st ? dynamic_cast<FlowAds*>(st->FlowAdsObject()) : nullptr; ads && ads->loadAds)
        ads->HideFlowAds();
}

}  // namespace duolink::RoundWindowParts
