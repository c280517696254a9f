#pragma once

#include <cstdint>
#include <string>

#include "core/events/Event.h"
#include "core/events/ListDispatcher.h"
#include "engine/scene/Component.h"

namespace Corvane::Core::Events {

// The dispatcher as a component on a scene node: display objects derive
// from it. A handler already registered for a key is refused (debug line).
class EventDispatcher : public engine::Component, public ListDispatcher {
public:
    EventDispatcher() : ListDispatcher(true) {}

    // Whether the plain-handler map has an entry for the key. Given a
    // handler, whether that handler is registered there.
    bool hasListenerEvent(const std::string& eventName, const EventHandlerFunction* handler = nullptr) const {
        return hasListenerEvent(Event::keyOf(eventName), handler);
    }
    bool hasListenerEvent(std::int32_t eventID, const EventHandlerFunction* handler = nullptr) const {
        return handler ? handlers_.has(eventID, *handler) : handlers_.has(eventID);
    }

    // Clears both maps, then destroys the node (at the end of the frame).
    virtual void Dispose();
    void onDestroy() override { handlers_.clear(); }
};

}  // namespace Corvane::Core::Events
