// The native host's callbacks with any text: the first byte picks the
// callback. Nothing crashes, the sync server stays a web address, stored
// texts stay bounded and valid, and the snapshot stays valid JSON.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "board/LevelConfig.h"
#include "data/FieldLimits.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Automation.h"
#include "engine/base/Log.h"
#include "engine/base/Url.h"
#include "engine/base/Utf8.h"
#include "engine/host/NativeHost.h"
#include "engine/io/Prefs.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/AndroidInterface.h"

using namespace duolink;

namespace {

// Picked by the first input byte modulo the table's length of nine, so a byte of 10 selects index
// 1. Reordering the entries changes what a saved input does.
const char* const kCallbacks[] = {"LeaderBoardScoreCallback", "LeaderScoreModecoreCallback",
                                  "LeaderLevelModecoreCallback", "LoadScoreDataCallBack",
                                  "LoadStarDataCallBack",        "CallBackNetState",
                                  "BackUmengData",               "BackUserNameData",
                                  "SensorCallBack"};

std::unique_ptr<engine::Scene> g_scene;
// Not owned here: it points to the component made on the Interface node during set-up.
AndroidInterface* g_interface = nullptr;

// Aborts instead of using assert, so the checks also hold in builds that define NDEBUG.
void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

// Builds the game state once for all inputs. /dev/null is not a folder, so no store can be created
// under that path and preferences do not reach the disk. The level totals are set before the two
// ReInit calls that make the per-level arrays.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setLevel(engine::LogLevel::Off);
    engine::Prefs::instance().open("/dev/null/no-store");
    GameData::RegisterAutomationState();
    g_scene = std::make_unique<engine::Scene>();
    GameData& gd = GameData::getInstance();
    gd.InitAry();
    g_interface = engine::Node::create("Interface")->addComponent<AndroidInterface>();
    gd.GameInterface = g_interface;
    gd.Init = true;
    g_interface->init();
    gd.InitGameData();
    LevelConfig::total_level = LevelConfig::min_level = 20;
    gd.ReInitLevelStarAry();
    gd.ReInitLevelScoreAry();
    return 0;
}

// An empty input has no byte to choose a callback with and is passed over. Game data is not reset
// between inputs, so a failed check may depend on texts delivered earlier, not just on the last
// one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* callback = kCallbacks[data[0] % std::size(kCallbacks)];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    engine::NativeHost::deliver(callback, text);

    GameData& gd = GameData::getInstance();
    // All checks run after every delivery, whichever callback was chosen, so a callback that
    // spoils a field it should not touch is caught too.
    check(engine::isServerBase(gd.ServerHost));
    check(gd.ServerHost.size() <= FieldLimits::address);
    check(gd.UserEmails.size() <= FieldLimits::email && engine::isValidUtf8(gd.UserEmails));
    check(gd.levelScoreAry.size() <= FieldLimits::levelEntries);
    for (int slot = 0; slot < gd.LeaderNum; ++slot) check(gd.getHighScore(slot) >= 0);
    nlohmann::json state = nlohmann::json::object();
    // dump throws on text that is not valid UTF-8, and nothing catches it here, so a bad string in
    // the snapshot ends the run.
    engine::Automation::fillState(state);
    (void)state.dump();
    // A long run must not collect every value ever sent.
    if (engine::Prefs::instance().all().size() > 200) engine::Prefs::instance().deleteAll();
    return 0;
}
