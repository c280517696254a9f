/*
 * Turns the form bodies the game posts into checked requests, hands them to the storage and builds
 * the JSON replies. Each handler runs inside `guarded`, where the field helpers throw `Refused` at
 * the first bad field, so the storage is called only once the fields have passed. Storage calls go
 * through `timed`, which reports their duration when metrics are attached. Leaderboard requests
 * arrive through `progress`, which passes them on by their synctype. The handlers share the rate
 * limiters and a cached classic ceiling, which has its own mutex.
 */
#include "Exchanges.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "Content.h"
#include "Forms.h"
#include "Metrics.h"
#include "Settings.h"

namespace dlserver {
namespace {

using nlohmann::json;

// A field check that failed: the request is refused with this message.
struct Refused {
    // One of the `Exchanges` error codes. It becomes `error_type` in the reply, and `guarded` also
    // picks the HTTP status from it.
    int type;
    std::string message;
};

// Only absence is refused here; a field that is present but empty passes. The reference points
// into the form, so it must not outlive `f`.
const std::string& required(const Form& f, const char* name) {
    const std::string* v = f.get(name);
    if (!v) throw Refused{Exchanges::kBadRequest, std::string("missing field \"") + name + "\""};
    return *v;
}

// With the defaults a field may run from 0 to 2147483647. Ids pass a `min` of 1, so "0" is refused
// for them.
std::int64_t count(const Form& f, const char* name, std::int64_t min = 0, std::int64_t max = INT32_MAX) {
    const std::string& v = required(f, name);
    // The upper bound goes to the parser, while the lower one is tested afterwards. With min 1 and
    // max 2, "0" parses but is then refused by the second half of the condition.
    auto n = parseCount(v, max);
    if (!n || *n < min)
        throw Refused{Exchanges::kBadRequest, std::string("field \"") + name + "\" is not a whole number from " +
                                                  std::to_string(min) + " to " + std::to_string(max)};
    return *n;
}

// Returns a copy, so callers may keep or change it. The length counts bytes, not characters: a
// name in a script with three-byte letters reaches the limit at a third as many letters.
std::string text(const Form& f, const char* name, size_t maxLength, bool allowEmpty = true) {
    const std::string& v = required(f, name);
    if (v.size() > maxLength)
        throw Refused{Exchanges::kBadRequest,
                      std::string("field \"") + name + "\" is longer than " + std::to_string(maxLength) + " bytes"};
    if (!isValidUtf8(v)) throw Refused{Exchanges::kBadRequest, std::string("field \"") + name + "\" is not UTF-8"};
    if (!allowEmpty && v.empty())
        throw Refused{Exchanges::kBadRequest, std::string("field \"") + name + "\" is empty"};
    // The `unsigned char` matters: with a signed `char`, the bytes of multi-byte UTF-8 letters
    // would be negative, compare below 0x20 and be refused as control characters.
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F)
            throw Refused{Exchanges::kBadRequest, std::string("field \"") + name + "\" holds control characters"};
    return v;
}

// Stricter than `text`: the id must be non-empty ASCII from a small set. It becomes part of the
// device key and of the per-device limiter key, where '/' is the separator and so cannot occur
// inside the id.
std::string phoneId(const Form& f) {
    std::string v = text(f, "phoneId", Limits::maxIdLength, false);
    for (char c : v)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == ':'))
            throw Refused{Exchanges::kBadRequest, "field \"phoneId\" holds characters other than letters, digits, "
                                                  "'-', '_', '.' and ':'"};
    return v;
}

// The comparison is exact, so "Android" is refused.
std::string phoneType(const Form& f) {
    const std::string& v = required(f, "phoneType");
    if (v != "android" && v != "iphone")
        throw Refused{Exchanges::kBadRequest, "field \"phoneType\" is neither \"android\" nor \"iphone\""};
    return v;
}

// The table is returned as it was sent; `isLevelTable` only judges it and supplies the reason for
// the refusal message.
std::string levelTable(const Form& f, const char* name) {
    const std::string& v = required(f, name);
    std::string why;
    if (!isLevelTable(v, why))
        throw Refused{Exchanges::kBadRequest, std::string("field \"") + name + "\" is no level table: " + why};
    return v;
}

// Only the first 64 bytes of a wrong value are echoed, which keeps the error reply short however
// long the field was.
void synctype(const Form& f, const char* expected) {
    const std::string& v = required(f, "synctype");
    if (v != expected)
        throw Refused{Exchanges::kUnknownSynctype, "synctype \"" + v.substr(0, 64) + "\" is not served here"};
}

