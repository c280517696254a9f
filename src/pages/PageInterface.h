#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/display/AdapteInterface.h"
#include "engine/base/CallTable.h"
#include "windows/IPopupOwner.h"

namespace duolink {

// Draws one line of a page's changing text (content makes it in the UI
// font): dark on the cream panel or light on the backdrop; `align` -1 left,
// 0 centre, 1 right of the design point.
using TextLineMaker = std::function<Corvane::Core::Display::DisplayObject*(
    Corvane::Core::Display::DisplayObjectContainer& parent, const std::string& text, int size, bool onPanel, float x,
    float y, int align)>;

class PageShake;
class PageTimer;
class UHttp;

// A full screen of the game. The page manager creates it from a template,
// calls "OnInit", "OnShow" and "Dispose" on it by name, and slides it in
// and out; the base gives every page its shared services.
class PageInterface : public Corvane::Core::Display::AdapteInterface, public IPopupOwner {
public:
    static inline const std::string CLOSEWINDOWSTIPEVENT = "closeTipEvent";

    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    bool isPage() const override { return true; }

    // The page becomes its own display root and keeps its index.
    virtual void OnInit(int index);
    // The page becomes the current page of screen adaptation.
    virtual void OnShow(const engine::Table& Para);
    void Dispose() override;

    // Applies GameData's switches to the stage's players.
    void SoundSelectHandle();
    void MusicSelectHandle();
    // The button sound, then the native host's page.
    void FeedBackHandle();
    void FaceBookHandle();

    // A tip window from the stage's "Tip" template in TipContainer. Tip
    // parameters: "tipType" (default 25), "isReplace" (an open tip of that
    // type goes first; otherwise an open one blocks the new one). Without
    // font parameters the page's defaults apply.
    void ShowTip(const std::string& fontName, const std::string& text, const engine::Table* FontPara = nullptr,
                 const engine::Table& TipPara = {});

    // Jolts the page; its shake is made on first use, as the child
    // "pageShakeMc", and goes with the page.
    void StartShake();
    void StopShake();
    // The shared clock for play time without the paused intervals.
    PageTimer& pageTimer() const;

    // Plays a sound id on the stage's sound player, if there is one.
    void PlaySound(int id) const;

    // The rating pop-up (iOS only), the recommended-app pop-up and the
    // thanks pop-up; without `show` the first two are drawn by
    // `tuijian_Rate` in 10. Each also passes its time gate.
    void ShowPopUpRate(bool show);
    void showTuijianApp(bool show);
    void ShowThanksPop();
    // Called by the pop-up when it has closed, with the pressed button.
    void PopUpCloseHandle(const std::string& ButtonName) override;
    void viewTuijianApp();
    // Time gates: true at most once per PopRateTime / PopTuiTime units,
    // and only while the network is known to be there.
    bool EnablePopRate();
    bool EnablePopTui();
    // A recommended app is configured and was not opened yet.
    bool enableTuijian() const;
    void DownLoadTuijianIcon(const std::string& iconName);
    void DownLoadCompletedHandle();
    void DownloadErrorHandle();

    // One row of a composite pop-up: row kind, picture id, button name.
    struct PopRow {
        int type;
        int title_id;
        std::string ButtonName;
    };
    // Shows the stage's cross-promotion banner at a design position.
    void ShowBanner(float x, float y);
    // Opens a pop-up from the stage's "PopAd" template with these rows.
    void OpenPopup(const std::vector<PopRow>& rows);

    engine::Ref<PageShake> _pageShake;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> TipContainer;
    engine::Ref<UHttp> DownLoadHttp;
    engine::Ref<Corvane::Core::Display::DisplayObject> PopupObj;
    bool init = false;
    std::string PageName = "PageInterface";
    int PAGE_INDEX = 0;
};

}  // namespace duolink
