/*
 * Sends form posts to the sync server and merges the replies into GameData, GameConfig and the
 * stored preferences. A request method passes its form to post together with a static reply
 * handler; the handler checks the reply as a whole and gives named keys to SaveKeyValue, which
 * checks and stores the single fields. Progress, configuration and upload requests share one
 * spacing clock, lastConnectTime on the PhoneInterface, so sending one can cause the next to be
 * dropped. Statistics skip that clock and ignore their reply.
 */
#include "platform/SyncService.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>

#include "data/LevelConfigBase.h"
#include "core/events/EventData.h"
#include "data/Constant.h"
#include "data/FieldLimits.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "platform/PhoneInterface.h"

namespace duolink {
namespace {

using engine::Json;

// Searches the raw body, not the parsed fields. Callers use it to pass over an absent optional
// field without the warning that readText or readInt would log; the typed read afterwards still
// decides.
bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Reads of one reply field with the JSON type the protocol gives it. A field
// that is missing or of another type leaves `out` alone and is logged.
bool readText(const Json& reply, const char* name, std::string& out) {
    Json f = reply[name];
    if (f.tryText(out)) return true;
    engine::Log::warn("sync: reply field \"", name, "\" ", f.ok() ? "is not a string" : "is missing",
                      "; skipped");
    return false;
}

bool readInt(const Json& reply, const char* name, int& out) {
    Json f = reply[name];
    if (f.tryInt(out)) return true;
    engine::Log::warn("sync: reply field \"", name, "\" ", f.ok() ? "is not an integer" : "is missing",
                      "; skipped");
    return false;
}

// The whole text must be one number: "", "12a", " 12" and values too large for an int are refused,
// while "-5" passes. For "12a" the 12 has already been written to out, so callers must look at the
// result before using it.
bool parseDecimal(const std::string& text, int& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

// An int field written through when the reply's value differs from it and
// lies within what the field can mean.
void saveIntIfChanged(const Json& reply, const char* field, int& value, const char* key, int low, int high) {
    int v;
    // readInt has to come first, as v holds no value until it succeeds.
    if (!readInt(reply, field, v) || v == value) return;
    if (v < low || v > high) {
        engine::Log::warn("sync: reply field \"", field, "\" of ", v, " is outside ", low, "..", high, "; refused");
        return;
    }
    value = v;
    Util::SaveIntPrefs(key, v);
}

void saveTextIfChanged(const Json& reply, const char* field, std::string& value, const char* key,
                       size_t limit = FieldLimits::id) {
    std::string v;
    // An unchanged text ends here, which spares a preference write on each reply that repeats the
    // known value.
    if (!readText(reply, field, v) || v == value || !FieldLimits::fits(v, limit, field)) return;
    value = v;
    Util::SaveStringPrefs(key, v);
}

// A new promoted app: the opened-mark of the previous one is cleared first.
void replaceAppId(const Json& reply, const char* field, std::string& value, const char* key,
                  const char* markSuffix, bool clearPopGate) {
    std::string v;
    if (!readText(reply, field, v) || v == value || !FieldLimits::fits(v, FieldLimits::id, field)) return;
    // The key is built from the old id, so this must run before value is overwritten. Going from
    // "111" to "222" with suffix "_tui" resets "111_tui", and app 111 counts as unopened if the
    // server names it again later.
    Util::SaveIntPrefs(value + markSuffix, 0);
    if (clearPopGate) Util::SaveIntPrefs("LastPopTuiTimes", 0);
    value = v;
    Util::SaveStringPrefs(key, v);
}

bool slotListHas(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void applyLevelTable(const Json& reply, const char* field, const char* kind, int slotType) {
    GameData& gd = GameData::getInstance();
    std::string text;
    // A table is taken only when slotType is listed in HighscoreType; otherwise the field is not
    // even read, and nothing is logged.
    if (!slotListHas(gd.HighscoreType, slotType) || !readText(reply, field, text)) return;
    // Merged level by level, whatever it reaches: nothing local goes down.
    gd.LoadGameData(gd.levelMode_Index, kind, text);
}

void applyScore(const Json& reply) {
    GameData& gd = GameData::getInstance();
    std::string text;
    if (!readText(reply, "score", text)) return;
    int value;
    if (!parseDecimal(text, value)) {
        engine::Log::warn("sync: reply field \"score\" is not a decimal integer; skipped");
        return;
    }
    int slot = gd.levelMode_Index;
    // The negative test stands before the casts, since a negative slot would turn into a huge
    // index. Both lists are checked because both are written below.
    if (value < 1 || slot < 0 || static_cast<size_t>(slot) >= gd.HIGHSCORE.size() ||
        static_cast<size_t>(slot) >= gd.SubmitHighScore.size())
        return;
    auto i = static_cast<size_t>(slot);
    // Both values can only rise. With a server score of 500, a submitted score of 300 and a local
    // best of 700, the submitted one becomes 500 and the local best stays 700.
    if (gd.SubmitHighScore[i] < value) gd.SubmitHighScore[i] = value;
    if (gd.getHighScore(slot) < value) gd.HIGHSCORE[i] = value;
    gd.saveHighSore(slot, false);
}

void logReply(const char* what, const engine::WebRequest& req) {
    if (GameData::IsDebug)
        engine::Log::debug("sync: ", what, " reply: ", req.error().empty() ? req.text() : req.error());
}

enum class Reply { Failed, NotObject, Object };

// One reading step for the progress and configuration replies: a failed
// request or an empty body marks the network unavailable; a body that is not
// a JSON object (a proxy page, a cut-off reply) is ignored whole.
Reply readReply(const char* what, const engine::WebRequest& req, Json& out) {
    GameData& gd = GameData::getInstance();
    logReply(what, req);
    if (!req.error().empty() || req.text().empty()) {
        // This flag is shared with the rest of the game: FlowAds reads it before it loads or shows
        // its banner. Any non-empty body without an error sets it to true below, even one that
        // then fails to parse.
        gd.NetAvailable = false;
        return Reply::Failed;
    }
    gd.NetAvailable = true;
    out = Json::parse(req.text());
    if (!out.isObject()) {
        engine::Log::warn("sync: ", what, " reply is not a JSON object; ignored");
        return Reply::NotObject;
    }
    return Reply::Object;
}

}  // namespace

// Strips one trailing slash so the port can follow the name directly: "name/" and "8080" give
// "name:8080".
std::string SyncService::adaptationHost(const std::string& base, const std::string& port) {
    std::string host = base;
    if (!host.empty() && host.back() == '/') host.pop_back();
    return host + ":" + port;
}

// Answers whether a request may go out now and, if so, takes the turn at once. Call it only right
// before sending, because a true answer starts a new waiting period whether or not anything is
// sent.
bool SyncService::enableConnectService(PhoneInterface& pi) {
    double t = engine::Time::time();
    // -1 stands for no request yet, so the first one passes whatever the time is.
    if (pi.lastConnectTime != -1 && t - pi.lastConnectTime < Constant::CONNECTSPACETIME) return false;
    // Rounded up; the small allowance keeps a whole second reached by summed
    // frame steps from counting as the next one.
    pi.lastConnectTime = static_cast<int>(std::ceil(t - 1e-6));
    return true;
}

std::string SyncService::phoneType() {
    return GameConfig::Platform == Constant::IPHONE ? "iphone" : "android";
}

namespace {
SyncService::Ports& portsInUse() {
    static SyncService::Ports ports;
    return ports;
}
}  // namespace

const SyncService::Ports& SyncService::ports() { return portsInUse(); }

void SyncService::SetPorts(const std::array<int, 3>& p) {
    // A port of zero or below selects the built-in one for that service, so {0, 8081, 0} changes
    // the configuration port alone. Each call replaces all three, and earlier overrides are not
    // kept.
    auto text = [](int port, const char* protocol) { return port > 0 ? std::to_string(port) : std::string(protocol); };
    portsInUse() = {text(p[0], PORT_PROGRESS), text(p[1], PORT_CONFIG), text(p[2], PORT_STATISTICS)};
}

void SyncService::post(PhoneInterface& pi, const std::string& port, engine::WebRequest::Form form,
                       void (*onReply)(PhoneInterface&, engine::WebRequest&), bool finishAtQuit) {
    // The callback captures this reference instead of the bare pi. When the reply arrives and the
    // reference yields null, the handler is skipped, so handlers can rely on a live
    // PhoneInterface.
    engine::Ref<PhoneInterface> owner(&pi);
    engine::WebRequest::Callback done;
    // With no handler, done stays empty and the request is still sent; statistics use this.
    if (onReply)
        done = [owner, onReply](engine::WebRequest& req) {
            if (auto* p = owner.get()) onReply(*p, req);
        };
    engine::WebRequest::Params p;
    p.url = adaptationHost(GameData::getInstance().ServerHost, port);
    p.post = true;
    p.form = std::move(form);
    p.owner = engine::Ref<engine::Object>(&pi);
    p.hasOwner = true;
    p.onDone = std::move(done);
    p.maxBytes = kReplyCap;
    p.finishAtQuit = finishAtQuit;
    engine::WebRequest::send(std::move(p));
}

void SyncService::RequestGameData(PhoneInterface& pi) {
    // A request inside the spacing is dropped without notice and is not queued; the caller gets no
    // sign of it.
    if (!enableConnectService(pi)) return;
    GameData& gd = GameData::getInstance();
    post(pi, ports().progress,
         {{"synctype", "updatedata"},
          {"appId", std::to_string(gd.appId)},
          {"phoneType", phoneType()},
          {"phoneId", gd.Phone_UUID},
          {"Ratio", gd.PhoneRatio},
          {"PName", gd.Phone_Name},
          {"Emails", gd.UserEmails}},
         &SyncService::OnGameData);
}

void SyncService::UpdateOnlineConfig(PhoneInterface& pi) {
    if (!enableConnectService(pi)) return;
    GameData& gd = GameData::getInstance();
    // Outside debug this is the number stored from the last configuration reply by the
    // "updateVersion" branch of SaveKeyValue.
    int ver = GameData::IsDebug ? 0 : gd.updateVersion;
    post(pi, ports().config,
         {{"synctype", "branddata"},
          {"appId", std::to_string(gd.appId)},
          {"phoneType", phoneType()},
          {"ver", std::to_string(ver)}},
         &SyncService::OnOnlineConfig);
}

// True means the upload was handed to the network, not that the server accepted it; that is
// learned in OnUpload. The names lStarString and lScoreString are read back from the form there,
// so both places must change together.
bool SyncService::SaveLeveStarAndScore(PhoneInterface& pi, int score, const std::string& starText,
                                       const std::string& scoreText) {
    if (!enableConnectService(pi)) return false;
    GameData& gd = GameData::getInstance();
    post(pi, ports().progress,
         {{"synctype", "updatedata"},
          {"appId", std::to_string(gd.appId)},
          {"phoneType", phoneType()},
          {"phoneId", gd.Phone_UUID},
          {"gems", std::to_string(GameConfig::GEMNUM)},
          {"score", std::to_string(score)},
          {"lStarString", starText},
          {"lScoreString", scoreText},
          {"Ratio", gd.PhoneRatio},
          {"PName", gd.Phone_Name},
          {"Emails", gd.UserEmails}},
         &SyncService::OnUpload, true);
    return true;
}

void SyncService::SubmitTuiStatistics(PhoneInterface& pi, const std::string& storeId, int kind) {
    SubmitStatistics(pi, storeId, kind);
}

// Makes no spacing check, so a report is not dropped for coming soon after another request, and it
// does not hold back the next progress request either.
void SyncService::SubmitStatistics(PhoneInterface& pi, const std::string& storeId, int kind) {
    GameData& gd = GameData::getInstance();
    post(pi, ports().statistics,
         {{"appId", std::to_string(gd.appId)},
          {"phoneType", phoneType()},
          {"phoneId", gd.Phone_UUID},
          {"packinfo", storeId},
          {"adType", std::to_string(kind)},
          {"isvalid", "2"}},
         nullptr);
}

void SyncService::OnGameData(PhoneInterface&, engine::WebRequest& req) {
    Json reply;
    // Not even an object: no server answered this, so the install is not
    // taken as acknowledged either.
    if (readReply("progress", req, reply) != Reply::Object) return;
    std::string state;
    // The result can be ignored: on a missing field state stays empty and fails the comparison
    // with "success" below.
    readText(reply, "state", state);
    // The store id and the first-install grant are taken from any object reply. Score and level
    // tables need state "success" and type 2 as well.
    SaveKeyValue("iosid", req.text(), reply);
    SaveKeyValue("activate", req.text(), reply);
    int type = 0;
    if (state != "success" || !readInt(reply, "type", type) || type != 2) return;
    SaveKeyValue("score", req.text(), reply);
    SaveKeyValue("LevelScoreString", req.text(), reply);
    SaveKeyValue("LevelStarString", req.text(), reply);
}

void SyncService::OnOnlineConfig(PhoneInterface& pi, engine::WebRequest& req) {
    Json reply;
    switch (readReply("configuration", req, reply)) {
        case Reply::Failed:
            // Outside debug a failed request sends no event, and a reply that is not an object
            // sends none in either mode, so listeners must not wait for one.
            if (GameData::IsDebug) DispatchUpdateComplete(pi, 1, "error");
            return;
        case Reply::NotObject:
            return;
        case Reply::Object:
            break;
    }
    std::string state;
    readText(reply, "state", state);
    // Read before the state is looked at, so an "error" reply can raise the stored configuration
    // version too.
    SaveKeyValue("CongfigVersion", req.text(), reply);
    if (state == "success") {
        int type = 0;
        if (readInt(reply, "type", type) && type == 1)
            for (const char* key :
                 {"iosid", "updateVersion", "Submit_Cha", "InAdShow", "TuiRate", "TuiIcon", "TuiAppId",
                  "IAdShow", "IAdUnit", "FlowAppInfo", "FlowTuiIcon", "FlowTuiAppleId"})
                SaveKeyValue(key, req.text(), reply);
        // Sent after the fields are stored, so listeners already see the new values. It also goes
        // out when type is not 1 and no field was applied.
        DispatchUpdateComplete(pi, 1, "success");
    } else if (state == "error") {
        int code = 0;
        readInt(reply, "error_type", code);
        DispatchUpdateComplete(pi, code, "error");
    }
}

// Does its own checks instead of using readReply, so an upload that fails leaves NetAvailable as
// it was.
void SyncService::OnUpload(PhoneInterface&, engine::WebRequest& req) {
    logReply("upload", req);
    if (!req.error().empty() || req.text().empty()) return;
    Json reply = Json::parse(req.text());
    SaveKeyValue("iosid", req.text(), reply);
    std::string state, stars, scores;
    if (!reply.isObject() || !reply["state"].tryText(state) || state != "success") return;
    // The texts are taken from the request that was answered, not from the current game data. The
    // player may have gone on while the upload was under way, and only what was really sent may
    // count as acknowledged.
    for (auto& [name, value] : req.form()) {
        if (name == "lStarString") stars = value;
        if (name == "lScoreString") scores = value;
    }
    GameData::getInstance().UploadAcknowledged(stars, scores);
}

void SyncService::DispatchUpdateComplete(PhoneInterface& pi, int code, const std::string& state) {
    // Listeners receive a std::any holding a shared_ptr to EventData and have to cast to exactly
    // that type.
    auto data = std::make_shared<Corvane::Core::Events::EventData>(code, state);
    pi.dispatchEvent(EVENT_UPDATE_COMPLETE, engine::Value(std::any(data)));
}

// Stores one reply field, chosen by key; an unknown key does nothing. The key is not always the
// field's name: "updateVersion" reads updateVer, "IAdShow" reads IAd_Show and "IAdUnit" reads
// IAd_Unit. The preference names differ in places as well, and changing one would lose the value
// already stored on a device.
void SyncService::SaveKeyValue(const std::string& key, const std::string& replyText, const Json& reply) {
    GameData& gd = GameData::getInstance();
    if (key == "iosid") {
        if (contains(replyText, "iosid")) saveTextIfChanged(reply, "iosid", gd.RateAppId, "RateAppId");
    } else if (key == "activate") {
        int gems;
        // The grant is given once per install, while activate_bool is still 0.
        if (gd.activate_bool == 0 && contains(replyText, "Gems") && readInt(reply, "Gems", gems)) {
            if (gems < 0 || gems > kMaxGemGrant) {
                engine::Log::warn("sync: a grant of ", gems, " gems is outside 0..", kMaxGemGrant, "; refused");
            } else {
                // Added as long long, since an int sum could overflow before the cap applies:
                // 2147483000 plus 1000 no longer fits.
                GameConfig::GEMNUM = static_cast<int>(
                    std::min<long long>(static_cast<long long>(GameConfig::GEMNUM) + gems, kMaxGems));
                gd.SaveGemNum(false);
            }
        }
        // Set even when the reply held no gems or the grant was refused, so a later reply cannot
        // bring one.
        gd.activate_bool = 1;
        Util::SaveIntPrefs("activate", 1);
    } else if (key == "CongfigVersion") {
        int v;
        // Only a higher version is stored: with 5 on the device, 4 and 5 are ignored and 6 is
        // saved. updateVersion below may also go down.
        if (contains(replyText, "CongfigVersion") && readInt(reply, "CongfigVersion", v) && v > 0 &&
            v > gd.web_config_version) {
            gd.web_config_version = v;
            Util::SaveIntPrefs("web_config_version", v);
        }
    } else if (key == "updateVersion") {
        int v;
        if (readInt(reply, "updateVer", v) && v >= 0) {
            gd.updateVersion = v;
            Util::SaveIntPrefs("updateVersion", v);
        }
    } else if (key == "Submit_Cha") {
        int v;
        if (readInt(reply, "Submit_Cha", v) && v > 0) {
            gd.update_time_cha = v;
            Util::SaveIntPrefs("updateTimeCha", v);
        }
    } else if (key == "InAdShow") {
        // The full int range makes the range check pass for every value; only an unchanged one is
        // skipped.
        saveIntIfChanged(reply, "InAdShow", gd.InAdShow, "InAdShow", INT_MIN, INT_MAX);
    } else if (key == "TuiRate") {
        // Tenths: compared with a roll of 0..9.
        saveIntIfChanged(reply, "TuiRate", gd.tuijian_Rate, "tuijian_Rate", 0, 10);
    } else if (key == "TuiIcon") {
        saveTextIfChanged(reply, "TuiIcon", gd.tujian_icon, "tujian_icon");
    } else if (key == "TuiAppId") {
        // The last argument also resets LastPopTuiTimes for the new app, which the banner's id
        // further down leaves alone.
        replaceAppId(reply, "TuiAppId", gd.tujian_appId, "tujian_appId", "_tui", true);
    } else if (key == "IAdShow") {
        saveIntIfChanged(reply, "IAd_Show", gd.IAd_Show, "IAdShow", 0, 1);
    } else if (key == "IAdUnit") {
        std::string v;
        // The has test keeps an absent field out of the log, and an empty text does not erase the
        // unit already stored.
        if (reply.has("IAd_Unit") && readText(reply, "IAd_Unit", v) && !v.empty() && v != gd.IAd_Unit &&
            FieldLimits::fits(v, FieldLimits::id, "IAd_Unit")) {
            gd.IAd_Unit = v;
            Util::SaveStringPrefs("IAdUnit", v);
        }
    } else if (key == "FlowAppInfo") {
        if (contains(replyText, "FlowAppInfo"))
            saveTextIfChanged(reply, "FlowAppInfo", gd.flowAppInfo, "flowAppInfo", FieldLimits::text);
    } else if (key == "FlowTuiIcon") {
        saveTextIfChanged(reply, "FlowTuiIcon", gd.flowtujian_icon, "flowtujian_icon");
    } else if (key == "FlowTuiAppleId") {
        // The suffix must stay equal to the one in FlowAds::PressedKey, or the mark cleared here
        // is not the one a press sets.
        replaceAppId(reply, "FlowTuiAppleId", gd.flowtui_appleId, "flowtui_appleId", "_flowtui", false);
    } else if (key == "score") {
        applyScore(reply);
    } else if (key == "LevelScoreString") {
        applyLevelTable(reply, "LevelScoreString", "score", gd.levelMode_Index);
    } else if (key == "LevelStarString") {
        // Both tables merge into the current level mode, but stars are admitted by slot type 0 and
        // scores by the mode's own index.
        applyLevelTable(reply, "LevelStarString", "star", 0);
    }
}

}  // namespace duolink
