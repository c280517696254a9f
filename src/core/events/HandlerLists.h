#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/events/EventHandlerFunction.h"
#include "engine/base/Value.h"

namespace Corvane::Core::Events {

class IDispatcher;

// The two handler maps of a dispatcher and the walks over them; shared by
// the component dispatcher and its plain-object twin.
class HandlerLists {
public:
    using PlainMap = std::unordered_map<std::int32_t, std::vector<EventHandlerFunction>>;
    using DataMap = std::unordered_map<std::int32_t, std::vector<DataEventHandlerFunction>>;

    // With `refuseDuplicates` a handler already in a key's list is not added
    // again (a debug line says so); otherwise it is appended once more.
    explicit HandlerLists(bool refuseDuplicates) : refuseDuplicates_(refuseDuplicates) {}
    ~HandlerLists() { *alive_ = false; }
    HandlerLists(const HandlerLists&) = delete;
    HandlerLists& operator=(const HandlerLists&) = delete;

    // `text` names the key in the duplicate line: the event name, or the id
    // in decimal.
    void add(std::int32_t key, const EventHandlerFunction& handler, std::string_view text);
    void add(std::int32_t key, const DataEventHandlerFunction& handler, std::string_view text);
    void remove(std::int32_t key, const EventHandlerFunction& handler);
    void remove(std::int32_t key, const DataEventHandlerFunction& handler);
    bool has(std::int32_t key) const { return listners.count(key) != 0; }
    bool has(std::int32_t key, const EventHandlerFunction& handler) const;
    bool has(std::int32_t key, const DataEventHandlerFunction& handler) const;

    // Data handlers first, then plain ones, each over a snapshot of its list.
    void dispatch(IDispatcher* sender, std::int32_t key, const engine::Value& data, std::string name);
    void clear() {
        listners.clear();
        dataListners.clear();
    }

    PlainMap listners;
    DataMap dataListners;

private:
    bool refuseDuplicates_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Corvane::Core::Events
