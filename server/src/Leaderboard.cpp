/*
 * Holds the leaderboard's checks: which board names are accepted, what a player name may contain,
 * and how high a classic score can be for a given level file. The functions keep no state, and the
 * current day is passed in by the caller. Each returns nullopt for input it rejects; kindOf() and
 * cleanName() also put the reason in `why`.
 */
#include "Leaderboard.h"

#include <nlohmann/json.hpp>

#include "Forms.h"

namespace dlserver {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's
// days_from_civil).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Rounds down for negative years too, so yoe stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 March gives 0, and 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

// The code point at `i` of valid UTF-8, advancing `i`.
char32_t next(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow. Nothing checks the end of the text, so
    // cleanName() validates it first. C3 A9 gives n = 1, then (3 << 6) | 0x29 = 0xE9.
    int n = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    ++i;
    for (int k = 0; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return c;
}

}  // namespace

std::optional<Leaderboards::Kind> Leaderboards::kindOf(std::string_view board, std::int64_t todayDays,
                                                       std::string& why) {
    if (board == classic) return Kind{false, false, 1000};
    if (board == endless) return Kind{false, false, 1};
    std::string_view prefix = dailyPrefix;
    if (board.substr(0, prefix.size()) == prefix) {
        std::string_view date = board.substr(prefix.size());
        // The length is tested before any indexing, and the digits before the conversions, which
        // would otherwise accept signs and spaces or throw.
        if (date.size() == 10 && date[4] == '-' && date[7] == '-' && digits(date.substr(0, 4)) &&
            digits(date.substr(5, 2)) && digits(date.substr(8, 2))) {
            std::int64_t y = std::stoll(std::string(date.substr(0, 4)));
            unsigned m = static_cast<unsigned>(std::stoi(std::string(date.substr(5, 2))));
            unsigned d = static_cast<unsigned>(std::stoi(std::string(date.substr(8, 2))));
            std::int64_t first = m >= 1 && m <= 12 ? daysFromCivil(y, m, 1) : 0;
            // The distance between two month starts gives the length, leap years included: 29 for
            // February in one, so day 30 falls through to "unknown". December has no month 13 to
            // measure to.
            std::int64_t length = m == 12 ? 31 : m >= 1 && m < 12 ? daysFromCivil(y, m + 1, 1) - first : 0;
            if (d >= 1 && d <= length) {
                std::int64_t day = first + d - 1;
                // A day ahead for clocks on the other side of UTC.
                if (day > todayDays + 1 || day < todayDays - dailyDaysBack) {
                    why = "board \"" + std::string(board) + "\" is not a daily deal of this week";
                    return std::nullopt;
                }
                return Kind{true, true, 1000};
            }
        }
    }
    // Cut to 32 bytes so that a long board name does not swell the message.
    why = "board \"" + std::string(board.substr(0, 32)) + "\" is unknown";
    return std::nullopt;
}

std::optional<std::string> Leaderboards::cleanName(std::string_view name, std::string& why) {
    if (!isValidUtf8(name)) {
        why = "the name is not UTF-8";
        return std::nullopt;
    }
    // Space and tab are trimmed at the ends; a tab inside, or a line break anywhere, is refused
    // below as a control.
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && space(name.front())) name.remove_prefix(1);
    while (!name.empty() && space(name.back())) name.remove_suffix(1);
    if (name.empty()) {
        why = "the name is empty";
        return std::nullopt;
    }
    // Counts code points, not bytes, so an accented letter stored as one code point counts once.
    size_t count = 0;
    for (size_t i = 0; i < name.size();) {
        char32_t c = next(name, i);
        ++count;
        // Controls, and the marks that reorder or hide text around a name.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200B || c == 0x200E || c == 0x200F || c == 0xFEFF ||
            (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
            why = "the name holds control characters";
            return std::nullopt;
        }
    }
    if (count > maxNameCodePoints) {
        why = "the name is longer than " + std::to_string(maxNameCodePoints) + " characters";
        return std::nullopt;
    }
    return std::string(name);
}

// Adds up a bound for each entry of NORMAL. With gameTime 60 and winScore 500, a level adds
// pairsPerLevel * 100 + 1200 + 500. One entry that is not an object voids the whole result.
std::optional<std::int64_t> Leaderboards::classicCeiling(const std::string& levelFile) {
    // With exceptions off, malformed JSON yields a discarded value, which fails the is_object()
    // test.
    auto doc = nlohmann::json::parse(levelFile, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    auto normal = doc.find("NORMAL");
    if (normal == doc.end() || !normal->is_array() || normal->empty()) return std::nullopt;
    std::int64_t sum = 0;
    for (const auto& level : *normal) {
        if (!level.is_object()) return std::nullopt;
        // A missing, non-integer or negative value counts as 0. The caps below keep one odd level
        // from overflowing the sum.
        auto number = [&](const char* key) -> std::int64_t {
            auto it = level.find(key);
            return it != level.end() && it->is_number_integer() ? std::max<std::int64_t>(0, it->get<std::int64_t>())
                                                                : 0;
        };
        sum += pairsPerLevel * 100 + std::min<std::int64_t>(number("gameTime"), 1 << 20) * 20 +
               std::min<std::int64_t>(number("winScore"), 1 << 24);
    }
    return sum;
}

}  // namespace dlserver
