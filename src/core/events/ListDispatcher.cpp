/*
 * Translates the public calls into operations on the handler lists. Names are hashed to keys on
 * the way in and integer ids pass unchanged, so the lists see only integers. The sender passed
 * along is this dispatcher, which handlers can read back as the event's target.
 */
#include "core/events/ListDispatcher.h"

#include "core/events/Event.h"

namespace Corvane::Core::Events {

void ListDispatcher::addEventListener(const std::string& eventName, const EventHandlerFunction& handler) {
    handlers_.add(Event::keyOf(eventName), handler, eventName);
}

void ListDispatcher::addEventListener(std::int32_t eventID, const EventHandlerFunction& handler) {
    // The decimal text serves only the duplicate line; the temporary string lives until add
    // returns.
    handlers_.add(eventID, handler, std::to_string(eventID));
}

void ListDispatcher::addEventListener(const std::string& eventName, const DataEventHandlerFunction& handler) {
    handlers_.add(Event::keyOf(eventName), handler, eventName);
}

void ListDispatcher::addEventListener(std::int32_t eventID, const DataEventHandlerFunction& handler) {
    handlers_.add(eventID, handler, std::to_string(eventID));
}

void ListDispatcher::removeEventListener(const std::string& eventName, const EventHandlerFunction& handler) {
    // Must hash exactly as the add did, or the handler would not be found.
    handlers_.remove(Event::keyOf(eventName), handler);
}

void ListDispatcher::removeEventListener(std::int32_t eventID, const EventHandlerFunction& handler) {
    handlers_.remove(eventID, handler);
}

void ListDispatcher::removeEventListener(const std::string& eventName,
                                         const DataEventHandlerFunction& handler) {
    handlers_.remove(Event::keyOf(eventName), handler);
}

void ListDispatcher::removeEventListener(std::int32_t eventID, const DataEventHandlerFunction& handler) {
    handlers_.remove(eventID, handler);
}

// Sent by id, the event carries an empty name, even if its listeners were added by name.
void ListDispatcher::dispatchEvent(std::int32_t eventID) { handlers_.dispatch(this, eventID, {}, {}); }

void ListDispatcher::dispatchEvent(std::int32_t eventID, const engine::Value& data) {
    handlers_.dispatch(this, eventID, data, {});
}

void ListDispatcher::dispatchEvent(const std::string& eventName) {
    // The name travels beside its key, since the hash cannot be turned back into text.
    handlers_.dispatch(this, Event::keyOf(eventName), {}, eventName);
}

void ListDispatcher::dispatchEvent(const std::string& eventName, const engine::Value& data) {
    handlers_.dispatch(this, Event::keyOf(eventName), data, eventName);
}

}  // namespace Corvane::Core::Events
