#include "Exchanges.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "Forms.h"
#include "Metrics.h"
#include "Settings.h"

namespace dlserver {
namespace {

using nlohmann::json;

// A field check that failed: the request is refused with this message.
struct Refused {
    int type;
    std::string message;
};

const std::string& required(const Form& f, const char* name) {
    const std::string* v = f.get(name);
    if (!v) throw Refused{Exchanges::kBadRequest, std::string("missing field \"") + name + "\""};
    return *v;
}

std::int64_t count(const Form& f, const char* name, std::int64_t min = 0, std::int64_t max = INT32_MAX) {
    const std::string& v = required(f, name);
    auto n = parseCount(v, max);
    if (!n || *n < min)
        throw Refused{Exchanges::kBadRequest, std::string("field \"") + name + "\" is not a whole number from " +
                                                  std::to_string(min) + " to " + std::to_string(max)};
    return *n;
}

std::string text(const Form& f, const char* name, size_t maxLength, bool allowEmpty = true) {
    const std::string& v = required(f, name);
    if (v.size() > maxLength)
        throw Refused{Exchanges::kBadRequest,
                      std::string("field \"") + name + "\" is longer than " + std::to_string(maxLength) + " bytes"};
    if (!isValidUtf8(v)) throw Refused{Exchanges::kBadRequest, std::string("field \"") + name + "\" is not UTF-8"};
    if (!allowEmpty && v.empty())
        throw Refused{Exchanges::kBadRequest, std::string("field \"") + name + "\" is empty"};
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F)
            throw Refused{Exchanges::kBadRequest, std::string("field \"") + name + "\" holds control characters"};
    return v;
}

std::string phoneId(const Form& f) {
    std::string v = text(f, "phoneId", Limits::maxIdLength, false);
    for (char c : v)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == ':'))
            throw Refused{Exchanges::kBadRequest, "field \"phoneId\" holds characters other than letters, digits, "
                                                  "'-', '_', '.' and ':'"};
    return v;
}

std::string phoneType(const Form& f) {
    const std::string& v = required(f, "phoneType");
    if (v != "android" && v != "iphone")
        throw Refused{Exchanges::kBadRequest, "field \"phoneType\" is neither \"android\" nor \"iphone\""};
    return v;
}

std::string levelTable(const Form& f, const char* name) {
    const std::string& v = required(f, name);
    std::string why;
    if (!isLevelTable(v, why))
        throw Refused{Exchanges::kBadRequest, std::string("field \"") + name + "\" is no level table: " + why};
    return v;
}

void synctype(const Form& f, const char* expected) {
    const std::string& v = required(f, "synctype");
    if (v != expected)
        throw Refused{Exchanges::kUnknownSynctype, "synctype \"" + v.substr(0, 64) + "\" is not served here"};
}

ClientInfo clientInfo(const Form& f) {
    ClientInfo info;
    info.phoneType = phoneType(f);
    info.ratio = text(f, "Ratio", Limits::maxRatioLength);
    info.name = text(f, "PName", Limits::maxTextLength);
    info.emails = text(f, "Emails", Limits::maxTextLength);
    return info;
}

Form parseBody(std::string_view body) {
    if (body.size() > Limits::maxBody) throw Refused{Exchanges::kTooLarge, "request body too large"};
    std::string why;
    auto form = Form::parse(body, why);
    if (!form) throw Refused{Exchanges::kBadRequest, "malformed form: " + why};
    return *form;
}

Reply ok(const json& body) { return Reply{200, body.dump(), {}}; }

template <class F>
Reply guarded(F&& f) {
    try {
        return f();
    } catch (const Refused& r) {
        return Exchanges::error(400, r.type, r.message);
    } catch (const StorageError& e) {
        Reply rep = Exchanges::error(503, Exchanges::kStorage, "storage unavailable");
        rep.refusal = e.what();
        return rep;
    }
}

}  // namespace

template <class F>
auto Exchanges::timed(F&& f) -> decltype(f()) {
    if (!metrics_) return f();
    auto start = std::chrono::steady_clock::now();
    struct Done {
        Metrics* m;
        std::chrono::steady_clock::time_point start;
        ~Done() { m->database(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()); }
    } done{metrics_, start};
    return f();
}

