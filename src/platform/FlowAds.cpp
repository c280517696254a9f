/*
 * Downloads a promotion icon, shows it as an animated banner with scrolling text, and retires it
 * once pressed. start hides the parts and begins the download; the completion event puts the
 * texture on the sprite and sets loadAds, which opens the gate for ShowFlowAds and HideFlowAds.
 * Two states steer the flow: Http being set means a download was already begun, loadAds means
 * there is a picture to show. A press closes the gate again and leaves a mark in the preferences
 * that CanShow reads before another download.
 */
#include "platform/FlowAds.h"

#include "core/display/AnimScale.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/ISoundPlayer.h"
#include "core/display/SimpleButton.h"
#include "core/events/MouseEvent.h"
#include "core/fonts/ImageText.h"
#include "core/fonts/MoveImageTxt.h"
#include "data/Constant.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "engine/base/CallTable.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "platform/PhoneInterface.h"
#include "platform/UHttp.h"

namespace duolink {

using Corvane::Core::Events::MouseEvent;
using Corvane::Core::Fonts::ImageText;
using Corvane::Core::Fonts::MoveImageTxt;

const engine::CallTable& FlowAds::calls() { return DisplayObject::calls(); }

void FlowAds::start() {
    // The size constants are in design px and the mask takes hundredths of that, so 120 by 25
    // becomes 1.2 by 0.25.
    if (auto* info = appInfo.get())
        if (auto* m = info->mask()) m->size = {kInfoWidth / 100, kInfoHeight / 100};
    ShowApp(false);
    CheckImage();
}

bool FlowAds::CanShow() {
    const GameData& gd = GameData::getInstance();
    if (gd.flowtujian_icon.empty() || gd.flowtui_appleId.empty()) return false;
    // The mark belongs to one app id: for "123" the key is "123_flowtui". A new id from the server
    // therefore starts unpressed.
    if (Util::ReadIntPrefs(PressedKey(gd.flowtui_appleId), 0) == 1) return false;
    return gd.NetAvailable;
}

void FlowAds::CheckImage() {
    if (!CanShow() || !node()) return;
    const GameData& gd = GameData::getInstance();
    // Remembered when the request starts, because a configuration reply may replace
    // flowtui_appleId later while this app's icon is still the one on screen.
    loadedApp_ = gd.flowtui_appleId;
    if (auto* old = Http.get()) old->Dispose();
    UHttp* http = UHttp::Create(node());
    Http = http;
    http->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE,
                           Corvane::Core::Events::EventHandlerFunction(this, &FlowAds::loadCompletedHandle));
    http->addEventListener(UHttp::EVENT_HTTP_ERROR,
                           Corvane::Core::Events::EventHandlerFunction(this, &FlowAds::loadErrorHandle));
    http->Read(gd.flowtujian_icon + ".png", UHttp::image, true, false,
               Constant::ImageServiceHost + Constant::image_Path);
}

void FlowAds::loadCompletedHandle() {
    UHttp* http = Http.get();
    auto* anim = ImageAnim.get();
    // Leaving here keeps loadAds false with Http still set, so ShowFlowAds neither shows the
    // banner nor starts another download.
    if (!http || !http->GetTexture() || !anim || !anim->node()) {
        engine::Log::info("FlowAds: the icon loaded without a picture; the banner stays hidden");
        return;
    }
    auto* r = anim->node()->getComponent<engine::SpriteRenderer>();
    if (!r) r = anim->node()->addComponent<engine::SpriteRenderer>();
    r->sortingLayerName = "FlowAd";
    r->material().mainTexture = http->GetTexture();
    anim->Init(engine::Table{{"isLoop", true}, {"ScaleBig", 0.08f}, {"ScaleSmall", 0.12f}});
    UpdateFlowInfo();
    // Loading alone does not make the banner visible; the next ShowFlowAds call does.
    loadAds = true;
}

