/*
 * Implements the dispatcher interface on top of one HandlerLists member, leaving derived classes
 * to supply the object it lives in. Adding, removing and sending all reach that member, and both
 * sending spellings end in dispatchEvent. Destroying the object during a dispatch also destroys
 * the lists, which the running dispatch notices before it starts on the plain handlers.
 */
#pragma once

#include <cstdint>
#include <string>

#include "core/events/HandlerLists.h"
#include "core/events/IDispatcher.h"

namespace Corvane::Core::Events {

// The dispatcher operations over one pair of handler maps, shared by the
// component dispatcher and its plain-object twin; the owner chooses whether
// a handler already registered for a key is refused or appended again.
class ListDispatcher : public IDispatcher {
public:
    void addEventListener(const std::string& eventName, const EventHandlerFunction& handler) override;
    void addEventListener(std::int32_t eventID, const EventHandlerFunction& handler) override;
    void addEventListener(const std::string& eventName, const DataEventHandlerFunction& handler) override;
    void addEventListener(std::int32_t eventID, const DataEventHandlerFunction& handler) override;
    void removeEventListener(const std::string& eventName, const EventHandlerFunction& handler) override;
    void removeEventListener(std::int32_t eventID, const EventHandlerFunction& handler) override;
    void removeEventListener(const std::string& eventName, const DataEventHandlerFunction& handler) override;
    void removeEventListener(std::int32_t eventID, const DataEventHandlerFunction& handler) override;
    void dispatchEvent(std::int32_t eventID) override;
    void dispatchEvent(std::int32_t eventID, const engine::Value& data) override;
    void dispatchEvent(const std::string& eventName) override;
    void dispatchEvent(const std::string& eventName, const engine::Value& data) override;
    // Goes through the virtual dispatchEvent, so a class that overrides that one changes this call
    // as well.
    void dispatch(std::int32_t eventID) override { dispatchEvent(eventID); }
    void dispatch(std::int32_t eventID, const engine::Value& data) override { dispatchEvent(eventID, data); }
    void dispatch(const std::string& eventName) override { dispatchEvent(eventName); }
    void dispatch(const std::string& eventName, const engine::Value& data) override {
        dispatchEvent(eventName, data);
    }
    // Called from a data handler, this also keeps plain handlers from running in the same
    // dispatch, while data handlers already copied for the walk still run.
    void clearEvents() override { handlers_.clear(); }

    // A live view, not a copy: adding or removing listeners while iterating over it can invalidate
    // iterators.
    const HandlerLists::PlainMap& listners() const { return handlers_.listners; }
    const HandlerLists::DataMap& dataListners() const { return handlers_.dataListners; }

protected:
    // The duplicate rule is fixed here for the object's lifetime.
    explicit ListDispatcher(bool refuseDuplicates) : handlers_(refuseDuplicates) {}

    HandlerLists handlers_;
};

}  // namespace Corvane::Core::Events
