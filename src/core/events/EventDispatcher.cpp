/*
 * Tears down the component dispatcher: handlers first, then its node if it has one.
 */
#include "core/events/EventDispatcher.h"

#include "engine/scene/Node.h"

namespace Corvane::Core::Events {

void EventDispatcher::Dispose() {
    handlers_.clear();
    if (node()) node()->destroy();
}

}  // namespace Corvane::Core::Events
