/*
 * Calls operations on objects by name. Each table holds its own operations and a link to a base
 * table, and lookup walks that chain. callByName runs what it finds with any argument, while
 * callExact first asks the operation whether it takes the argument.
 */
#include "engine/base/CallTable.h"

#include <cmath>
#include <limits>

namespace engine {

const CallTable::Op* CallTable::find(std::string_view name) const {
    // The nearest table wins, so an entry hides one of the same name further down the chain.
    for (const CallTable* t = this; t; t = t->base_) {
        auto it = t->ops_.find(name);
        if (it != t->ops_.end()) return &it->second;
    }
    return nullptr;
}

const CallTable& Callable::calls() {
    // The root of the chain: no base and no operations, so every lookup in it fails.
    static const CallTable table{nullptr, {}};
    return table;
}

const CallTable& Callable::callTable() const { return calls(); }

bool CallTable::acceptsInt(const Value& v) {
    if (!v.isNumber()) return false;
    double n = v.number();
    // 3.0 passes and 2.5 fails. NaN fails because it never equals itself, and infinities fail the
    // range test.
    return std::floor(n) == n && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

namespace {

const CallTable::Op* lookUp(Object* target, std::string_view name, std::string* error) {
    // A null target casts to null, so it shares the error for objects that are not Callable.
    auto callable = dynamic_cast<Callable*>(target);
    if (!target || !callable) {
        if (error) *error = "no target for call \"" + std::string(name) + "\"";
        return nullptr;
    }
    const CallTable::Op* op = callable->callTable().find(name);
    if (!op && error) *error = "no operation \"" + std::string(name) + "\" on target";
    return op;
}

std::string kindOf(const Value& v) {
    if (v.isNone()) return "no argument";
    if (v.isNumber()) return "a number";
    if (v.isBool()) return "a boolean";
    if (v.isText()) return "a text";
    if (v.isVector()) return "a vector";
    if (v.isObject()) return "an object";
    if (v.isTable()) return "a table";
    if (v.isList()) return std::to_string(v.list()->size()) + " arguments";
    return "a value";
}

}  // namespace

bool callByName(Object* target, std::string_view name, const Value& arg, std::string* error) {
    const CallTable::Op* op = lookUp(target, name, error);
    if (!op) return false;
    // The operation's result is discarded; true means it was found and run.
    op->call(*target, arg);
    return true;
}

std::optional<Value> callExact(Object* target, std::string_view name, const Value& arg, std::string* error) {
    const CallTable::Op* op = lookUp(target, name, error);
    if (!op) return std::nullopt;
    // An operation without an `accepts` check takes any argument.
    if (op->accepts && !op->accepts(arg)) {
        if (error) *error = "operation \"" + std::string(name) + "\" does not take " + kindOf(arg);
        return std::nullopt;
    }
    return op->call(*target, arg);
}

}  // namespace engine
