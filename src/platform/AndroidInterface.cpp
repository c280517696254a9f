/*
 * Carries text between the game and the native host in both directions. Outgoing calls become a
 * command name with one argument and pass through send; the host's answers arrive by name through
 * the call table and end up in GameData. SubmitScoreAuto and raiseSlot are two sides of one
 * exchange: the first sends a better score out, the second takes a better one in, and both keep
 * SubmitHighScore as the highest value the host is known to have. Some leaderboard commands go out
 * only while LeaderNum is above zero.
 */
#include "platform/AndroidInterface.h"

#include <charconv>

#include "data/FieldLimits.h"
#include "data/LevelConfigBase.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "engine/base/Log.h"
#include "engine/base/Url.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/NativeHost.h"
#include "platform/SyncService.h"

namespace duolink {
namespace {

// The whole text must be a number that fits an int: "120" gives 120, while "", "12x", "+5" and
// "120 " fail. After "12x" the output already holds 12, so callers may use it only when the result
// is true.
bool parseInt(const std::string& text, int& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

const engine::CallTable& AndroidInterface::calls() {
    using T = AndroidInterface;
    // The keys are the names callers look up. A method can be renamed freely, but its key has to
    // stay as it is.
    static const engine::CallTable table{
        &PhoneInterface::calls(),
        {
            {"LeaderBoardScoreCallback", engine::CallTable::method(&T::LeaderBoardScoreCallback)},
            {"LeaderScoreModecoreCallback", engine::CallTable::method(&T::LeaderScoreModecoreCallback)},
            {"LeaderLevelModecoreCallback", engine::CallTable::method(&T::LeaderLevelModecoreCallback)},
            {"LoadScoreDataCallBack", engine::CallTable::method(&T::LoadScoreDataCallBack)},
            {"LoadStarDataCallBack", engine::CallTable::method(&T::LoadStarDataCallBack)},
            {"CallBackNetState", engine::CallTable::method(&T::CallBackNetState)},
            {"BackUmengData", engine::CallTable::method(&T::BackUmengData)},
            {"BackUserNameData", engine::CallTable::method(&T::BackUserNameData)},
            {"SensorCallBack", engine::CallTable::method(&T::SensorCallBack)},
        }};
    return table;
}

void AndroidInterface::init() {
    PhoneInterface::init();
    if (!activity) activity = &engine::NativeHost::current();
}

void AndroidInterface::send(const std::string& command, const std::string& argument) {
    // Debug runs stop here, so no command reaches a host and no answer to one can be expected.
    if (GameData::IsDebug) {
        engine::Log::info("native host (debug, not sent): ", command, " ", argument);
        return;
    }
    // A command sent before init runs it now, including the base class's part.
    if (!activity) init();
    // The host may be replaced (tests, scripts); commands go to the current one.
    activity = &engine::NativeHost::current();
    activity->onEvent(command, argument);
}

void AndroidInterface::ShowAd() { send("ShowAds"); }
void AndroidInterface::HideAd() { send("HideAds"); }
void AndroidInterface::ShowInterstitial() { send("Interstitial"); }

void AndroidInterface::ShowLeaderBoard() {
    if (GameData::getInstance().LeaderNum > 0) send("ShowLeaderBoard");
}

// Sends a slot's high score only when it beats the one last submitted. With 300 submitted and a
// best of 500, the slot is set to 500, flagged and sent; a second call with 500 does nothing. A
// slot outside either array is ignored.
void AndroidInterface::SubmitScoreAuto(int slot) {
    auto& gd = GameData::getInstance();
    if (slot < 0 || static_cast<size_t>(slot) >= gd.SubmitHighScore.size() ||
        static_cast<size_t>(slot) >= gd.CanSubmitToServer.size())
        return;
    int best = gd.getHighScore(slot);
    // Zero means there is no score to submit yet.
    if (best == 0) return;
    auto s = static_cast<size_t>(slot);
    if (gd.SubmitHighScore[s] >= best) return;
    gd.SubmitHighScore[s] = best;
    // StageStartUp::SaveOnLeave reads this flag for the level mode and uploads the progress when
    // it is set.
    gd.CanSubmitToServer[s] = true;
    // A slot that belongs to neither mode is still recorded and flagged, but no command goes out
    // for it.
    if (slot == gd.scoreMode_Index)
        send("SubmitScoreModeAuto", std::to_string(best));
    else if (slot == gd.levelMode_Index)
        send("SubmitLevelScoreModeAuto", std::to_string(best));
}

void AndroidInterface::SubPhoneUUID(const std::string& id) {
    if (GameData::getInstance().LeaderNum > 0) send("SubPhoneUUID", id);
}

void AndroidInterface::ShowMoreGame() { send("MoreGame"); }
void AndroidInterface::ShowFeedBack() { send("FeedBack"); }
void AndroidInterface::ShowFaceBook() { send("FaceBook"); }
void AndroidInterface::ShowTwitter() { send("Twitter"); }
void AndroidInterface::ShowShare() { send("Share"); }
void AndroidInterface::OpenStoreApp(const std::string& idOrUrl) { send("OpenGooglePlay", idOrUrl); }
void AndroidInterface::TostMessage(const std::string& text) { send("TostMessage", text); }

// A command has room for one argument, so title and content travel as one string with "|" between
// them.
void AndroidInterface::ShowWindows(const std::string& title, const std::string& content) {
    send("ShowWindows", title + "|" + content);
}

// The address is set again on each request, because BackUmengData can change ServerHost while the
// game runs.
void AndroidInterface::GetNetWorkState() {
    // On the desktop the host answers by trying a server. The sync server
    // listens on its exchange ports only, so it is tried on the progress
    // port; its bare address would count a running server as offline.
    if (auto* desktop = dynamic_cast<engine::DesktopHost*>(&engine::NativeHost::current()))
        desktop->settings().reachabilityUrl =
            SyncService::adaptationHost(GameData::getInstance().ServerHost, SyncService::ports().progress);
    send("GetNetWork");
}
void AndroidInterface::RegisterSensor() { send("OpenSensor"); }
void AndroidInterface::UnregisterSensor() { send("CloseSensor"); }

void AndroidInterface::SaveStarData(const std::string& text) {
    if (GameData::getInstance().LeaderNum > 0) send("SaveStarString", text);
}

void AndroidInterface::SaveScoreData(const std::string& text) { send("SaveScoreString", text); }
void AndroidInterface::ReadLoaclData() { send("RequestGameData"); }

// Takes a leaderboard value from the host and never lowers anything. With 300 submitted and a high
// score of 500, "400" raises only the submitted value to 400, while "800" raises both to 800. Text
// that is not a number, zero and negative values are ignored.
void AndroidInterface::raiseSlot(int slot, const std::string& text) {
    int value = 0;
    if (!parseInt(text, value) || value <= 0) {
        engine::Log::debug("native host: leaderboard value '", text, "' ignored");
        return;
    }
    auto& gd = GameData::getInstance();
    if (slot < 0 || static_cast<size_t>(slot) >= gd.HIGHSCORE.size() ||
        static_cast<size_t>(slot) >= gd.SubmitHighScore.size())
        return;
    auto s = static_cast<size_t>(slot);
    // The host already has this value, so raising the submitted one keeps SubmitScoreAuto from
    // sending it back.
    if (gd.SubmitHighScore[s] < value) gd.SubmitHighScore[s] = value;
    if (gd.HIGHSCORE[s] < value) {
        // Makes SaveOnLeave upload the new score even though the slot's own flag is not set here.
        GameConfig::GEMCHANGE = true;
        gd.HIGHSCORE[s] = value;
    }
    gd.saveHighSore(slot, false);
}

// Writes to slot 0 whatever the mode indices are; the next two callbacks look their slot up in
// GameData.
void AndroidInterface::LeaderBoardScoreCallback(const std::string& text) { raiseSlot(0, text); }

void AndroidInterface::LeaderScoreModecoreCallback(const std::string& text) {
    raiseSlot(GameData::getInstance().scoreMode_Index, text);
}

void AndroidInterface::LeaderLevelModecoreCallback(const std::string& text) {
    raiseSlot(GameData::getInstance().levelMode_Index, text);
}

void AndroidInterface::LoadScoreDataCallBack(const std::string& text) {
    auto& gd = GameData::getInstance();
    // Merged level by level: the host's copy never lowers a result.
    gd.LoadGameData(gd.levelMode_Index, "score", text);
}

void AndroidInterface::LoadStarDataCallBack(const std::string&) {}

void AndroidInterface::CallBackNetState(const std::string& text) {
    // Only the exact text "0" means offline. Other text, even an empty one, counts as online.
    GameData::getInstance().NetAvailable = text != "0";
}

// One callback with two meanings: "1" switches earn_gem on, and other text is taken as a new
// server base.
void AndroidInterface::BackUmengData(const std::string& text) {
    auto& gd = GameData::getInstance();
    if (text == "1") {
        gd.earn_gem = 1;
        Util::SaveIntPrefs("earn_gem", 1);
    } else if (text != gd.ServerHost) {
        // Only a web address with a host: "contains http://" alone let a
        // local file or any text become the server.
        if (!FieldLimits::fits(text, FieldLimits::address, "BackUmengData")) return;
        if (!engine::isServerBase(text)) {
            engine::Log::warn("native host: server base \"", text, "\" is not an http(s) address; ignored");
            return;
        }
        // Set for this run and saved for the next, and only after both checks have passed, so a
        // rejected text leaves the old server in place.
        gd.ServerHost = text;
        Util::SaveStringPrefs("ServerHost", text);
    }
}

void AndroidInterface::BackUserNameData(const std::string& text) {
    // An empty or overlong text leaves the stored value as it was.
    if (text.empty() || !FieldLimits::fits(text, FieldLimits::email, "BackUserNameData")) return;
    GameData::getInstance().UserEmails = text;
    Util::SaveStringPrefs("UserEmails", text);
}

void AndroidInterface::SensorCallBack(const std::string& text) {
    int value = 0;
    // Unreadable text sets the value to 0 rather than keeping the last reading. Negative readings
    // such as "-3" are accepted.
    GameData::getInstance().ScenorValue = parseInt(text, value) ? value : 0;
}

}  // namespace duolink