void FlowAds::UpdateFlowInfo() {
    // The old text goes before the checks below, so an empty flowAppInfo leaves the banner without
    // text instead of with a stale line.
    if (auto* old = infoText_.get()) old->Dispose();
    infoText_.reset();
    const std::string& info = GameData::getInstance().flowAppInfo;
    auto* box = appInfo.get();
    if (info.empty() || !box || !box->node() || !Fonts_link) return;
    engine::Node* n = Fonts_link.instantiate(box->node());
    auto* text = n ? n->getComponent<MoveImageTxt>() : nullptr;
    if (!text) {
        // The instance already hangs under the box, so it has to be removed by hand when it is of
        // no use.
        if (n) n->destroy();
        engine::Log::warn("FlowAds: the text template makes no scrolling text");
        return;
    }
    box->addChild(text, true);
    text->Init("font1", info,
               engine::Table{{ImageText::Fonts_UpToLowDiff, 0},
                             {ImageText::Fonts_FontWidth, 18},
                             {ImageText::Fonts_SortLayer, "FlowAd"},
                             {ImageText::Fonts_SortId, 1},
                             {ImageText::Fonts_Scale, 0.7f},
                             {MoveImageTxt::Fonts_TextShowWidth, kInfoWidth}});
    infoText_ = text;
}

void FlowAds::loadErrorHandle() {
    // The loader is kept, so no later ShowFlowAds tries again this run.
    engine::Log::info("FlowAds: the banner icon did not load; no banner this run");
}

void FlowAds::ShowFlowAds(float px, float py) {
    if (loadAds) {
        if (GameData::getInstance().NetAvailable) {
            SetFlashPostion(px, py);
            ShowApp(true);
        }
    } else if (!Http) {
        // Reached when CheckImage turned back earlier, for example because the network was not yet
        // known to be up at start.
        CheckImage();
    }
}

void FlowAds::HideFlowAds() {
    if (loadAds) ShowApp(false);
}

void FlowAds::ShowApp(bool show) {
    auto* info = appInfo.get();
    auto* anim = ImageAnim.get();
    auto* btn = Btn.get();
    if (show) {
        if (info) info->visible(true);
        if (btn) {
            btn->visible(true);
            // Taken off first so that two shows in a row leave one registration and a press is
            // handled once.
            btn->removeEventListener(MouseEvent::MOUSE_UP, pressHandler());
            btn->addEventListener(MouseEvent::MOUSE_UP, pressHandler());
        }
        if (anim) {
            anim->visible(true);
            anim->RunAnim(false);
        }
    } else {
        if (info) info->visible(false);
        if (anim) {
            anim->StopAnim();
            anim->visible(false);
        }
        if (btn) {
            btn->removeEventListener(MouseEvent::MOUSE_UP, pressHandler());
            btn->visible(false);
        }
    }
}

void FlowAds::PressFlowAdsHandle() {
    if (auto* player = SoundPlayer()) player->PlaySound(GameConfig::ButtonClip, 1, 0, 0);
    GameData& gd = GameData::getInstance();
    // The id is copied and used for the store page, the mark and the report alike, so the three
    // agree.
    const std::string app = loadedApp_.empty() ? gd.flowtui_appleId : loadedApp_;
    auto* gi = gd.GameInterface.get();
    if (gi) gi->OpenStoreApp(app);
    // Hidden before loadAds is cleared, since HideFlowAds does nothing once the flag is false.
    if (loadAds) ShowApp(false);
    loadAds = false;
    Util::SaveIntPrefs(PressedKey(app), 1);
    if (gi) gi->SubmitTuiStatistics(app, Constant::FlowTuiType);
}

void FlowAds::Dispose() {
    if (deleted()) return;
    // The loader's events are bound to this object, so it is disposed before the base class takes
    // the object down.
    if (auto* http = Http.get()) http->Dispose();
    Http.reset();
    DisplayObject::Dispose();
}

}  // namespace duolink
