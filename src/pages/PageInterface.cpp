/*
 * Gives pages their life cycle and shared services such as sound, shake, tips and pop-ups. OnInit
 * makes the page the root of its children, OnShow makes it the current page and Dispose releases
 * it, each reachable by name through calls(). For a pop-up, a Show method tests its conditions,
 * OpenPopup builds the window from rows and keeps it in PopupObj, and PopUpCloseHandle empties
 * that reference and acts on the button's name.
 */
#include "pages/PageInterface.h"

#include "core/display/ScreenAdaptation.h"
#include "core/display/Stage.h"
#include "data/Constant.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "engine/base/Log.h"
#include "effects/PageShake.h"
#include "effects/PageTimer.h"
#include "engine/base/Random.h"
#include "platform/FlowAds.h"
#include "platform/UHttp.h"
#include "windows/Popup.h"
#include "windows/Tip.h"
#include "core/fonts/ImageText.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "engine/scene/Node.h"
#include "platform/PhoneInterface.h"
#include "sound/MusicManage.h"
#include "sound/SoundManage.h"

namespace duolink {

using Corvane::Core::Display::ScreenAdaptation;
using Corvane::Core::Utils::Geom::CoordinateSystem;

// The entries point to virtual methods, so a name called on a derived page reaches its override.
const engine::CallTable& PageInterface::calls() {
    static const engine::CallTable table{
        &AdapteInterface::calls(),
        {{"OnInit", engine::CallTable::method(&PageInterface::OnInit)},
         {"OnShow", engine::CallTable::method(&PageInterface::OnShow)},
         {"Dispose", engine::CallTable::method(&PageInterface::Dispose)}}};
    return table;
}

void PageInterface::OnInit(int index) {
    // Windows inside the page find it through root(), as ResetProgressWin does to report its
    // answer.
    root(this);
    PAGE_INDEX = index;
}

void PageInterface::OnShow(const engine::Table&) { ScreenAdaptation::curPage = this; }

void PageInterface::Dispose() {
    if (deleted()) return;
    ScreenAdaptation::canDraw = false;
    // Only this page's own entry is cleared; another page that has become current keeps its place.
    if (ScreenAdaptation::curPage.get() == this) ScreenAdaptation::curPage.reset();
    if (auto* shake = _pageShake.get()) shake->Dispose();
    _pageShake.reset();
    AdapteInterface::Dispose();
    // This comes last, because destroying the node ends this component too.
    if (node()) node()->destroy();
}

void PageInterface::StartShake() {
    if (!_pageShake) {
        if (!node()) return;
        auto* shake = engine::Node::create("pageShakeMc", node())->addComponent<PageShake>();
        addChild(shake, true, "pageShakeMc");
        shake->init(this);
        _pageShake = shake;
    }
    _pageShake->StartShake();
}

void PageInterface::StopShake() {
    if (auto* shake = _pageShake.get()) shake->StopShake();
}

PageTimer& PageInterface::pageTimer() const { return PageTimer::getInstance(); }

// Applies the flag in GameData but neither changes nor saves it, so the caller sets it first, as
// SettingsPage::press does.
void PageInterface::SoundSelectHandle() {
    if (auto* s = dynamic_cast<SoundBase*>(Sound())) GameData::getInstance().sound ? s->UnMute() : s->Mute();
}

void PageInterface::MusicSelectHandle() {
    if (auto* m = dynamic_cast<SoundBase*>(Music())) GameData::getInstance().music ? m->UnMute() : m->Mute();
}

void PageInterface::FeedBackHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* gi = GameData::getInstance().GameInterface.get()) gi->ShowFeedBack();
}

void PageInterface::FaceBookHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* gi = GameData::getInstance().GameInterface.get()) gi->ShowFaceBook();
}

void PageInterface::PlaySound(int id) const {
    if (auto* s = dynamic_cast<SoundManage*>(Sound())) s->PlaySound(id, 1, 0, 0);
}

// A true answer also stores the time and so uses up the interval: ask only when the other
// conditions hold. With a PopRateTime of 50 and a stored 1000, a call at 1049 gives false; one at
// 1050 gives true and stores 1050.
bool PageInterface::EnablePopRate() {
    if (!GameData::getInstance().NetAvailable) return false;
    const int now = Util::GetTimes();
    if (now - Util::ReadIntPrefs("LastPopRateTimes", 0) < Constant::PopRateTime) return false;
    Util::SaveIntPrefs("LastPopRateTimes", now);
    return true;
}

