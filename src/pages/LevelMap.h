#pragma once

#include <string>
#include <vector>

namespace duolink {

// What one map page of the level select shows, worked out from the icon
// map and the level progress alone, so the rules can be read (and tested)
// without the display: which levels and path dots it holds and where, the
// flip buttons, the page lock and where the marker stands and walks.
class LevelMap {
public:
    // The map page holding `level` as "mapId|startId|endId"; when no page
    // covers it, page 0 with the range of the last page walked.
    static std::string getMapInfo(int level);

    struct Info {
        int mapId = 0, startId = 0, endId = 0;
    };
    static Info readMapInfo(const std::string& text);

    // One object of a map page, in creation order: a level button or a
    // path dot leading to the next level. `level` is the number the object
    // is initialised with (a dot carries the level it leads to).
    struct Object {
        bool button = true;
        int level = 0;
        float x = 0, y = 0;
    };

    struct Page {
        Info info;
        bool prevEnable = false, nextEnable = false;
        // The first level of the page is beyond the unlocked one.
        bool pageLock = false;
        std::vector<Object> objects;
        // 1-based positions in `objects` of the marker's start button and
        // of the current level's button; -1 when absent.
        int before_pos = -1, current_pos = -1;
        bool faceShow = false;
        // Index in `objects` of the button the marker is placed on, -1 for none.
        int marker = -1;
        // The marker walks from before_pos to current_pos once the page is in place.
        bool walks() const { return faceShow && before_pos != -1 && current_pos != -1; }
    };

    // Builds the page from the icon map and the level counters of
    // LevelConfig. `thumeMoveX` is added to every x in landscape;
    // `portrait` subtracts the clip offsets instead.
    static Page build(const std::string& mapInfo, float thumeMoveX, bool portrait = false,
                      float clipFlashWidth = 0, float clipFlashHeight = 0);

    // The numbers of a position text joined by "|"; anything unreadable
    // ends the list.
    static std::vector<float> readPosition(const std::string& text);
};

}  // namespace duolink
