#pragma once

#include <cstdint>

namespace Corvane::Core::Fonts {

// One laid-out character: its glyph index and width.
struct FontUO {
    std::int32_t index = 0;
    float width = 0;
};

}  // namespace Corvane::Core::Fonts
