#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/display/PageNavigator.h"
#include "core/display/Sprite.h"
#include "engine/scene/Template.h"

namespace Corvane::Core::Utils {
class Timer;
}

namespace Corvane::Core::Display {

// The one top container of the scene. Its node sits at the scene origin;
// its children are placed from the design area's top-left corner. It holds
// the templates code builds objects from; all of them are scene data.
class Stage : public Sprite {
public:
    // "Object", "Font", "Tip", "PopAd" or "Graphics": a fresh detached clone
    // of that template's node, which the caller adopts. Null otherwise.
    engine::Node* GetInstantiateObject(const std::string& Type) const;
    // A fresh empty node to attach a component to.
    engine::Node* GetObject() const;
    // Empty template when ID is out of range.
    engine::Template getPageTemplates(int ID) const;

    // Writes when the debug flag equals `debugPrint`: debug lines show only
    // with the flag on, release lines only with it off.
    static void Trace(const std::string& msg, bool debugPrint);

    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    // The start-up sequence belongs to the game, which installs it here;
    // core knows nothing of it. So do the game's steps of the delayed
    // server exchange, of the finished config update and of the upload when
    // the application quits or loses focus.
    static inline void (*InitSequence)(Stage& stage) = nullptr;
    static inline void (*ServiceSequence)(Stage& stage) = nullptr;
    static inline void (*ConfigLoadedSequence)(Stage& stage, int success) = nullptr;
    static inline void (*LeaveSequence)(Stage& stage) = nullptr;
    void Init();

    // Navigation, forwarded to the page manager when there is one.
    void GoToPage(int Page_id, const engine::Table& Para = {});
    void BackToPage(int Page_id, const engine::Table& Para = {});
    // The end of a page transition; the camera tween calls it by name.
    void ChangeSceneComplete(const engine::Table& Para);
    void LevelSelectHandle(int LevelNum);

    // Clones the update view, adopts it in place and calls its "init".
    void ShowloadConfigView();
    // Called by the update view with 1 or 0; disposes the view.
    void loadConfigCompleted(int success);
    // The delay timer's completion: the first server exchange.
    void CheckServiceData();
    DisplayObject* FlowAdsObject() const { return _flowAds.get(); }

    void onApplicationQuit() override;
    void onApplicationFocus(bool focused) override;
    void Dispose() override;

    engine::Template emptyObject_link;
    engine::Template ImageText_link;
    engine::Template Tip_link;
    engine::Template PopAd_link;
    engine::Template Graphics_link;
    std::vector<engine::Template> Pages;
    engine::Ref<engine::Component> Music;
    engine::Ref<engine::Component> Sound;

    std::unique_ptr<PageNavigator> pageManager;
    engine::Template updateView_link;
    engine::Ref<DisplayObject> _flowAds;
    engine::Ref<Utils::Timer> UpdateEventTimer;
    engine::Ref<Utils::Timer> DelayTimer;
    engine::Ref<DisplayObject> adViewObj;
    engine::Ref<DisplayObject> updateView_object;
    std::int32_t updateTimes = 0;
};

}  // namespace Corvane::Core::Display
