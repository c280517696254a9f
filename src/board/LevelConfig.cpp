/*
 * Turns the text of a level file into two lists of level records, or refuses it as a whole.
 * LoadLevelFile reads the text and passes it to LoadLevelText, which has ParseLevels fill two
 * local vectors and moves them into GameConfig only after every check has passed. ParseLevels goes
 * over the text twice, for the values and for repeated top-level keys, then ReadArray holds each
 * record against the members table and the size of its board. Validate stands beside that path: it
 * takes one finished record and collects its problems instead of stopping at the first.
 */
#include "board/LevelConfig.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "data/FieldLimits.h"
#include "data/GameConfig.h"
#include "engine/io/Files.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/io/Paths.h"

namespace duolink {

namespace {

// Types 38..40 are the prop tiles; a record's fruits stay below them.
constexpr int maxFruitTypes = 37;
// The biggest board holds 98 tiles: 49 pairs.
constexpr int maxPairs = 49;

// Each member with the range the game can use; a file with a value outside
// is refused, so no count from outside reaches the deal unbounded.
struct Member {
    // One row of the table ReadArray loops over. The pointer to member lets one loop fill each
    // field, so a further integer member needs a row and no new code. Both limits are themselves
    // allowed values.
    const char* name;
    std::int32_t LevelUO::*field;
    int min, max;
};

// Rows are checked in this order, and the first bad one is reported. diffNum is three more than
// the number of fruit types: 4 leaves one type, 40 leaves 37.
constexpr Member members[] = {
    {"id", &LevelUO::id, INT32_MIN, INT32_MAX},
    {"findNum", &LevelUO::findNum, 0, 99},
    {"riffleNum", &LevelUO::riffleNum, 0, 99},
    {"bombNum", &LevelUO::bombNum, 0, 99},
    {"gameTime", &LevelUO::gameTime, 1, 3600},
    {"winScore", &LevelUO::winScore, 0, 1000000},
    {"findCard", &LevelUO::findCard, 0, maxPairs},
    {"reffleCard", &LevelUO::reffleCard, 0, maxPairs},
    {"bombCard", &LevelUO::bombCard, 0, maxPairs},
    {"diffNum", &LevelUO::diffNum, 4, maxFruitTypes + 3},
};

// A JSON integer, or a text holding a whole decimal integer that fits
// (servers send numbers as text).
bool readInt(const engine::Json& v, int& out) {
    if (v.tryInt(out)) return true;
    std::string text;
    if (!v.tryText(text)) return false;
    // Only spaces are trimmed. For " 12 " from is 1 and to is 2, so first points at the 1 and last
    // just past the 2.
    size_t from = text.find_first_not_of(' '), to = text.find_last_not_of(' ');
    // Empty or all-blank text has no such position, and npos must not reach the pointer sums
    // below.
    if (from == std::string::npos) return false;
    const char* first = text.data() + from;
    const char* last = text.data() + to + 1;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over here; a lone "+" then
    // leaves no digits and fails.
    if (*first == '+') ++first;
    int value = 0;
    auto [p, ec] = std::from_chars(first, last, value);
    // ec catches text without digits and values too big for int; p short of last catches a tail,
    // as in "12x" or "1.5".
    if (ec != std::errc() || p != last) return false;
    out = value;
    return true;
}

// nlohmann keeps the last of repeated keys silently; for the level file a
// repeated top-level array is an error, not a choice.
struct TopLevelKeys : nlohmann::json_sax<nlohmann::json> {
    // Objects and arrays open at the moment. The outermost object raises it to 1 before its keys
    // arrive; a record's keys come at 3 (object, array, record) and may repeat from record to
    // record.
    int depth = 0;
    std::set<std::string> seen;
    std::string repeated;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return ++depth, true; }
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override { return ++depth, true; }
    bool end_array() override { return --depth, true; }
    bool key(string_t& k) override {
        if (depth == 1 && !seen.insert(k).second && repeated.empty()) repeated = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};

}  // namespace

// On failure out may already hold the records before the bad one, so a caller must not use it
// then.
bool LevelConfig::ReadArray(const engine::Json& doc, const char* name, std::vector<LevelUO>& out,
                            std::string& error) {
    engine::Json array = doc[name];
    if (!array.isArray()) {
        error = std::string("\"") + name + "\" is " + (array.ok() ? "not an array" : "missing");
        return false;
    }
    if (array.count() == 0) {
        error = std::string("\"") + name + "\" is empty";
        return false;
    }
    out.clear();
    out.reserve(array.count());
    for (std::size_t i = 0; i < array.count(); ++i) {
        engine::Json item = array[i];
        std::string where = std::string(name) + "[" + std::to_string(i) + "]";
        if (!item.isObject()) {
            error = where + " is not an object";
            return false;
        }
        LevelUO level;
        for (const Member& m : members) {
            engine::Json v = item[m.name];
            int value = 0;
            if (!v.ok()) {
                error = where + " has no member \"" + m.name + "\"";
                return false;
            }
            if (!readInt(v, value)) {
                error = where + " member \"" + m.name + "\" is not an integer that fits: " + v.dump();
                return false;
            }
            if (value < m.min || value > m.max) {
                error = where + " member \"" + m.name + "\" is " + std::to_string(value) + ", outside " +
                        std::to_string(m.min) + ".." + std::to_string(m.max);
                return false;
            }
            level.*m.field = value;
        }
        // One pair of every fruit type and every prop pair must fit the board.
        const int tiles = BoardTiles(static_cast<int>(i) + 1);
        // Index 0 is level 1 with 60 tiles. There diffNum 20 with 5 pairs of each prop gives 17 +
        // 15 = 32 pairs, which need 64 tiles, and the record is refused. The sum cannot overflow,
        // as the member ranges have been checked by now.
        const int pairs = level.diffNum - 3 + level.findCard + level.reffleCard + level.bombCard;
        if (2 * pairs > tiles) {
            error = where + ": " + std::to_string(pairs) + " fruit and prop pairs do not fit its board of " +
                    std::to_string(tiles) + " tiles";
            return false;
        }
        out.push_back(level);
    }
    return true;
}

bool LevelConfig::ParseLevels(std::string_view text, std::vector<LevelUO>& normal,
                              std::vector<LevelUO>& endless, std::string& error) {
    engine::Json doc = engine::Json::parse(text);
    if (!doc.ok()) {
        error = "not JSON: " + doc.error();
        return false;
    }
    if (!doc.isObject()) {
        error = "the top level is not an object";
        return false;
    }
    TopLevelKeys keys;
    nlohmann::json::sax_parse(text, &keys);
    if (!keys.repeated.empty()) {
        error = "\"" + keys.repeated + "\" is given more than once";
        return false;
    }
    if (!ReadArray(doc, "NORMAL", normal, error) || !ReadArray(doc, "ENDLESS", endless, error)) return false;
    // The saved level tables hold no more.
    if (normal.size() > FieldLimits::levelEntries) {
        error = "\"NORMAL\" holds " + std::to_string(normal.size()) + " levels, more than the " +
                std::to_string(FieldLimits::levelEntries) + " progress can be kept for";
        return false;
    }
    // EndlessMode takes the time of boards 1 to 30 from these records, so a shorter list would
    // leave some boards with a limit of 0.
    if (int(endless.size()) < minEndlessRecords) {
        error = "\"ENDLESS\" holds " + std::to_string(endless.size()) + " records, fewer than " +
                std::to_string(minEndlessRecords);
        return false;
    }
    return true;
}

bool LevelConfig::LoadLevelText(std::string_view text, const std::string& source) {
    std::vector<LevelUO> normal, endless;
    std::string error;
    if (!ParseLevels(text, normal, endless, error)) {
        engine::Log::error("level file ", source, " refused: ", error);
        return false;
    }
    // Nothing below can refuse the file any more, so both lists change together. Record pointers
    // taken from the old lists, as RoundMode::levelRecord returns them, are invalid afterwards.
    GameConfig::levelList = std::move(normal);
    GameConfig::endLesslevelList = std::move(endless);
    return true;
}

bool LevelConfig::LoadLevelFile(const std::string& path) {
    std::optional<std::string> text = engine::Files::readText(path);
    if (!text) {
        engine::Log::error("level file ", path, " cannot be read");
        return false;
    }
    return LoadLevelText(*text, path);
}

// Levels come in bands of ten, rounded up: level 10 is band 1, level 11 gives 1.1 and so band 2,
// and from 21 on the size stays at 98. Zero and below also fall through to 98.
int LevelConfig::BoardTiles(int level) {
    int band = int(std::ceil(double(level) / 10.0));
    if (band == 1) return 10 * 6;
    if (band == 2) return 12 * 7;
    return 14 * 7;
}

std::vector<std::string> LevelConfig::Validate(const LevelUO& level, int number) {
    std::vector<std::string> problems;
    auto fail = [&](std::string text) { problems.push_back(std::move(text)); };
    const int tiles = BoardTiles(number);
    const int fruits = level.diffNum - 3;
    // Widened before adding, because a record given here need not have passed the ranges of the
    // members table, and three large counts could overflow an int.
    const long long propPairs = static_cast<long long>(level.findCard) + level.reffleCard + level.bombCard;

    if (level.id != number)
        fail("id " + std::to_string(level.id) + " is not its position " + std::to_string(number));
    if (fruits < 1) fail("diffNum below 4 deals no fruit");
    if (fruits > maxFruitTypes) fail("more than 37 fruit types reach into the prop tile types");
    for (std::int32_t v :
         {level.findCard, level.reffleCard, level.bombCard, level.findNum, level.riffleNum, level.bombNum})
        if (v < 0) fail("a prop count is negative");
    // The deal gives one pair of every fruit type first; prop pairs that
    // do not fit beside them are silently dropped.
    if (fruits >= 1 && 2LL * fruits + 2 * propPairs > tiles)
        fail(std::to_string(fruits) + " fruit pairs and " + std::to_string(propPairs) +
             " prop pairs do not fit " + std::to_string(tiles) + " tiles");
    // tiles / 2 is the number of pairs, so a 98-tile board needs at least 49 seconds. Loading
    // accepts times from 1 second, so a loaded record can still be reported here.
    if (level.gameTime < tiles / 2) fail("gameTime below one second per pair");
    if (level.winScore < 0) fail("winScore is negative");
    return problems;
}

void LevelConfig::reset() { LevelConfigBase::reset(); }

}  // namespace duolink
