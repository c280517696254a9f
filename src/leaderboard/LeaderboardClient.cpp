/*
 * Sends the player's bests and one kept daily result to the server and holds the boards that come
 * back. request() builds the form and moves the state to Loading; onReply() sorts the answer and
 * ends in Online or Offline, with readReply() checking the body and filling the tables. Daily
 * results live in preferences rather than in the object, so they outlast a run and stay there
 * until a reply settles them. The static helpers work on those preferences and need no client.
 */
#include "leaderboard/LeaderboardClient.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "data/GameData.h"
#include "data/Util.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/io/Prefs.h"
#include "platform/PhoneInterface.h"
#include "platform/SyncService.h"
#include "i18n/Language.h"

namespace duolink {
namespace {

constexpr const char* kNameKey = "LeaderName";
constexpr const char* kKeptKey = "DailyKept";
constexpr const char* kDoneKey = "DailyDone";
constexpr const char* kTodayKey = "DailyResult";

// Reads "YYYY-MM-DD|73450;YYYY-MM-DD|80100". The bar has to stand at index 10, right after the
// date, and the number starts at 11 and must fill the rest of the item. An item that fails is
// dropped by itself and the ones around it are kept.
std::vector<std::pair<std::string, long long>> parseKept(const std::string& text) {
    std::vector<std::pair<std::string, long long>> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        size_t bar = item.find('|');
        if (bar == 10) {
            char* stop = nullptr;
            long long ms = std::strtoll(item.c_str() + 11, &stop, 10);
            if (stop && *stop == '\0' && ms > 0) out.emplace_back(item.substr(0, 10), ms);
        }
        start = end + 1;
    }
    return out;
}

// Writes the form parseKept() reads, so the two must change together.
void saveKept(const std::vector<std::pair<std::string, long long>>& kept) {
    std::string text;
    for (auto& [date, ms] : kept) {
        if (!text.empty()) text += ';';
        text += date + "|" + std::to_string(ms);
    }
    Util::SaveStringPrefs(kKeptKey, text);
}

}  // namespace

std::string LeaderboardClient::dailyBoard(const std::string& date) { return "daily-" + date; }

std::string LeaderboardClient::today() {
    // The length is checked because keepDailyResult() and parseKept() accept ten-character dates
    // and nothing else.
    if (const char* d = std::getenv("DUOLINK_TODAY"); d && std::string_view(d).size() == 10) return d;
    std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return buf;
}

// The order matters: the text must be valid before it is decoded, and blanks are trimmed before
// the test for an empty name, so a name of spaces counts as empty. `why` is written on a refusal
// and otherwise left as it was.
std::optional<std::string> LeaderboardClient::cleanName(std::string_view name, std::string& why) {
    if (!engine::isValidUtf8(name)) {
        why = i18n::mark("The name is not valid text");
        return std::nullopt;
    }
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && space(name.front())) name.remove_prefix(1);
    while (!name.empty() && space(name.back())) name.remove_suffix(1);
    if (name.empty()) {
        why = i18n::mark("The name is empty");
        return std::nullopt;
    }
    const std::vector<char32_t> cps = engine::decodeUtf8(name);
    for (char32_t c : cps) {
        // Besides control codes this refuses zero-width and byte-order marks, which cannot be
        // seen, and the direction marks, overrides and isolates, which could reorder the rank and
        // value drawn beside the name.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200B || c == 0x200E || c == 0x200F || c == 0xFEFF ||
            (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
            why = i18n::mark("The name holds control characters");
            return std::nullopt;
        }
    }
    // Counted in code points, not bytes, so 24 accented letters fit although they take 48 bytes.
    if (cps.size() > kMaxNameCodePoints) {
        why = "The name is longer than " + std::to_string(kMaxNameCodePoints) + " characters";
        return std::nullopt;
    }
    return std::string(name);
}

int LeaderboardClient::shownBest(int slot) {
    int kept = engine::Prefs::instance().getInt("HIGHSCORES_" + std::to_string(slot), 0);
    return std::max(GameData::getInstance().getHighScore(slot), kept);
}

// The kept name is checked again on each read, so one that does not pass gives way to the host's
// name, and that to the fixed one.
std::string LeaderboardClient::playerName() {
    std::string why;
    if (auto n = cleanName(Util::ReadStringPrefs(kNameKey, ""), why)) return *n;
    if (auto n = cleanName(GameData::getInstance().Phone_Name, why)) return *n;
    return "Player";
}

