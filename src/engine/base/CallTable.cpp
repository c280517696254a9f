#include "engine/base/CallTable.h"

namespace engine {

const CallTable::Fn* CallTable::find(std::string_view name) const {
    for (const CallTable* t = this; t; t = t->base_) {
        auto it = t->ops_.find(name);
        if (it != t->ops_.end()) return &it->second;
    }
    return nullptr;
}

const CallTable& Callable::calls() {
    static const CallTable table{nullptr, {}};
    return table;
}

const CallTable& Callable::callTable() const { return calls(); }

bool callByName(Object* target, std::string_view name, const Value& arg, std::string* error) {
    auto callable = dynamic_cast<Callable*>(target);
    if (!target || !callable) {
        if (error) *error = "no target for call \"" + std::string(name) + "\"";
        return false;
    }
    const CallTable::Fn* fn = callable->callTable().find(name);
    if (!fn) {
        if (error) *error = "no operation \"" + std::string(name) + "\" on target";
        return false;
    }
    (*fn)(*target, arg);
    return true;
}

}  // namespace engine