// Works like EnablePopRate but with its own store key, so the two pop-ups do not delay each other.
bool PageInterface::EnablePopTui() {
    if (!GameData::getInstance().NetAvailable) return false;
    const int now = Util::GetTimes();
    if (now - Util::ReadIntPrefs("LastPopTuiTimes", 0) < Constant::PopTuiTime) return false;
    Util::SaveIntPrefs("LastPopTuiTimes", now);
    return true;
}

bool PageInterface::enableTuijian() const {
    const GameData& gd = GameData::getInstance();
    if (gd.tujian_icon.empty() || gd.tujian_appId.empty()) return false;
    // The key contains the app's id, so having opened one app does not stop a different one from
    // being recommended.
    return Util::ReadIntPrefs(gd.tujian_appId + "_tui", 0) != 1;
}

void PageInterface::ShowPopUpRate(bool show) {
    GameData& gd = GameData::getInstance();
    if (GameConfig::Platform != Constant::IPHONE || PopupObj) return;
    // The draw gives 0 to 9: a tuijian_Rate of 3 lets 0, 1 and 2 through, a rate of 0 lets nothing
    // through.
    if (!show && engine::Random::range(0, 9) >= gd.tuijian_Rate) return;
    // EnablePopRate stands last, so that a missing app id or an earlier rating does not use up the
    // interval.
    if (gd.RateAppId.empty() || gd.Rated == 1 || !EnablePopRate()) return;
    OpenPopup({{0, 0, ""}, {1, 0, ""}, {2, 0, "like"}, {2, 1, "nolike"}, {3, 2, "close"}});
}

void PageInterface::showTuijianApp(bool show) {
    GameData& gd = GameData::getInstance();
    if (!enableTuijian()) return;
    // Without the icon on disk this call only asks for the download; the pop-up can come on a
    // later call, once the file is there.
    if (!UHttp::CheckLocalFile(gd.tujian_icon + ".png")) {
        DownLoadTuijianIcon(gd.tujian_icon);
        return;
    }
    if (PopupObj) return;
    if (!show && engine::Random::range(0, 9) >= gd.tuijian_Rate) return;
    if (!EnablePopTui()) return;
    OpenPopup({{0, 2, ""}, {4, 0, ""}, {2, 3, "view"}, {3, 2, "close"}});
}

// Has neither a draw nor a time gate, since it directly answers a press of "nolike".
void PageInterface::ShowThanksPop() {
    if (PopupObj) return;
    OpenPopup({{0, 0, ""}, {1, 1, ""}, {3, 2, "close"}});
}

void PageInterface::PopUpCloseHandle(const std::string& ButtonName) {
    // Emptied before the button is handled, because ShowThanksPop opens nothing while PopupObj is
    // set.
    if (auto* pop = PopupObj.get()) pop->Dispose();
    PopupObj.reset();
    GameData& gd = GameData::getInstance();
    if (ButtonName == "like" || ButtonName == "nolike") {
        // Both answers count as rated and keep ShowPopUpRate quiet from then on; "close" leaves
        // the flag alone, so the question may return.
        gd.Rated = 1;
        Util::SaveIntPrefs("Rated", 1);
        if (ButtonName == "nolike") {
            ShowThanksPop();
        } else if (auto* gi = gd.GameInterface.get(); gi && GameConfig::Platform == Constant::IPHONE) {
            gi->OpenStoreApp(gd.RateAppId);
        }
    } else if (ButtonName == "view") {
        viewTuijianApp();
    }
}

void PageInterface::viewTuijianApp() {
    GameData& gd = GameData::getInstance();
    // Stored even without a GameInterface to open the store; enableTuijian refuses this app from
    // here on.
    Util::SaveIntPrefs(gd.tujian_appId + "_tui", 1);
    if (auto* gi = gd.GameInterface.get()) {
        gi->OpenStoreApp(gd.tujian_appId);
        gi->SubmitTuiStatistics(gd.tujian_appId, Constant::WinsTuiType);
    }
}

