#pragma once

#include <optional>
#include <string>

#include "core/display/PageNavigator.h"
#include "engine/base/Object.h"
#include "engine/base/Value.h"

namespace Corvane::Core::Display {
class ScreenAdaptation;
class Stage;
}  // namespace Corvane::Core::Display

namespace duolink {

class PageInterface;

// Creates pages from the stage's page templates, slides the camera from the
// page being left to the new one and disposes the old page after the move.
//
// A navigation asked for while a transition runs is kept, the latest one
// replacing an earlier one, and runs as soon as the running transition has
// ended (its old page disposed, its new page shown). An index without a page
// template navigates nowhere: a log line, and the current page stays.
class PageEffectsManager : public Corvane::Core::Display::PageNavigator {
public:
    // Fits the camera and enters the main menu without a slide. Without a
    // screen-adaptation object in the scene nothing is shown.
    explicit PageEffectsManager(Corvane::Core::Display::Stage& stage);

    void GoToPage(int Page_id, const engine::Table& Para) override;
    void BackToPage(int Page_id, const engine::Table& Para) override;
    void ChangeScene(bool move, const std::string& direction, const engine::Table& Para) override;
    void LevelSelect(int LevelNum) override;

    void MoveScene(const std::string& direction, const engine::Table& Para);
    void ChearBeforeScene();
    void InitCurentScene(const engine::Table& Para);
    void ChangeSceneComplete(const engine::Table& Para) { ChangeScene(false, "Come", Para); }

    // A camera slide is running.
    bool transitioning() const { return transitioning_; }
    bool hasPageTemplate(int Page_id) const;

    static constexpr float kLandscapeSlideTime = 0.6f;
    static constexpr float kPortraitSlideTime = 0.5f;

    Corvane::Core::Display::Stage* stage;
    engine::Ref<PageInterface> PreGameView;
    engine::Ref<PageInterface> CurGameView;
    engine::Ref<Corvane::Core::Display::ScreenAdaptation> CameraObject;
    int GAME_BEFORE_STATE = 0;
    int GAME_STATE = 0;

private:
    struct Request {
        int page;
        std::string direction;
        engine::Table para;
    };
    void navigate(int Page_id, const std::string& direction, const engine::Table& Para);
    bool createCurrentPage();
    void slideCamera(float pageOffset, float cameraTarget, bool horizontal, float time, const engine::Table& Para);
    // "OnInit", "OnShow" or "Dispose" by name; a failure inside is logged
    // and the navigation goes on.
    static void callPage(PageInterface* page, const char* step, const engine::Value& arg = {});

    bool transitioning_ = false;
    std::optional<Request> queued_;
};

}  // namespace duolink
