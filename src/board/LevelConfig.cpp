/*
 * Turns the JSON text of the level file into level records and checks records against the board
 * they are meant for. Loading goes from file to text to parsed document to two arrays, and the
 * first bad value stops it with an error text that the loader logs. Parsing fills local lists, so
 * the shared lists in GameConfig change only once the whole document has passed. Validate is not
 * part of loading and is stricter, allowing 37 fruit types instead of 40.
 */
#include "board/LevelConfig.h"

#include <cmath>

#include "data/GameConfig.h"
#include "engine/io/Files.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/io/Paths.h"

namespace duolink {

namespace {

// Fruit types beyond this would need a face the tile art does not have.
constexpr int maxFruitTypesLoadable = 40;
// Types 38..40 are the prop tiles; a record's fruits stay below them.
constexpr int maxFruitTypes = 37;

// Pairs a JSON key with the LevelUO field it fills, so one loop in ReadArray can store every value
// through a pointer to member.
struct Member {
    const char* name;
    std::int32_t LevelUO::*field;
};

constexpr Member members[] = {
    {"id", &LevelUO::id},
    {"findNum", &LevelUO::findNum},
    {"riffleNum", &LevelUO::riffleNum},
    {"bombNum", &LevelUO::bombNum},
    {"gameTime", &LevelUO::gameTime},
    {"winScore", &LevelUO::winScore},
    {"findCard", &LevelUO::findCard},
    {"reffleCard", &LevelUO::reffleCard},
    {"bombCard", &LevelUO::bombCard},
    {"diffNum", &LevelUO::diffNum},
};

// A JSON integer, or a text holding a whole decimal integer (servers send
// numbers as text).
bool readInt(const engine::Json& v, int& out) {
    if (v.tryInt(out)) return true;
    if (!v.isText()) return false;
    // asInt returns its argument when the text does not convert, so two different fallbacks expose
    // a failure: "12" gives 12 twice, while "abc" gives 0 and 1 and is refused. A single fallback
    // could not be told from a real 0.
    int a = v.asInt(0), b = v.asInt(1);
    if (a != b) return false;
    out = a;
    return true;
}

}  // namespace

bool LevelConfig::ReadArray(const engine::Json& doc, const char* name, std::vector<LevelUO>& out,
                            std::string& error) {
    engine::Json array = doc[name];
    if (!array.isArray()) {
        error = std::string("\"") + name + "\" is " + (array.ok() ? "not an array" : "missing");
        return false;
    }
    // Emptied only after the array check. A bad record further on leaves the earlier ones in the
    // list, so callers must not use it after a false return.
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
                error = where + " member \"" + m.name + "\" is not an integer: " + v.dump();
                return false;
            }
            level.*m.field = value;
        }
        // diffNum is three more than the number of fruit types: 4 gives 1 type and 43 gives 40,
        // the two ends accepted here. 41 loads as 38 types, though Validate reports it.
        int fruits = level.diffNum - 3;
        if (fruits < 1 || fruits > maxFruitTypesLoadable) {
            error = where + " member \"diffNum\" is " + std::to_string(level.diffNum) + ", outside 4.." +
                    std::to_string(maxFruitTypesLoadable + 3);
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
    if (!ReadArray(doc, "NORMAL", normal, error) || !ReadArray(doc, "ENDLESS", endless, error)) return false;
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
    // Both moves come after the last check, so a refused text never leaves one list new and the
    // other old.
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

int LevelConfig::BoardTiles(int level) {
    // Rounding up puts levels 1 to 10 in band 1 and 11 (1.1) to 20 in band 2. Everything else,
    // including 0 and negative numbers, falls through to 98 tiles.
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
    // Counts pairs, not tiles, hence the doubling below. On 60 tiles with diffNum 13, 10 fruit
    // types take 20 tiles and leave room for 20 prop pairs; a 21st makes 62 and is reported.
    const int propPairs = level.findCard + level.reffleCard + level.bombCard;

    if (level.id != number)
        fail("id " + std::to_string(level.id) + " is not its position " + std::to_string(number));
    if (fruits < 1) fail("diffNum below 4 deals no fruit");
    if (fruits > maxFruitTypes) fail("more than 37 fruit types reach into the prop tile types");
    for (std::int32_t v :
         {level.findCard, level.reffleCard, level.bombCard, level.findNum, level.riffleNum, level.bombNum})
        if (v < 0) fail("a prop count is negative");
    // The deal gives one pair of every fruit type first; prop pairs that
    // do not fit beside them are silently dropped.
    if (fruits >= 1 && 2 * fruits + 2 * propPairs > tiles)
        fail(std::to_string(fruits) + " fruit pairs and " + std::to_string(propPairs) +
             " prop pairs do not fit " + std::to_string(tiles) + " tiles");
    // A pair is two tiles, so a board of 60 needs a gameTime of at least 30.
    if (level.gameTime < tiles / 2) fail("gameTime below one second per pair");
    if (level.winScore < 0) fail("winScore is negative");
    return problems;
}

void LevelConfig::reset() { LevelConfigBase::reset(); }

}  // namespace duolink
