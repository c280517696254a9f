/*
 * Puts the game together in the current engine scene and returns process-wide state to its start.
 * buildScene loads the settings first, because the parts built after them read from them, and then
 * connects later changes through a listener, so volumes, contrast and toast text follow without a
 * rebuild. The stage comes before its pages, and the scene's starts run last but for the volumes.
 */
#include "Game.h"

#include "content/ContrastArt.h"
#include "content/Sounds.h"
#include "effects/PageTimer.h"
#include "windows/WindowsBase.h"

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/LevelConfig.h"
#include "content/BoardTemplates.h"
#include "content/PageTemplates.h"
#include "content/StageScene.h"
#include "core/display/FrameworkState.h"
#include "core/display/GameStage.h"
#include "core/display/Stage.h"
#include "data/Constant.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "engine/app/App.h"
#include "engine/app/ProcessState.h"
#include "engine/audio/AudioSource.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostToast.h"
#include "engine/render/Window.h"
#include "i18n/Language.h"
#include "settings/Settings.h"
#include "sound/SoundBase.h"
#include "engine/scene/Scene.h"
#include "pages/StageStartUp.h"
#include "platform/SyncService.h"
#include "screens/DesktopKeys.h"
#include "tween/TweenButtonMoves.h"
#include "tween/uTween.h"

namespace duolink {

// The result is dropped: the call is made for the work it sets off.
void prepareContent() { (void)content::gameSounds(); }

namespace {

// The stage's players at the chosen volumes.
void applyVolumes(const settings::Settings& s) {
    // Looked up on each call, since the settings listener can fire when there is no scene or
    // stage; then nothing happens.
    auto* stage = engine::Scene::current()
                      ? engine::Scene::current()->findObjectOfType<Corvane::Core::Display::Stage>()
                      : nullptr;
    if (!stage) return;
    // Settings hold percentages and the audio source takes a fraction, so 70 becomes 0.7. A player
    // that is not a SoundBase, or has no source yet, is passed over.
    if (auto* m = dynamic_cast<SoundBase*>(stage->Music.get()))
        if (auto* src = m->audioSource()) src->setVolume(static_cast<float>(s.musicVolume) / 100.0f);
    if (auto* e = dynamic_cast<SoundBase*>(stage->Sound.get()))
        if (auto* src = e->audioSource()) src->setVolume(static_cast<float>(s.effectVolume) / 100.0f);
}

}  // namespace

void buildScene(const engine::Options& opts) {
    // A scripted or headless run does not ask the desktop, so it plays the
    // same wherever it runs.
    content::registerTileSets();
    settings::load(opts.headless || opts.scripted() ? std::nullopt : settings::readDesktopAnimations());
    engine::HostToast::setTextScale(settings::textScale());
    engine::DesktopHost::setTranslator([](const char* msgid) { return i18n::tr(msgid); });
    // Registered after the load, so the first values do not come through here: the text scale is
    // set just above and the volumes at the end of buildScene.
    settings::setListener([](const settings::Settings& s) {
        applyVolumes(s);
        content::applyContrast();
        engine::HostToast::setTextScale(settings::textScale());
    });
    // Both hooks ask for the current app when called instead of capturing one, so they also work
    // without an app or window: the first answers false and the second does nothing. A headless
    // window is never toggled.
    settings::setWindowHooks({[] {
                                  engine::App* app = engine::App::current();
                                  return app && app->window() && app->window()->fullscreen();
                              },
                              [] {
                                  engine::App* app = engine::App::current();
                                  if (app && app->window() && !app->window()->headless())
                                      app->window()->toggleFullscreen();
                              }});
    InstallTweenButtonMoves();
    StageStartUp::Install();
    content::addCamera();
    Corvane::Core::Display::GameStage* stage = content::buildStage();
    // The desktop's keys, beside the pages they drive.
    if (stage && stage->node()) stage->node()->addComponent<DesktopKeys>();
    content::attachPages(*stage);
    // The scene starts as soon as it is built, so the stage's start-up has
    // run (and "AndroidManager" exists) before the first frame or script line.
    if (engine::Scene* scene = engine::Scene::current()) scene->runStarts();
    // Comes last because applyVolumes returns without effect until the stage can be found in the
    // scene.
    applyVolumes(settings::current());
}

// Goes layer by layer: engine, framework, then game. Only the engine's reset takes the seed. The
// page timer is overwritten in place, so references to the instance stay valid.
void resetProcessState(std::uint64_t seed) {
    engine::resetProcessState(seed);
    Corvane::Core::ResetFrameworkState();
    uTween::reset();
    GameData::getInstance().reset();
    GameConfig::reset();
    LevelConfig::reset();
    Data::reset();
    Constant::reset();
    SyncService::SetPorts({});
    Util::SetClock({});
    GameManager::reset();
    WindowsBase::reset();
    PageTimer::getInstance() = PageTimer{};
    settings::reset();
}

}  // namespace duolink
