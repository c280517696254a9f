/*
 * Supplies the functions the stage calls when it starts, makes its first server exchange, ends a
 * level-file download and leaves. Install only stores their addresses, so it has to run before the
 * stage reaches the first of these hooks. Init builds the platform interface, the banner, the page
 * manager and a short timer that leads to the server exchange. The class holds no state of its
 * own: the functions share versions, flags and the interface through the GameData singleton.
 */
#include "pages/StageStartUp.h"

#include <memory>

#include "core/display/Stage.h"
#include "core/events/Event.h"
#include "core/events/EventData.h"
#include "core/utils/Timer.h"
#include "core/utils/TimerEvent.h"
#include "engine/base/CallTable.h"
#include "data/Constant.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "engine/base/Log.h"
#include "engine/io/PlatformInfo.h"
#include "engine/scene/Node.h"
#include "pages/PageEffectsManager.h"
#include "engine/scene/Scene.h"
#include "platform/AndroidInterface.h"
#include "platform/FlowAds.h"
#include "platform/IphoneInterface.h"
#include "platform/SyncService.h"
#include "sound/SoundBase.h"

namespace duolink {

using Corvane::Core::Display::Stage;
using Corvane::Core::Events::Event;
using Corvane::Core::Events::EventData;
using Corvane::Core::Utils::Timer;

namespace {

// An event without EventData counts as an empty state and is logged like a failure. Nothing is
// retried here.
void OnUpdateComplete(Event& e) {
    auto* data = e.dataAs<EventData>();
    const std::string state = data ? data->str_data : std::string();
    if (state != "success") engine::Log::debug("start-up: online configuration ended with \"", state, "\"");
}

// Reuses the stage's object node when there is one. Android is the fallback: each platform other
// than IPHONE gets an AndroidInterface.
PhoneInterface* makeInterface(Stage& stage) {
    engine::Node* n = stage.GetObject();
    if (!n) n = engine::Node::create("Object");
    if (GameConfig::Platform == Constant::IPHONE) return n->addComponent<IphoneInterface>();
    return n->addComponent<AndroidInterface>();
}

}  // namespace

void StageStartUp::Install() {
    Stage::InitSequence = &StageStartUp::Init;
    Stage::ServiceSequence = &StageStartUp::CheckServiceData;
    Stage::ConfigLoadedSequence = &StageStartUp::ConfigLoaded;
    Stage::LeaveSequence = &StageStartUp::SaveOnLeave;
}

void StageStartUp::Init(Stage& stage) {
    GameData& gd = GameData::getInstance();
    gd.InitAry();
    if (GameConfig::Platform != Constant::IPHONE) {
        gd.Phone_UUID = engine::PlatformInfo::deviceId();
        if (GameData::IsDebug) gd.Phone_UUID = GameData::debugDeviceId;
    }
    // The flag lives in the singleton, so a later Init keeps the first interface and does not load
    // the game data again. The steps outside this block run on each call.
    if (!gd.Init) {
        gd.Init = true;
        PhoneInterface* gi = makeInterface(stage);
        gd.GameInterface = gi;
        stage.addChild(gi, true);
        gi->init();
        if (GameConfig::Platform == Constant::ANDROID && gd.LeaderBoardType == "Corv") gi->SubPhoneUUID(gd.Phone_UUID);
        gd.InitGameData();
    }
    // The switches as the last run left them.
    if (auto* m = dynamic_cast<SoundBase*>(stage.Music.get())) gd.music ? m->UnMute() : m->Mute();
    if (auto* s = dynamic_cast<SoundBase*>(stage.Sound.get())) gd.sound ? s->UnMute() : s->Mute();
    engine::Scene* scene = engine::Scene::current();
    // The banner is optional: without a current scene or a FlowAds in it, start-up goes on without
    // one.
    if (auto* banner = scene ? scene->findObjectOfType<FlowAds>() : nullptr) {
        stage._flowAds = banner;
        stage.addChild(banner);
        banner->Init();
    }
    // Made after the interface, the mute state and the banner, so that they are in place when the
    // menu appears.
    stage.pageManager = std::make_unique<PageEffectsManager>(stage);

    engine::Node* n = stage.GetObject();
    if (!n) n = engine::Node::create("Object");
    auto* timer = n->addComponent<Timer>();
    stage.DelayTimer = timer;
    stage.addChild(timer);
    timer->init(Timer::TIMER_LOOP_TIMES, kDelaySeconds, 1);
    // Attached before start, so the completion of the single 0.3 s run cannot be missed.
    timer->addEventListener(Corvane::Core::Utils::TimerEvent::TIMER_COMPLETE,
                            Corvane::Core::Events::EventHandlerFunction(&stage, &Stage::CheckServiceData));
    timer->start();

    // A local version of 0 means no version is recorded, and that alone is enough. Otherwise the
    // announced one must be higher: local 3 and web 5 show the view, local 5 and web 5 do not.
    if (gd.needloadWeb_Config && (gd.local_config_version == 0 || gd.local_config_version < gd.web_config_version))
        stage.ShowloadConfigView();
}

void StageStartUp::CheckServiceData(Stage&) {
    GameData& gd = GameData::getInstance();
    gd.RequestSceneData();
    if (!gd.needUpdateOnline) return;
    if (auto* gi = gd.GameInterface.get()) {
        // Listening starts before the request, so an answer that comes at once is still heard.
        gi->addEventListener(SyncService::EVENT_UPDATE_COMPLETE,
                             Corvane::Core::Events::DataEventHandlerFunction(&OnUpdateComplete));
        gi->UpdateOnlineConfig();
    }
}

// Only a success of 1 moves the local version up. After a failure it stays behind, so the
// comparison in Init still finds the announced file newer.
void StageStartUp::ConfigLoaded(Stage&, int success) {
    if (success != 1) return;
    GameData& gd = GameData::getInstance();
    gd.local_config_version = gd.web_config_version;
    Util::SaveIntPrefs("local_config_version", gd.local_config_version);
}

// GEMCHANGE uploads whatever the slot flags say. Without it the level mode's flag decides, and an
// index outside the array counts as nothing pending.
void StageStartUp::SaveOnLeave(Stage&) {
    GameData& gd = GameData::getInstance();
    if (GameConfig::GEMCHANGE) {
        gd.SaveDataToServer();
        return;
    }
    const int i = gd.levelMode_Index;
    if (i >= 0 && static_cast<size_t>(i) < gd.CanSubmitToServer.size() && gd.CanSubmitToServer[static_cast<size_t>(i)])
        gd.SaveDataToServer();
}

}  // namespace duolink
