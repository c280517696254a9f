#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/Value.h"

namespace engine {

// A class's table of operations callable by name, chained to its base
// class's table. One mechanism for every call by name: page steps, window
// hooks, tween callbacks, frame scripts, native-host callbacks.
class CallTable {
public:
    using Fn = std::function<void(Object& self, const Value& arg)>;

    CallTable(const CallTable* base, std::initializer_list<std::pair<const std::string, Fn>> ops)
        : base_(base), ops_(ops) {}

    // Walks this table, then the base chain.
    const Fn* find(std::string_view name) const;

    // Wraps a member function taking nothing, a Value, a text, a number or
    // a Table into a table entry.
    template <class C>
    static Fn method(void (C::*f)()) {
        return [f](Object& o, const Value&) { (static_cast<C&>(o).*f)(); };
    }
    template <class C>
    static Fn method(void (C::*f)(const Value&)) {
        return [f](Object& o, const Value& v) { (static_cast<C&>(o).*f)(v); };
    }
    template <class C>
    static Fn method(void (C::*f)(const std::string&)) {
        return [f](Object& o, const Value& v) { (static_cast<C&>(o).*f)(v.text()); };
    }
    template <class C>
    static Fn method(void (C::*f)(std::string)) {
        return [f](Object& o, const Value& v) { (static_cast<C&>(o).*f)(v.text()); };
    }
    template <class C>
    static Fn method(void (C::*f)(int)) {
        return [f](Object& o, const Value& v) { (static_cast<C&>(o).*f)(static_cast<int>(v.number())); };
    }
    template <class C>
    static Fn method(void (C::*f)(float)) {
        return [f](Object& o, const Value& v) { (static_cast<C&>(o).*f)(static_cast<float>(v.number())); };
    }
    template <class C>
    static Fn method(void (C::*f)(const Table&)) {
        return [f](Object& o, const Value& v) {
            auto t = v.table();
            (static_cast<C&>(o).*f)(t ? *t : Table{});
        };
    }

private:
    const CallTable* base_;
    std::map<std::string, Fn, std::less<>> ops_;
};

// Anything whose operations can be called by name. A class declares
// `static const CallTable& calls();` chained to its base's and returns it
// from callTable().
class Callable {
public:
    virtual ~Callable() = default;
    virtual const CallTable& callTable() const;
    static const CallTable& calls();
};

// Calls `name` on `target`. Returns false (and fills `error`) when the
// target is empty or its class has no such operation; never throws.
bool callByName(Object* target, std::string_view name, const Value& arg = {}, std::string* error = nullptr);

}  // namespace engine
