/*
 * Keeps keys and values interleaved in one vector, so a lookup scans from the front and yields a
 * pair index that reads and removals turn back into positions. Handlers live apart from the pairs,
 * in a map by id.
 */
#include "core/utils/DynamicObject.h"

#include "core/utils/Array.h"

namespace Corvane::Core::Utils {

int DynamicObject::ContainsKey(const Value& key) const {
    for (size_t i = 0; i + 1 < ValueKey.size(); i += 2)
        if (Array::sameValue(ValueKey[i], key)) return static_cast<int>(i / 2);
    return -1;
}

DynamicObject::Value DynamicObject::get(const Value& key) const { return getAt(ContainsKey(key)); }

DynamicObject::Value DynamicObject::getAt(int index) const {
    // A missing key arrives from get as -1 and ends here, giving an empty value.
    if (index < 0 || index >= Count()) return {};
    return ValueKey[2 * index + 1];
}

void DynamicObject::Add(const Value& key, Value value) {
    // Dropping the old pair first keeps each key at one pair at most.
    RemoveByKey(key);
    ValueKey.push_back(key);
    ValueKey.push_back(std::move(value));
}

void DynamicObject::RemoveByKey(const Value& key) { RemoveAt(ContainsKey(key)); }

void DynamicObject::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return;
    // Pair 1 covers elements 2 and 3; later pairs move down one index.
    ValueKey.erase(ValueKey.begin() + 2 * index, ValueKey.begin() + 2 * index + 2);
}

void DynamicObject::addDynamicHandle(std::int32_t doID, const DynamicObjectHandlerFunction& handler) {
    if (auto it = dynamicHandles.find(doID); it != dynamicHandles.end()) {
        dynamicHandles.erase(it);
        return;
    }
    dynamicHandles.emplace(doID, handler);
}

void DynamicObject::doDynamicHandle(std::int32_t doID) {
    auto it = dynamicHandles.find(doID);
    if (it == dynamicHandles.end()) return;
    // The handler may remove itself; call a copy.
    DynamicObjectHandlerFunction h = it->second;
    h();
}

}  // namespace Corvane::Core::Utils
