#pragma once

#include "core/events/ListDispatcher.h"
#include "engine/base/Object.h"

namespace Corvane::Core::Events {

// The dispatcher on a plain object, attached to no node. Unlike the
// component dispatcher it appends a handler that is already registered.
class EventDispatcherBase : public engine::Object, public ListDispatcher {
public:
    EventDispatcherBase() : ListDispatcher(false) {}
};

}  // namespace Corvane::Core::Events