// The ratio, name and emails must be present but may be empty, since `text` allows empty values by
// default.
ClientInfo clientInfo(const Form& f) {
    ClientInfo info;
    info.phoneType = phoneType(f);
    info.ratio = text(f, "Ratio", Limits::maxRatioLength);
    info.name = text(f, "PName", Limits::maxTextLength);
    info.emails = text(f, "Emails", Limits::maxTextLength);
    return info;
}

// The size is tested before parsing, so an oversized body costs no parsing here.
Form parseBody(std::string_view body) {
    if (body.size() > Limits::maxBody) throw Refused{Exchanges::kTooLarge, "request body too large"};
    std::string why;
    auto form = Form::parse(body, why);
    if (!form) throw Refused{Exchanges::kBadRequest, "malformed form: " + why};
    return *form;
}

Reply ok(const json& body) { return Reply{200, body.dump(), {}}; }

// Runs a handler and turns its refusals into replies. Rate limiting gives 429 and the other
// refusals 400, including a body that is too large. On a storage failure the client reads only
// "storage unavailable", while the detailed cause is kept in `refusal`. Other exception types pass
// through, so a handler must translate its own, as `leaderboard` does with `LeaderboardRefusal`.
template <class F>
Reply guarded(F&& f) {
    try {
        return f();
    } catch (const Refused& r) {
        return Exchanges::error(r.type == Exchanges::kTooMany ? 429 : 400, r.type, r.message);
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
    // The destructor reports the time, so it runs after `f` has finished, and also when `f`
    // throws: failed storage calls are measured too.
    struct Done {
        Metrics* m;
        std::chrono::steady_clock::time_point start;
        ~Done() { m->database(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()); }
    } done{metrics_, start};
    return f();
}

Reply Exchanges::error(int status, int type, const std::string& message) {
    json body = {{"state", "error"}, {"error_type", type}, {"message", message}};
    return Reply{status, body.dump(), message};
}

Reply Exchanges::progress(std::string_view body, const std::string& client) {
    {
        // A first look at the synctype only, outside `guarded`, so nothing here refuses. The body
        // is cut to the limit to bound the work; a malformed or oversized one is reported by the
        // full parse later, in whichever handler takes it.
        std::string why;
        auto f = Form::parse(body.substr(0, Limits::maxBody), why);
        const std::string* type = f ? f->get("synctype") : nullptr;
        if (type && *type == "leaderboard") return leaderboard(body, client);
    }
    return guarded([&] {
        Form f = parseBody(body);
        synctype(f, "updatedata");
        DeviceKey key{count(f, "appId", 1), phoneId(f)};
        ClientInfo info = clientInfo(f);
        // One of the four fields is enough to make this an upload, and then all four are required.
        // A request with "score" but no "gems" is refused rather than treated as a fetch.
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

// Gives the highest classic total that is accepted, derived from the level file. The file is read
// on each call, but the ceiling is worked out again only when its bytes differ from the last ones
// seen, so newly published levels count from the next request.
std::int64_t Exchanges::classicCeiling() {
    std::optional<Content::File> file = content_ ? content_->read(std::string("/") + Content::levelsPath) : std::nullopt;
    std::lock_guard<std::mutex> lock(ceilingMutex_);
    if (!file) return Leaderboards::fallbackClassicCeiling;
    if (file->bytes != ceilingOf_) {
        // A file that yields no ceiling gets the fallback, and that result is cached as well, so
        // the same bytes are not worked through again.
        ceiling_ = Leaderboards::classicCeiling(file->bytes).value_or(Leaderboards::fallbackClassicCeiling);
        ceilingOf_ = std::move(file->bytes);
    }
    return ceiling_;
}

// Form: synctype=leaderboard, appId, phoneType, phoneId, optional PName
// (the name shown), optional classic=N, endless=N, daily=YYYY-MM-DD with
// dailyTime=MS (the day's first clear), boards=a,b,c to read (at most
// four) and top=N (1 to 50, default 10). Every entry is checked before
// anything is stored; an implausible one refuses the whole request.
Reply Exchanges::leaderboard(std::string_view body, const std::string& address) {
    return guarded([&] {
        Form f = parseBody(body);
        synctype(f, "leaderboard");
        LeaderboardRequest req;
        req.device = DeviceKey{count(f, "appId", 1), phoneId(f)};
        phoneType(f);
        // Asked after the key fields are checked, as the device limiter needs them. When the
        // address is over its limit, `||` stops there and the device's own allowance is not asked.
        if (!boardsPerAddress_.allow(address) ||
            !boardsPerDevice_.allow(std::to_string(req.device.appId) + "/" + req.device.phoneId))
            throw Refused{kTooMany, "too many leaderboard requests; try again in a minute"};
        if (f.has("PName")) {
            std::string why;
            auto name = Leaderboards::cleanName(text(f, "PName", Limits::maxTextLength), why);
            if (!name) throw Refused{kBadRequest, why};
            req.name = *name;
        }
        // Taken once, so each board name in the request is judged against the same day even if
        // midnight passes meanwhile.
        const std::int64_t today = Leaderboards::dayNumber(unixNow());
        auto kind = [&](const std::string& board) {
            std::string why;
            auto k = Leaderboards::kindOf(board, today, why);
            if (!k) throw Refused{kBadRequest, why};
            return *k;
        };
        // Where lower is better the value is stored negated, so that a larger key is always the
        // better one: 60000 ms becomes -60000, which beats -65000.
        auto enter = [&](const std::string& board, std::int64_t value) {
            Leaderboards::Kind k = kind(board);
            req.scores.push_back({board, k.lowerIsBetter ? -value : value, k.once, k.bucketWidth});
        };
        if (f.has("classic")) {
            std::int64_t v = count(f, "classic", 1);
            if (v > classicCeiling())
                throw Refused{kImplausible, "a classic total of " + std::to_string(v) + " is more than the levels allow"};
            enter(Leaderboards::classic, v);
        }
        if (f.has("endless")) enter(Leaderboards::endless, count(f, "endless", 1, Leaderboards::maxEndlessBoard));
        if (f.has("daily") != f.has("dailyTime")) throw Refused{kBadRequest, "\"daily\" and \"dailyTime\" go together"};
        if (f.has("daily")) {
            std::string board = Leaderboards::dailyPrefix + text(f, "daily", 10, false);
            std::int64_t ms = count(f, "dailyTime", 0, Leaderboards::maxDailyMs);
            if (ms < Leaderboards::dailyPairs * Leaderboards::minMsPerPair)
                throw Refused{kImplausible, "a daily time of " + std::to_string(ms) + " ms is faster than any player"};
            enter(board, ms);
        }
        if (f.has("top")) req.top = static_cast<int>(count(f, "top", 1, Leaderboards::maxTop));
        if (f.has("boards")) {
            const std::string asked = text(f, "boards", 128, false);
            std::string_view list = asked;
            // Takes one name per turn. "a,b" gives "a" and leaves "b"; then no comma is found,
            // `substr` takes the rest and the list becomes empty, ending the loop. A fifth name is
            // refused before it is added.
            while (!list.empty()) {
                size_t comma = list.find(',');
                std::string board(list.substr(0, comma));
                list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
                if (req.boards.size() == 4) throw Refused{kBadRequest, "at most four boards are read at once"};
                req.boards.push_back({board, kind(board).bucketWidth});
            }
        }
        std::vector<BoardView> views;
        try {
            views = timed([&] { return storage_.leaderboard(req); });
        } catch (const LeaderboardRefusal& r) {
            throw Refused{kImplausible, r.what()};
        }
        json boards = json::array();
        for (const BoardView& v : views) {
            bool lower = kind(v.board).lowerIsBetter;
            // Undoes the negation made in `enter`, so a stored -60000 is shown as 60000. The phone
            // id is only compared to set the "you" flag and is not sent.
            auto row = [&](const BoardRow& r) {
                return json{{"rank", r.rank},
                            {"name", r.name},
                            {"value", lower ? -r.key : r.key},
                            {"you", r.phoneId == req.device.phoneId}};
            };
            json top = json::array();
            for (const BoardRow& r : v.top) top.push_back(row(r));
            json b = {{"board", v.board}, {"rows", v.rows}, {"top", top}};
            // Null tells the game that the device has no row of its own on this board.
            b["you"] = v.you ? row(*v.you) : json(nullptr);
            boards.push_back(b);
        }
        return ok({{"state", "success"}, {"type", 3}, {"boards", boards}});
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
            // Left out of the reply, as this is a server-side value. Comparing through
            // `std::string` compares the characters, not the pointers.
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
        // An empty list of apps means that every app id is accepted.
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
        // Asked last, so a malformed request is refused without using up the address's allowance,
        // and a press over the limit is not counted.
        if (!presses_.allow(client)) return error(429, kTooMany, "too many promotion presses from this address");
        timed([&] {
            storage_.countPress(appId, package, kind);
            return 0;
        });
        return ok({{"state", "success"}});
    });
}

}  // namespace dlserver
