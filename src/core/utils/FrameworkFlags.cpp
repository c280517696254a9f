/*
 * Forwards trace text to the info log, rechecking the flag for direct callers.
 */
#include "core/utils/FrameworkFlags.h"

#include "engine/base/Log.h"

namespace Corvane::Core::Utils {

void TraceLine(std::string_view text) {
    if (FrameworkFlags::IsDebug) engine::Log::info(text);
}

}  // namespace Corvane::Core::Utils
