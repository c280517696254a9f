#pragma once

#include <cstdint>
#include <string>

#include "core/events/Event.h"
#include "core/events/HandlerLists.h"
#include "core/events/IDispatcher.h"
#include "engine/Component.h"

namespace Corvane::Core::Events {

// The dispatcher as a component on a scene node: display objects derive
// from it. A handler already registered for a key is refused (debug line).
class EventDispatcher : public engine::Component, public IDispatcher {
public:
    void addEventListener(const std::string& eventName, const EventHandlerFunction& handler) override {
        handlers_.add(Event::keyOf(eventName), handler, eventName);
    }
    void addEventListener(std::int32_t eventID, const EventHandlerFunction& handler) override {
        handlers_.add(eventID, handler, std::to_string(eventID));
    }
    void addEventListener(const std::string& eventName, const DataEventHandlerFunction& handler) override {
        handlers_.add(Event::keyOf(eventName), handler, eventName);
    }
    void addEventListener(std::int32_t eventID, const DataEventHandlerFunction& handler) override {
        handlers_.add(eventID, handler, std::to_string(eventID));
    }
    void removeEventListener(const std::string& eventName, const EventHandlerFunction& handler) override {
        handlers_.remove(Event::keyOf(eventName), handler);
    }
    void removeEventListener(std::int32_t eventID, const EventHandlerFunction& handler) override {
        handlers_.remove(eventID, handler);
    }
    void removeEventListener(const std::string& eventName, const DataEventHandlerFunction& handler) override {
        handlers_.remove(Event::keyOf(eventName), handler);
    }
    void removeEventListener(std::int32_t eventID, const DataEventHandlerFunction& handler) override {
        handlers_.remove(eventID, handler);
    }
    void dispatchEvent(std::int32_t eventID) override { handlers_.dispatch(this, eventID, {}, {}); }
    void dispatchEvent(std::int32_t eventID, const engine::Value& data) override {
        handlers_.dispatch(this, eventID, data, {});
    }
    void dispatchEvent(const std::string& eventName) override {
        handlers_.dispatch(this, Event::keyOf(eventName), {}, eventName);
    }
    void dispatchEvent(const std::string& eventName, const engine::Value& data) override {
        handlers_.dispatch(this, Event::keyOf(eventName), data, eventName);
    }
    void dispatch(std::int32_t eventID) override { dispatchEvent(eventID); }
    void dispatch(std::int32_t eventID, const engine::Value& data) override { dispatchEvent(eventID, data); }
    void dispatch(const std::string& eventName) override { dispatchEvent(eventName); }
    void dispatch(const std::string& eventName, const engine::Value& data) override {
        dispatchEvent(eventName, data);
    }
    void clearEvents() override { handlers_.clear(); }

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

    const HandlerLists::PlainMap& listners() const { return handlers_.listners; }
    const HandlerLists::DataMap& dataListners() const { return handlers_.dataListners; }

private:
    HandlerLists handlers_{true};
};

}  // namespace Corvane::Core::Events
