/*
 * Wraps the preference store, reduces local time to one count of seconds, and derives the unlock
 * level from a level table string. The time helpers all read through localNow, so a clock set by
 * SetClock affects both the saving and the checking of the earn time.
 */
#include "data/Util.h"

#include <string_view>

#include "data/Constant.h"
#include "data/GameData.h"
#include "engine/io/Prefs.h"

namespace duolink {
namespace {

std::function<std::tm()>& clockSource() {
    static std::function<std::tm()> fn;
    return fn;
}

std::tm localNow() {
    if (clockSource()) return clockSource()();
    std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

}  // namespace

int Util::ReadIntPrefs(const std::string& key, int def) {
    int v = engine::Prefs::instance().getInt(key, 0);
    return v > 0 ? v : def;
}

void Util::SaveIntPrefs(const std::string& key, int value) { engine::Prefs::instance().setInt(key, value); }

void Util::SaveStringPrefs(const std::string& key, const std::string& value) {
    engine::Prefs::instance().setString(key, value);
}

std::string Util::ReadStringPrefs(const std::string& key, const std::string& def) {
    std::string v = engine::Prefs::instance().getString(key, {});
    return v.empty() ? def : v;
}

int Util::TimesOf(const std::tm& t) {
    // tm_mon counts from 0; the pseudo-time counts months from 1.
    return t.tm_sec + t.tm_min * 60 + t.tm_hour * 3600 + t.tm_mday * 86400 + (t.tm_mon + 1) * 2592000;
}

int Util::GetTimes() { return TimesOf(localNow()); }

void Util::SaveEarnTime() { SaveIntPrefs("LastEarnTimes", GetTimes()); }

bool Util::CheckEarnTime() {
    // A missing stamp reads as 0, which leaves the full pseudo-time as the elapsed time: at least
    // 2678400, the value at midnight on 1 January.
    int last = engine::Prefs::instance().getInt("LastEarnTimes", 0);
    if (last < 0) last = 0;
    return GetTimes() - last >= Constant::EarnTimes;
}

int Util::GetUnlockLevel(const std::string& text) {
    if (text.empty()) return -1;
    int result = -1;
    int index = 0;
    std::string_view rest = text;
    while (true) {
        auto bar = rest.find('|');
        // Entry index 0 is level 1, so the level after a passed entry is index + 2. "3|1|0" gives
        // 3; in "3|0|2" the gap is ignored and the result is 4.
        if (GameData::ParseEntry(rest.substr(0, bar), false) >= 1) result = index + 2;
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
        ++index;
    }
    return result;
}

void Util::SetClock(std::function<std::tm()> clock) { clockSource() = std::move(clock); }

}  // namespace duolink