bool Exchanges::allowPress(const std::string& client) {
    if (policy_.pressesPerMinute <= 0) return true;
    using Clock = std::chrono::steady_clock;
    const double burst = policy_.pressesPerMinute, perSecond = policy_.pressesPerMinute / 60.0;
    auto now = Clock::now();
    std::lock_guard<std::mutex> lock(pressMutex_);
    // Clients whose bucket has filled again are forgotten, so the table
    // stays as small as the set of recent senders.
    if (pressBuckets_.size() > 4096)
        std::erase_if(pressBuckets_, [&](auto& kv) {
            return kv.second.tokens + std::chrono::duration<double>(now - kv.second.at).count() * perSecond >= burst;
        });
    auto [it, fresh] = pressBuckets_.try_emplace(client, Bucket{burst, now});
    Bucket& b = it->second;
    b.tokens = std::min(burst, b.tokens + std::chrono::duration<double>(now - b.at).count() * perSecond);
    b.at = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

Reply Exchanges::error(int status, int type, const std::string& message) {
    json body = {{"state", "error"}, {"error_type", type}, {"message", message}};
    return Reply{status, body.dump(), message};
}

Reply Exchanges::progress(std::string_view body) {
    return guarded([&] {
        Form f = parseBody(body);
        synctype(f, "updatedata");
        DeviceKey key{count(f, "appId", 1), phoneId(f)};
        ClientInfo info = clientInfo(f);
        bool isUpload = f.has("score") || f.has("gems") || f.has("lStarString") || f.has("lScoreString");
        if (isUpload) {
            Upload up;
            up.gems = count(f, "gems");
            up.score = count(f, "score");
            up.stars = levelTable(f, "lStarString");
            up.scores = levelTable(f, "lScoreString");
            auto settings = timed([&] { return storage_.upload(key, info, up); });
            // iosid is what the game reads from an upload reply.
            return ok({{"state", "success"}, {"iosid", Settings::text(settings, "iosid")}});
        }
        FetchResult r = timed([&] { return storage_.fetch(key, info); });
        json reply = {{"state", "success"},
                      {"type", 2},
                      {"iosid", Settings::text(r.settings, "iosid")},
                      {"score", std::to_string(r.device.score)},
                      {"LevelStarString", r.device.stars},
                      {"LevelScoreString", r.device.scores}};
        // The game adds "Gems" whenever the word is in the reply, so it is
        // sent only until the device's first upload shows it activated.
        if (r.grant && *r.grant > 0) reply["Gems"] = *r.grant;
        return ok(reply);
    });
}

Reply Exchanges::configuration(std::string_view body) {
    return guarded([&] {
        Form f = parseBody(body);
        synctype(f, "branddata");
        count(f, "appId", 1);
        phoneType(f);
        count(f, "ver");
        auto s = timed([&] { return storage_.settings(); });
        // Always the whole configuration: the game reads a stored 0 of some
        // switches back as their default, so it needs them on every launch.
        json reply = {{"state", "success"}, {"type", 1}};
        for (const Setting& def : Settings::all()) {
            if (std::string(def.key) == Settings::activationGems) continue;
            if (def.kind == Setting::Kind::Count)
                reply[def.key] = Settings::count(s, def.key);
            else
                reply[def.key] = Settings::text(s, def.key);
        }
        return ok(reply);
    });
}

Reply Exchanges::statistics(std::string_view body, const std::string& client) {
    return guarded([&]() -> Reply {
        Form f = parseBody(body);
        if (f.has("synctype")) throw Refused{kUnknownSynctype, "statistics take no synctype"};
        std::int64_t appId = count(f, "appId", 1);
        if (!policy_.apps.empty() && std::find(policy_.apps.begin(), policy_.apps.end(), appId) == policy_.apps.end())
            throw Refused{kBadRequest, "app " + std::to_string(appId) + " is not served here"};
        phoneType(f);
        phoneId(f);
        // A store id: the promoted apps are few and named like this.
        std::string package = text(f, "packinfo", Limits::maxStoreIdLength, false);
        for (char c : package)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-'))
                throw Refused{kBadRequest, "field \"packinfo\" is no store id"};
        std::int64_t kind = count(f, "adType", 1, 2);
        count(f, "isvalid");
        if (!allowPress(client)) return error(429, kTooMany, "too many promotion presses from this address");
        timed([&] {
            storage_.countPress(appId, package, kind);
            return 0;
        });
        return ok({{"state", "success"}});
    });
}

}  // namespace dlserver
