/*
 * Stores handlers by key and runs them for a dispatch. Adding and removing go through shared
 * templates, one instance for each of the two maps. A dispatch builds one Event and uses it for
 * both walks, so a stop made by a data handler also holds for the plain handlers after it. The
 * walks tolerate handlers that change the lists or destroy their owner.
 */
#include "core/events/HandlerLists.h"

#include <algorithm>

#include "core/events/Event.h"
#include "core/utils/FrameworkFlags.h"

namespace Corvane::Core::Events {
namespace {

// Returns false only when a duplicate is refused; a key's first handler creates its list.
template <class Map, class H>
bool addTo(Map& map, std::int32_t key, const H& handler, bool refuseDuplicates) {
    auto it = map.find(key);
    if (it == map.end()) {
        map.emplace(key, std::vector<H>{handler});
        return true;
    }
    auto& list = it->second;
    if (refuseDuplicates && std::find(list.begin(), list.end(), handler) != list.end()) return false;
    list.push_back(handler);
    return true;
}

template <class Map, class H>
void removeFrom(Map& map, std::int32_t key, const H& handler) {
    auto it = map.find(key);
    if (it == map.end()) return;
    auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), handler);
    // Only the first match goes, so a handler appended twice needs two removals.
    if (at != list.end()) list.erase(at);
    // Empty lists are dropped because has(key) only asks whether the key exists.
    if (list.empty()) map.erase(it);
}

template <class Map, class H>
bool holds(const Map& map, std::int32_t key, const H& handler) {
    auto it = map.find(key);
    return it != map.end() && std::find(it->second.begin(), it->second.end(), handler) != it->second.end();
}

}  // namespace

void HandlerLists::add(std::int32_t key, const EventHandlerFunction& handler, std::string_view text) {
    // A handler without a function is ignored, with no debug line.
    if (!handler) return;
    if (!addTo(listners, key, handler, refuseDuplicates_)) Utils::Trace("has ===========Listen=", text);
}

void HandlerLists::add(std::int32_t key, const DataEventHandlerFunction& handler, std::string_view text) {
    if (!handler) return;
    if (!addTo(dataListners, key, handler, refuseDuplicates_))
        Utils::Trace("has ===========DataListen=", text);
}

void HandlerLists::remove(std::int32_t key, const EventHandlerFunction& handler) {
    removeFrom(listners, key, handler);
}

void HandlerLists::remove(std::int32_t key, const DataEventHandlerFunction& handler) {
    removeFrom(dataListners, key, handler);
}

bool HandlerLists::has(std::int32_t key, const EventHandlerFunction& handler) const {
    return holds(listners, key, handler);
}

bool HandlerLists::has(std::int32_t key, const DataEventHandlerFunction& handler) const {
    return holds(dataListners, key, handler);
}

void HandlerLists::dispatch(IDispatcher* sender, std::int32_t key, const engine::Value& data,
                            std::string name) {
    Event event(key, std::move(name), data, sender);
    // A handler may destroy the object that owns these lists; the token
    // tells the walk to stop touching them.
    std::shared_ptr<bool> alive = alive_;
    if (auto it = dataListners.find(key); it != dataListners.end()) {
        // The copy keeps the loop valid while handlers add or remove others. One removed during
        // the walk still runs this time; one added waits for the next dispatch.
        std::vector<DataEventHandlerFunction> snapshot = it->second;
        for (const auto& h : snapshot)
            if (h.ownerAlive() && event.canBeDisptached(h.owner())) h(event);
    }
    // The lists are gone once the token is false, so no member may be touched after this point.
    if (!*alive) return;
    // Looked up only now: plain handlers added by data handlers run too.
    if (auto it = listners.find(key); it != listners.end()) {
        std::vector<EventHandlerFunction> snapshot = it->second;
        // If a data handler owned by A stopped the event, only A's plain handlers run here; after
        // an immediate stop, none do.
        for (const auto& h : snapshot)
            if (h.ownerAlive() && event.canBeDisptached(h.owner())) h();
    }
}

}  // namespace Corvane::Core::Events
