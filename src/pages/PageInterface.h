#pragma once

#include <string>

#include "core/display/AdapteInterface.h"
#include "engine/base/CallTable.h"

namespace duolink {

class UHttp;

// A full screen of the game. The page manager creates it from a template,
// calls "OnInit", "OnShow" and "Dispose" on it by name, and slides it in
// and out; the base gives every page its shared services.
class PageInterface : public Corvane::Core::Display::AdapteInterface {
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

    // Plays a sound id on the stage's sound player, if there is one.
    void PlaySound(int id) const;

    engine::Ref<Corvane::Core::Display::DisplayObject> _pageShake;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> TipContainer;
    engine::Ref<UHttp> DownLoadHttp;
    engine::Ref<Corvane::Core::Display::DisplayObject> PopupObj;
    bool init = false;
    std::string PageName = "PageInterface";
    int PAGE_INDEX = 0;
};

}  // namespace duolink
