#pragma once

#include <sstream>
#include <string_view>

namespace Corvane::Core::Utils {

// Process-wide switches of the framework. The game's data store aliases
// them; core cannot see the game layer, so the storage lives here.
struct FrameworkFlags {
    static inline bool IsDebug = false;
    static inline bool ShowMainAd = false;
    static inline bool AdaptionMain = false;
    // Screen mode: portrait maps with the design size, landscape with the clip.
    static inline bool IsPortrait = false;

    static void reset() {
        IsDebug = false;
        ShowMainAd = false;
        AdaptionMain = false;
        IsPortrait = false;
    }
};

// Debug trace: written (at info level) only while the debug flag is on.
void TraceLine(std::string_view text);

template <class... A>
void Trace(const A&... parts) {
    if (!FrameworkFlags::IsDebug) return;
    std::ostringstream s;
    (s << ... << parts);
    TraceLine(s.str());
}

}  // namespace Corvane::Core::Utils
