/*
 * Turns event names into integer keys and decides, handler by handler, whether a dispatch goes on.
 */
#include "core/events/Event.h"

namespace Corvane::Core::Events {

std::int32_t Event::keyOf(std::string_view name) {
    // FNV-1a, 32 bits.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

bool Event::canBeDisptached(const void* owner) {
    if (_isLocked) return false;
    // After a plain stop, further handlers of the last admitted owner still run.
    if (_isStoped) return owner == _currentTarget;
    _currentTarget = owner;
    return true;
}

}  // namespace Corvane::Core::Events
