#pragma once

#include <cstdint>
#include <string>

#include "core/events/Event.h"
#include "core/events/HandlerLists.h"
#include "core/events/IDispatcher.h"
#include "engine/Object.h"

namespace Corvane::Core::Events {

// The dispatcher on a plain object, attached to no node. Unlike the
// component dispatcher it appends a handler that is already registered.
class EventDispatcherBase : public engine::Object, public IDispatcher {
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

    const HandlerLists::PlainMap& listners() const { return handlers_.listners; }
    const HandlerLists::DataMap& dataListners() const { return handlers_.dataListners; }

private:
    HandlerLists handlers_{false};
};

}  // namespace Corvane::Core::Events
