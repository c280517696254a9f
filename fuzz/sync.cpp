// Sync replies through SaveKeyValue: any reply text, every key, in the
// protocol's order. Nothing crashes, every stored value stays within what
// its field can hold, and the automation snapshot stays valid JSON.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "board/LevelConfig.h"
#include "data/FieldLimits.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Automation.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/io/Prefs.h"
#include "platform/SyncService.h"

using namespace duolink;

namespace {

const char* const kKeys[] = {"iosid",   "activate",      "CongfigVersion", "updateVersion", "Submit_Cha",
                             "InAdShow", "TuiRate",      "TuiIcon",        "TuiAppId",      "IAdShow",
                             "IAdUnit",  "FlowAppInfo",  "FlowTuiIcon",    "FlowTuiAppleId", "score",
                             "LevelScoreString", "LevelStarString"};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setLevel(engine::LogLevel::Off);
    // Values live in memory only: nothing is written during fuzzing.
    engine::Prefs::instance().open("/dev/null/no-store");
    GameData::RegisterAutomationState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    GameData& gd = GameData::getInstance();
    gd.reset();
    GameConfig::reset();
    LevelConfig::reset();
    engine::Prefs::instance().deleteAll();
    gd.InitAry();
    gd.InitGameData();
    LevelConfig::total_level = LevelConfig::min_level = 20;
    gd.ReInitLevelStarAry();
    gd.ReInitLevelScoreAry();

    engine::Json reply = engine::Json::parse(text);
    for (const char* key : kKeys) SyncService::SaveKeyValue(key, text, reply);

    check(GameConfig::GEMNUM >= 0 && GameConfig::GEMNUM <= SyncService::kMaxGems);
    check(gd.getHighScore(gd.levelMode_Index) >= 0);
    for (const std::string* s : {&gd.RateAppId, &gd.IAd_Unit, &gd.tujian_icon, &gd.tujian_appId,
                                 &gd.flowtujian_icon, &gd.flowtui_appleId})
        check(s->size() <= FieldLimits::id && engine::isValidUtf8(*s));
    check(gd.flowAppInfo.size() <= FieldLimits::text);
    check(gd.levelStarAry.size() <= FieldLimits::levelEntries && gd.levelScoreAry.size() <= FieldLimits::levelEntries);
    nlohmann::json state = nlohmann::json::object();
    engine::Automation::fillState(state);
    (void)state.dump();  // throws (and so aborts) on invalid text
    return 0;
}