void PageInterface::ShowBanner(float x, float y) {
    auto* s = stage();
    if (auto* banner = s ? dynamic_cast<FlowAds*>(s->FlowAdsObject()) : nullptr) banner->ShowFlowAds(x, y);
}

void PageInterface::OpenPopup(const std::vector<PopRow>& rows) {
    auto* s = stage();
    engine::Node* n = s ? s->GetInstantiateObject("PopAd") : nullptr;
    auto* pop = n ? n->getComponent<Popup>() : nullptr;
    if (!pop) {
        if (n) n->destroy();
        engine::Log::warn("pages: no pop-up template; nothing shown");
        return;
    }
    std::vector<poppara> para;
    for (const PopRow& r : rows) para.push_back({r.type, r.title_id, r.ButtonName, {}});
    addChild(pop);
    // The rows are stacked round the pop-up's origin: put it at the
    // screen's centre.
    pop->SetFlashPostion(CoordinateSystem::MapWidth() / 2, CoordinateSystem::MapHeight() / 2);
    // While this is set the Show methods open no second pop-up; OpenPopup itself does not check.
    PopupObj = pop;
    pop->Init(para);
}

void PageInterface::ShowTip(const std::string& fontName, const std::string& text, const engine::Table* FontPara,
                            const engine::Table& TipPara) {
    auto* s = stage();
    if (!s) return;
    if (!TipContainer) {
        engine::Node* n = s->GetObject();
        if (!n) return;
        auto* holder = n->addComponent<Corvane::Core::Display::DisplayObjectContainer>();
        addChild(holder, true, "TipContainer");
        TipContainer = holder;
    }
    const int type = TipPara.has("tipType") ? static_cast<int>(TipPara.get("tipType").number())
                                            : WindowsBase::TipWindow_Id;
    // The removal comes before the check below, which would otherwise find the old tip and give
    // up.
    if (TipPara.get("isReplace").boolean()) WindowsBase::RemoveWindow(type);
    if (WindowsBase::ContainWindow(type)) return;
    // The caller's font parameters replace this table as a whole; a key missing there is not
    // filled in from here.
    static const engine::Table defaults{{"offY", -15},     {"fontWidth", 24},    {"sortLayer", "win"},
                                        {"sortId", 21},    {"scale", 0.9f},      {"rowWidth", 1000},
                                        {"align", Corvane::Core::Fonts::ImageText::alignCenter}};
    engine::Node* n = s->GetInstantiateObject("Tip");
    auto* tip = n ? n->getComponent<Corvane::Core::Window::Tip>() : nullptr;
    if (!tip) {
        if (n) n->destroy();
        engine::Log::warn("pages: no tip template; \"", text, "\" not shown");
        return;
    }
    TipContainer->addChild(tip);
    tip->tipType(type);
    if (!Corvane::Core::Utils::FrameworkFlags::IsPortrait) TipContainer->y(-280);
    tip->Init(fontName, text, FontPara ? *FontPara : defaults, &TipPara);
}

void PageInterface::DownLoadTuijianIcon(const std::string& iconName) {
    // DownLoadHttp doubles as the busy mark: one download runs at a time, and both handlers empty
    // it so that a later call can start another.
    if (DownLoadHttp || !node()) return;
    UHttp* http = UHttp::Create(node());
    DownLoadHttp = http;
    // The listeners go on before Read, so that a result that comes at once is not missed.
    http->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE,
                           Corvane::Core::Events::EventHandlerFunction(this, &PageInterface::DownLoadCompletedHandle));
    http->addEventListener(UHttp::EVENT_HTTP_ERROR,
                           Corvane::Core::Events::EventHandlerFunction(this, &PageInterface::DownloadErrorHandle));
    http->Read(iconName + ".png", UHttp::image, true, false, Constant::ImageServiceHost + Constant::image_Path);
}

void PageInterface::DownLoadCompletedHandle() {
    if (auto* http = DownLoadHttp.get()) http->Dispose();
    DownLoadHttp.reset();
}

void PageInterface::DownloadErrorHandle() {
    engine::Log::info("pages: the recommended app's icon could not be fetched");
    if (auto* http = DownLoadHttp.get()) http->Dispose();
    DownLoadHttp.reset();
}

}  // namespace duolink
