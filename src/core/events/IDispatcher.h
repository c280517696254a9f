/*
 * Declares the interface for registering, removing and sending events. The handler's type decides
 * whether it receives the Event or is called with nothing, and the key may be given as a name or
 * an integer. A listener added by name can therefore also be reached by an integer equal to that
 * name's hash.
 */
#pragma once

#include <cstdint>
#include <string>

#include "core/events/EventHandlerFunction.h"
#include "engine/base/Value.h"

namespace Corvane::Core::Events {

// Named events with plain and data handlers. Names are keyed by their hash,
// integer ids by themselves; both share one key space.
class IDispatcher {
public:
    // Virtual, so an implementation can be deleted through this interface.
    virtual ~IDispatcher() = default;

    virtual void addEventListener(const std::string& eventName, const EventHandlerFunction& handler) = 0;
    virtual void addEventListener(std::int32_t eventID, const EventHandlerFunction& handler) = 0;
    virtual void addEventListener(const std::string& eventName, const DataEventHandlerFunction& handler) = 0;
    virtual void addEventListener(std::int32_t eventID, const DataEventHandlerFunction& handler) = 0;
    // Removal goes by handler equality, so a newly built handler with the same owner and function
    // matches the registered one.
    virtual void removeEventListener(const std::string& eventName, const EventHandlerFunction& handler) = 0;
    virtual void removeEventListener(std::int32_t eventID, const EventHandlerFunction& handler) = 0;
    virtual void removeEventListener(const std::string& eventName,
                                     const DataEventHandlerFunction& handler) = 0;
    virtual void removeEventListener(std::int32_t eventID, const DataEventHandlerFunction& handler) = 0;
    virtual void dispatchEvent(std::int32_t eventID) = 0;
    // The data reaches only handlers that take the Event; plain ones run without it.
    virtual void dispatchEvent(std::int32_t eventID, const engine::Value& data) = 0;
    virtual void dispatchEvent(const std::string& eventName) = 0;
    virtual void dispatchEvent(const std::string& eventName, const engine::Value& data) = 0;
    virtual void dispatch(std::int32_t eventID) = 0;
    virtual void dispatch(std::int32_t eventID, const engine::Value& data) = 0;
    virtual void dispatch(const std::string& eventName) = 0;
    virtual void dispatch(const std::string& eventName, const engine::Value& data) = 0;
    virtual void clearEvents() = 0;
};

}  // namespace Corvane::Core::Events
