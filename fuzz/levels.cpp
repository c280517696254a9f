// The level-file reader with arbitrary text: it never crashes, and what it
// accepts fits the boards the records are dealt on.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "board/LevelConfig.h"
#include "engine/base/Log.h"

using duolink::LevelConfig;
using duolink::LevelUO;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<LevelUO> normal, endless;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!LevelConfig::ParseLevels(text, normal, endless, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (normal.empty() || endless.size() < LevelConfig::minEndlessRecords) std::abort();
    for (const auto* list : {&normal, &endless})
        for (std::size_t i = 0; i < list->size(); ++i) {
            const LevelUO& l = (*list)[i];
            long long pairs = static_cast<long long>(l.diffNum) - 3 + l.findCard + l.reffleCard + l.bombCard;
            if (l.diffNum < 4 || l.diffNum > 40 || l.findCard < 0 || l.reffleCard < 0 || l.bombCard < 0 ||
                l.gameTime < 1 || l.winScore < 0 || 2 * pairs > LevelConfig::BoardTiles(static_cast<int>(i) + 1))
                std::abort();
        }
    return 0;
}
