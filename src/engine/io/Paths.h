#pragma once

#include <string>

namespace engine {

// Where the game keeps and finds its files. Folders are returned without a
// trailing separator.
class Paths {
public:
    // The persistent data folder: the --data-dir override, else
    // $XDG_DATA_HOME/duolink, else ~/.local/share/duolink. Created on first use.
    static std::string dataDir();
    // Empty restores the default.
    static void setDataDir(const std::string& dir);
    // The download cache, "Resources" inside the data folder. Created on first use.
    static std::string cacheDir();
    // Generated content kept between runs (it can always be made again):
    // $XDG_CACHE_HOME/duolink, else ~/.cache/duolink; "content-cache" inside
    // the data folder when --data-dir overrides it, so such runs stay inside
    // their folder. Created on first use.
    static std::string contentCacheDir();
    // The folder holding the shipped data files (levels.txt ...), found from
    // the program's own folder: <exe dir>/../share/duolink/assets when
    // installed, <exe dir>/assets in a build folder (a link to the source
    // tree's assets).
    static std::string resourceDir();
    // Pictures the build drew with the game's own code, beside the shipped
    // data: <resourceDir>/../art-cache (read-only; may be missing).
    static std::string bakedContentDir();
    // Folder of the running executable; empty if it cannot be found.
    static std::string executableDir();
    // Forgets the override and what was created (tests).
    static void reset();
};

}  // namespace engine
