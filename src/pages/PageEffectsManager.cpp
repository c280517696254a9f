/*
 * Moves the game from one page to the next. navigate checks a request, shifts the current page to
 * PreGameView and lets MoveScene create the new page and slide the camera to it. When the slide
 * ends, or at once if there is none, ChangeScene(false) disposes the old page, takes the new page
 * and the camera back from the slide, calls OnShow and starts a waiting request. transitioning_ is
 * true from the start of a slide to that point, and requests made meanwhile wait in queued_.
 */
#include "pages/PageEffectsManager.h"

#include <exception>
#include <memory>

#include "core/display/ScreenAdaptation.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "data/GameConfig.h"
#include "engine/base/CallTable.h"
#include "engine/base/Log.h"
#include "engine/motion/NodeTween.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "pages/PageInterface.h"
#include "platform/FlowAds.h"
#include "sound/SoundManage.h"
#include "settings/Settings.h"

namespace duolink {

using Corvane::Core::Display::ScreenAdaptation;
using Corvane::Core::Display::Stage;
using Corvane::Core::Utils::FrameworkFlags;
using Corvane::Core::Utils::Geom::CoordinateSystem;

namespace {

std::string describe(const PageInterface* page) { return page ? page->PageName : std::string("no page"); }

// Copies the table, so that a slide ending after the caller has returned still has its parameters.
engine::Value tableValue(const engine::Table& t) { return engine::Value(std::make_shared<engine::Table>(t)); }

}  // namespace

// Enters through ChangeScene and not navigate: there is no page to leave, so PreGameView stays
// empty and MoveScene skips the slide.
PageEffectsManager::PageEffectsManager(Stage& s) : stage(&s), GAME_STATE(GameConfig::MENU_INDEX) {
    engine::Scene* scene = engine::Scene::current();
    CameraObject = scene ? scene->findObjectOfType<ScreenAdaptation>() : nullptr;
    if (!CameraObject) {
        engine::Log::error("pages: no screen adaptation in the scene; no page can be shown");
        return;
    }
    CameraObject->Adaptation();
    ChangeScene(true, "Come", {});
}

bool PageEffectsManager::hasPageTemplate(int Page_id) const {
    // Page ids start at 1 and template indexes at 0: page 3 uses template 2.
    return stage && static_cast<bool>(stage->getPageTemplates(Page_id - 1));
}

void PageEffectsManager::GoToPage(int Page_id, const engine::Table& Para) { navigate(Page_id, "Come", Para); }

void PageEffectsManager::BackToPage(int Page_id, const engine::Table& Para) { navigate(Page_id, "Back", Para); }

void PageEffectsManager::navigate(int Page_id, const std::string& direction, const engine::Table& Para) {
    if (!CameraObject) {
        engine::Log::warn("pages: no camera to move; page ", Page_id, " not shown");
        return;
    }
    if (!hasPageTemplate(Page_id)) {
        engine::Log::warn("pages: no page template for index ", Page_id, "; staying on ",
                          describe(CurGameView.get()));
        return;
    }
    // The template check comes first, so a request for a missing page does not displace a waiting
    // one. If pages 3 and 4 are asked for during one slide, only 4 is kept.
    if (transitioning_) {
        if (queued_)
            engine::Log::debug("pages: page ", Page_id, " replaces the waiting request for page ", queued_->page);
        queued_ = Request{Page_id, direction, Para};
        return;
    }
    // The empty CurGameView makes MoveScene create a page; PreGameView and GAME_BEFORE_STATE are
    // what createCurrentPage goes back to if that fails.
    PreGameView = CurGameView;
    CurGameView.reset();
    GAME_BEFORE_STATE = GAME_STATE;
    GAME_STATE = Page_id;
    ChangeScene(true, direction, Para);
}

void PageEffectsManager::ChangeScene(bool move, const std::string& direction, const engine::Table& Para) {
    if (move) {
        MoveScene(direction, Para);
        return;
    }
    ChearBeforeScene();
    // Page and camera go back along the slide's axis in one step, x in portrait and y in
    // landscape, so the page stays in view and the next slide starts from the same place.
    if (auto* cur = CurGameView.get()) cur->SetFlashPostion(0, 0);
    if (auto* cam = CameraObject.get(); cam && cam->node()) {
        engine::Vec3 p = cam->node()->worldPosition();
        if (FrameworkFlags::IsPortrait)
            p.x = 0;
        else
            p.y = 0;
        p.z = -10;
        cam->node()->setWorldPosition(p);
        cam->syncCamera();
    }
    // Cleared before OnShow, so that a navigation the page makes there starts now instead of being
    // queued.
    transitioning_ = false;
    InitCurentScene(Para);
    if (!queued_) return;
    // Taken out of queued_ first: a navigation without a slide comes back into ChangeScene and
    // would find the same request again.
    Request next = std::move(*queued_);
    queued_.reset();
    // A page that navigates in its own "OnShow" asked later than the waiting
    // request, so its navigation wins.
    if (transitioning_) {
        engine::Log::debug("pages: waiting request for page ", next.page, " dropped for a newer one");
        return;
    }
    navigate(next.page, next.direction, next.para);
}

void PageEffectsManager::ChearBeforeScene() {
    PageInterface* prev = PreGameView.get();
    if (!prev) {
        PreGameView.reset();
        return;
    }
    if (auto* banner = stage ? dynamic_cast<FlowAds*>(stage->FlowAdsObject()) : nullptr) banner->HideFlowAds();
    if (stage) stage->removeChild(prev, false);
    callPage(prev, "Dispose");
    PreGameView.reset();
}

void PageEffectsManager::InitCurentScene(const engine::Table& Para) {
    if (auto* cur = CurGameView.get()) callPage(cur, "OnShow", tableValue(Para));
}

bool PageEffectsManager::createCurrentPage() {
    engine::Template t = stage->getPageTemplates(GAME_STATE - 1);
    engine::Node* n = t ? t.instantiate(nullptr) : nullptr;
    auto* page = n ? n->getComponent<PageInterface>() : nullptr;
    if (!page) {
        if (n) n->destroy();
        engine::Log::error("pages: the template of page ", GAME_STATE, " makes no page; staying on ",
                           describe(PreGameView.get()));
        // The old page is still on the stage, since ChearBeforeScene has not run, so restoring the
        // references and the id is enough.
        CurGameView = PreGameView;
        PreGameView.reset();
        GAME_STATE = GAME_BEFORE_STATE;
        return false;
    }
    stage->addChild(page);
    CurGameView = page;
    callPage(page, "OnInit", GAME_STATE);
    return true;
}

void PageEffectsManager::MoveScene(const std::string& direction, const engine::Table& Para) {
    if (!CurGameView && !createCurrentPage()) return;
    if (direction != "Come" && direction != "Back") return;
    // Reduced motion: the new page is there at once.
    if ((direction == "Come" && !PreGameView) || settings::current().reducedMotion) {
        ChangeScene(false, "Come", Para);
        return;
    }
    // "Back" mirrors "Come". In landscape the page offset and the camera target have opposite
    // signs, because the two coordinate systems count y in opposite directions.
    const float sign = direction == "Come" ? 1.f : -1.f;
    if (FrameworkFlags::IsPortrait)
        slideCamera(sign * CoordinateSystem::Flash_Clip_width, sign * CoordinateSystem::Scene_DesignWidth, true,
                    kPortraitSlideTime, Para);
    else
        slideCamera(sign * CoordinateSystem::Flash_Clip_height, -sign * CoordinateSystem::Scene_DesignHeight, false,
                    kLandscapeSlideTime, Para);
}

void PageEffectsManager::slideCamera(float pageOffset, float cameraTarget, bool horizontal, float time,
                                     const engine::Table& Para) {
    PageInterface* cur = CurGameView.get();
    if (horizontal)
        cur->SetFlashPostion(pageOffset, 0);
    else
        cur->SetFlashPostion(0, pageOffset);
    transitioning_ = true;
    // transitioning_ stays set until the completion call leads to ChangeScene(false). Para travels
    // with the tween and reaches the new page's OnShow only then.
    engine::NodeTween::MoveTo(CameraObject->node(), engine::Table{{horizontal ? "x" : "y", cameraTarget},
                                                                  {"time", time},
                                                                  {"oncomplete", "ChangeSceneComplete"},
                                                                  {"oncompletetarget", stage},
                                                                  {"oncompleteparams", tableValue(Para)}});
}

void PageEffectsManager::LevelSelect(int LevelNum) {
    if (auto* s = stage ? dynamic_cast<SoundManage*>(stage->Sound.get()) : nullptr)
        s->PlaySound(GameConfig::ButtonClip, 1, 0, 0);
    GoToPage(GameConfig::MAIN_INDEX, engine::Table{{"LevelNum", LevelNum}});
}

void PageEffectsManager::callPage(PageInterface* page, const char* step, const engine::Value& arg) {
    if (!page) return;
    // Copied before the call, since Dispose destroys the page's node and the messages below still
    // need the name.
    const std::string name = page->PageName;
    // An exception leaving this method would stop ChangeScene halfway, for example with the old
    // page gone and OnShow of the new one not called.
    try {
        std::string error;
        if (!engine::callByName(page, step, arg, &error))
            engine::Log::warn("pages: ", step, " of ", name, ": ", error);
    } catch (const std::exception& e) {
        engine::Log::warn("pages: ", step, " of ", name, " failed: ", e.what());
    } catch (...) {
        engine::Log::warn("pages: ", step, " of ", name, " failed");
    }
}

}  // namespace duolink