bool LeaderboardClient::setPlayerName(std::string_view name, std::string& why) {
    auto n = cleanName(name, why);
    if (!n) return false;
    Util::SaveStringPrefs(kNameKey, *n);
    return true;
}

// One date is stored, the last one recorded, so earlier days count as done too: after a clear on
// the 2nd, the 1st reads as done and the 3rd does not.
bool LeaderboardClient::dailyDone(const std::string& date) {
    // Dates in this form compare in calendar order.
    return Util::ReadStringPrefs(kDoneKey, "") >= date;
}

// Writes three preferences with different lives: the done date, which blocks a second entry; the
// day's own result, which dailyResult() can still show once the server has taken it; and the list
// waiting to be sent.
bool LeaderboardClient::keepDailyResult(const std::string& date, long long ms) {
    if (date.size() != 10 || ms <= 0 || dailyDone(date)) return false;
    Util::SaveStringPrefs(kDoneKey, date);
    Util::SaveStringPrefs(kTodayKey, date + "|" + std::to_string(ms));
    auto kept = parseKept(Util::ReadStringPrefs(kKeptKey, ""));
    // New results go to the back, so trimming from the front loses the oldest: an eighth result
    // pushes out the first.
    kept.emplace_back(date, ms);
    while (kept.size() > kMaxKeptDailies) kept.erase(kept.begin());
    saveKept(kept);
    return true;
}

std::optional<long long> LeaderboardClient::dailyResult(const std::string& date) {
    auto mine = parseKept(Util::ReadStringPrefs(kTodayKey, ""));
    if (mine.size() == 1 && mine[0].first == date) return mine[0].second;
    return std::nullopt;
}

std::vector<std::pair<std::string, long long>> LeaderboardClient::keptDailies() {
    return parseKept(Util::ReadStringPrefs(kKeptKey, ""));
}

// A refusal by the spacing returns before anything is changed, so a caller may simply ask again
// later. Board names beyond kMaxBoards are left out of the list.
bool LeaderboardClient::request(PhoneInterface& pi, engine::Ref<engine::Object> owner,
                                const std::vector<std::string>& boards) {
    if (!SyncService::enableConnectService(pi)) return false;
    GameData& gd = GameData::getInstance();
    engine::WebRequest::Form form{{"synctype", "leaderboard"},
                                  {"appId", std::to_string(gd.appId)},
                                  {"phoneType", SyncService::phoneType()},
                                  {"phoneId", gd.Phone_UUID},
                                  {"PName", playerName()}};
    // A best of 0 means there is nothing to enter, so the field is left out.
    if (int classic = shownBest(gd.levelMode_Index); classic > 0) form.emplace_back(kClassic, std::to_string(classic));
    if (int endless = shownBest(gd.scoreMode_Index); endless > 0) form.emplace_back(kEndless, std::to_string(endless));
    sentDaily_.clear();
    if (auto kept = keptDailies(); !kept.empty()) {
        // One daily goes with each request, and its date is remembered so that onReply() can
        // strike out that very one. A backlog of three needs three answered requests.
        sentDaily_ = kept.front().first;
        form.emplace_back("daily", kept.front().first);
        form.emplace_back("dailyTime", std::to_string(kept.front().second));
    }
    std::string list;
    for (size_t i = 0; i < boards.size() && i < kMaxBoards; ++i) list += (i ? "," : "") + boards[i];
    if (!list.empty()) form.emplace_back("boards", list);
    form.emplace_back("top", "10");

    engine::WebRequest::Params p;
    p.url = SyncService::adaptationHost(gd.ServerHost, SyncService::ports().progress);
    p.post = true;
    p.form = std::move(form);
    p.owner = std::move(owner);
    p.hasOwner = true;
    p.maxBytes = SyncService::kReplyCap;
    // The callback holds a bare `this`, so the client has to exist for as long as the reply may
    // arrive.
    p.onDone = [this](engine::WebRequest& req) { onReply(req); };
    // Set before the send, so that it cannot overwrite a state set by onReply().
    state_ = State::Loading;
    engine::WebRequest::send(std::move(p));
    return true;
}

