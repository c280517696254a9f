#pragma once

#include <string>

namespace duolink {

// Platform, orientation and save-mode codes, server locations and the
// time thresholds. Time thresholds are in pseudo-time units (about a second).
class Constant {
public:
    static constexpr int IPHONE = 1;
    static constexpr int ANDROID = 2;
    static constexpr int LANDSCAPE = 1;
    static constexpr int PORTRAIR = 2;
    // Minimum seconds between two requests to the sync server.
    static constexpr int CONNECTSPACETIME = 5;
    static constexpr int SAVE_LEVELMODE = 1;
    static constexpr int SAVE_HIGHMODE = 2;

    // Base URLs of downloadable text files and images, each ending in "/".
    static std::string TxtServiceHost;
    static std::string ImageServiceHost;
    static constexpr const char* defaultServiceHost = "http://localhost:7541/";
    static constexpr const char* image_Path = "images/icon/";

    static constexpr int DayTimes = 20000;
    static constexpr int EarnTimes = 20000;
    static constexpr int PopRateTime = 10000;
    static constexpr int PopTuiTime = 10000;
    // Statistics codes of promotion presses: the banner, the pop-up's "view".
    static constexpr int FlowTuiType = 2;
    static constexpr int WinsTuiType = 1;

    // Points both hosts at one content server (--content-server); a missing
    // trailing "/" is added, an empty URL restores the default.
    static void SetContentServer(const std::string& url);
    static void reset();
};

}  // namespace duolink
