/*
 * Works out a level-map page as plain data from the LevelConfig counters and slot texts.
 * getMapInfo finds the page holding a level and encodes it as text; build decodes that text, reads
 * the coordinates of each slot through readPosition and lays out buttons, dots and the marker.
 */
#include "pages/LevelMap.h"

#include <charconv>

#include "board/LevelConfig.h"

namespace duolink {

// Pages cover consecutive level ranges, one level per slot. With pages of 10 and 12 slots, level
// 15 gives "1|11|22". An empty map gives "0|0|0", which build stops at its mapId check.
std::string LevelMap::getMapInfo(int level) {
    int first = 0, last = 0;
    for (std::size_t i = 0; i < LevelConfig::map.size(); ++i) {
        first = last + 1;
        last = last + int(LevelConfig::map[i].size());
        if (level >= first && level <= last)
            return std::to_string(i) + "|" + std::to_string(first) + "|" + std::to_string(last);
    }
    return std::string("0|") + std::to_string(first) + "|" + std::to_string(last);
}

LevelMap::Info LevelMap::readMapInfo(const std::string& text) {
    std::vector<float> v = readPosition(text);
    Info info;
    if (v.size() >= 3) info = {int(v[0]), int(v[1]), int(v[2])};
    return info;
}

std::vector<float> LevelMap::readPosition(const std::string& text) {
    std::vector<float> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t bar = text.find('|', from);
        std::size_t end = bar == std::string::npos ? text.size() : bar;
        float v = 0;
        auto [p, ec] = std::from_chars(text.data() + from, text.data() + end, v);
        // A piece must be a number to its very end, so "12x" ends the list without adding 12. A
        // trailing bar leaves an empty piece, which ends it too: "12|34|" yields 12 and 34.
        if (ec != std::errc() || p != text.data() + end) break;
        out.push_back(v);
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return out;
}

LevelMap::Page LevelMap::build(const std::string& mapInfo, float thumeMoveX, bool portrait,
                               float clipFlashWidth, float clipFlashHeight) {
    Page page;
    page.info = readMapInfo(mapInfo);
    const int start = page.info.startId, end = page.info.endId;
    const int total = LevelConfig::total_level, current = LevelConfig::current_level,
              before = LevelConfig::before_level;
    page.prevEnable = start > 1;
    page.nextEnable = end < total;
    page.pageLock = LevelConfig::unlock_level < start;
    // The flip and lock flags are already set here; an id outside the map just leaves the page
    // without objects.
    if (page.info.mapId < 0 || page.info.mapId >= int(LevelConfig::map.size())) return page;

    const auto& slots = LevelConfig::map[std::size_t(page.info.mapId)];
    auto place = [&](float x, float y, Object& o) {
        if (portrait) {
            x -= clipFlashWidth;
            y -= clipFlashHeight;
        } else {
            x += thumeMoveX;
        }
        o.x = x;
        o.y = y - 40;
    };
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int level = start + int(i);
        if (level > total) continue;
        std::vector<float> nums = readPosition(slots[i]);
        bool stop = false;
        // Numbers are taken as x, y pairs, and an odd one at the end is ignored. The first pair is
        // the level's button, later pairs are dots towards the next level.
        for (std::size_t k = 0; k + 1 < nums.size(); k += 2) {
            Object o;
            place(nums[k], nums[k + 1], o);
            if (k == 0) {
                o.button = true;
                o.level = level;
                page.objects.push_back(o);
                const int length = int(page.objects.size());
                if (!page.faceShow) {
                    // After a first win the marker starts on the won level when
                    // the new current level is on this page; otherwise it stands
                    // on the current level.
                    const bool walkHere = before != -1 && current == before + 1;
                    // With levels 1 to 10 here, before 4 and current 5 put the marker on 4, ready
                    // to walk to 5. With before 10 and current 11, page 1 to 10 gets no marker,
                    // and page 11 to 20 shows it standing on 11.
                    if (walkHere && level == before && current >= start && current <= end) {
                        page.faceShow = true;
                        page.before_pos = length;
                        page.marker = length - 1;
                    } else if (level == current && !(walkHere && before >= start && before <= end)) {
                        page.faceShow = true;
                        page.marker = length - 1;
                    }
                }
                if (level == current) page.current_pos = length;
                // The last level has no successor, so its dots are dropped; stop carries the break
                // out of the outer loop.
                if (level == total) {
                    stop = true;
                    break;
                }
            } else {
                o.button = false;
                o.level = level + 1;
                page.objects.push_back(o);
            }
        }
        if (stop) break;
    }
    return page;
}

}  // namespace duolink