void LeaderboardClient::onReply(engine::WebRequest& req) {
    // Taken and cleared first, so that each way out below leaves no date behind for the next
    // reply.
    const std::string daily = sentDaily_;
    sentDaily_.clear();
    if (req.text().empty()) {
        state_ = State::Offline;
        problem_ = req.error().empty() ? i18n::mark("No answer from the server") : i18n::mark("The server cannot be reached");
        engine::Log::info("leaderboard: ", req.error().empty() ? "empty reply" : req.error());
        return;
    }
    engine::Json reply = engine::Json::parse(req.text());
    if (reply.isObject() && reply["state"].asText() == "error") {
        // A refused daily (already entered, not believed, or of a day long
        // gone) would be refused again: it is not kept for another try.
        int type = reply["error_type"].asInt();
        // Other refusals, such as kRefusedTooMany, leave the daily in the list to go out again.
        if (!daily.empty() && (type == kRefusedImplausible || type == kRefusedBadRequest)) {
            auto kept = keptDailies();
            // Removed by date and not by position: a result kept while the request was under way
            // may have shifted the list.
            std::erase_if(kept, [&](auto& k) { return k.first == daily; });
            saveKept(kept);
        }
        state_ = State::Offline;
        problem_ = type == kRefusedTooMany ? i18n::mark("The server is busy; try again soon") : i18n::mark("The server refused the scores");
        engine::Log::warn("leaderboard: refused: ", reply["message"].asText().substr(0, 200));
        return;
    }
    if (!readReply(req.text())) {
        state_ = State::Offline;
        problem_ = i18n::mark("The server's answer could not be read");
        return;
    }
    // Struck out once the whole reply has been read. An answer that cannot be read leaves the
    // daily kept, and it is sent again.
    if (!daily.empty()) {
        auto kept = keptDailies();
        std::erase_if(kept, [&](auto& k) { return k.first == daily; });
        saveKept(kept);
    }
    state_ = State::Online;
    problem_.clear();
}

// Builds the tables aside and swaps them in at the end, so a fault in the last row still leaves
// the earlier tables whole. The state is left to the caller.
bool LeaderboardClient::readReply(const std::string& text) {
    engine::Json reply = engine::Json::parse(text);
    auto fail = [](const char* why) {
        engine::Log::warn("leaderboard: reply ", why, "; ignored");
        return false;
    };
    if (!reply.isObject() || reply["state"].asText() != "success") return fail("is not a success");
    engine::Json boards = reply["boards"];
    if (!boards.isArray() || boards.count() > kMaxBoards) return fail("has no list of boards");
    auto readRow = [](const engine::Json& r, LeaderRow& out) {
        std::string why;
        if (!r.isObject() || !r["rank"].isNumber() || !r["value"].isNumber() || !r["name"].isText()) return false;
        double rank = r["rank"].asDouble(), value = r["value"].asDouble();
        // Bounded before the casts: 1e15 is below 2^53, up to which a double holds whole numbers
        // exactly.
        if (rank < 1 || rank > 1e12 || value < -1e15 || value > 1e15) return false;
        out.rank = static_cast<long long>(rank);
        out.value = static_cast<long long>(value);
        // A name from the server is held to the same rules as our own.
        std::string name = r["name"].asText();
        auto clean = cleanName(name, why);
        // A refused name costs the row its name, not the whole reply its tables.
        out.name = clean ? *clean : std::string("?");
        out.you = r["you"].asBool();
        return true;
    };
    std::vector<LeaderTable> tables;
    for (size_t i = 0; i < boards.count(); ++i) {
        engine::Json b = boards[i];
        LeaderTable t;
        if (!b.isObject() || !b["board"].isText() || !b["top"].isArray() || b["top"].count() > kMaxRows)
            return fail("holds a malformed board");
        t.board = b["board"].asText().substr(0, 32);
        t.rows = static_cast<long long>(std::max(0.0, b["rows"].asDouble()));
        for (size_t k = 0; k < b["top"].count(); ++k) {
            LeaderRow row;
            if (!readRow(b["top"][k], row)) return fail("holds a malformed row");
            t.top.push_back(std::move(row));
        }
        // Optional: without it `you` stays empty, which the page shows as having no score on the
        // board.
        if (b["you"].isObject()) {
            LeaderRow row;
            if (!readRow(b["you"], row)) return fail("holds a malformed row");
            t.you = row;
        }
        tables.push_back(std::move(t));
    }
    tables_ = std::move(tables);
    return true;
}

// The pointer leads into tables_ and goes stale with the next reply that is read successfully, so
// look it up again for each use. Null when the server sent no such board.
const LeaderTable* LeaderboardClient::table(const std::string& board) const {
    for (const auto& t : tables_)
        if (t.board == board) return &t;
    return nullptr;
}

}  // namespace duolink
