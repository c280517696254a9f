#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/utils/IDynamicObject.h"
#include "engine/base/Value.h"

namespace Corvane::Core::Utils {

// Ordered key-value pairs plus id-keyed handlers. Object keys match by
// identity, numbers and texts by value (so the number 3 and the text "3"
// are different keys).
class DynamicObject : public IDynamicObject {
public:
    using Value = engine::Value;

    // Index of the pair with that key, else -1.
    int ContainsKey(const Value& key) const;
    Value get(const Value& key) const;
    // Value of pair `index`, absent when there is none.
    Value getAt(int index) const;
    // Replacing a key moves its pair to the end.
    void set(const Value& key, Value value) { Add(key, std::move(value)); }
    void Add(const Value& key, Value value);
    void RemoveByKey(const Value& key);
    void RemoveAt(int index);
    int Count() const { return static_cast<int>(ValueKey.size() / 2); }

    // Adding to an id that has a handler removes that handler and stores
    // nothing; the next add stores again.
    void addDynamicHandle(std::int32_t doID, const DynamicObjectHandlerFunction& handler) override;
    void doDynamicHandle(std::int32_t doID) override;
    void removeDynamicHandle(std::int32_t doID) override { dynamicHandles.erase(doID); }
    bool hadDynamicHandle(std::int32_t doID) const override { return dynamicHandles.count(doID) != 0; }
    void clearDynamicHandle() { dynamicHandles.clear(); }
    void clearKeyValue() { ValueKey = {}; }
    void Clear() {
        clearDynamicHandle();
        clearKeyValue();
    }

    // Key at 2n, value at 2n + 1.
    std::vector<Value> ValueKey;
    std::unordered_map<std::int32_t, DynamicObjectHandlerFunction> dynamicHandles;
};

}  // namespace Corvane::Core::Utils
