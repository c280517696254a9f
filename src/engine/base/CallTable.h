#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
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
    // One operation: the call, giving the operation's result (none for one
    // without), and whether an argument suits its parameter (none: no
    // argument).
    struct Op {
        std::function<Value(Object& self, const Value& arg)> call;
        bool (*accepts)(const Value& arg) = nullptr;
    };

    CallTable(const CallTable* base, std::initializer_list<std::pair<const std::string, Op>> ops)
        : base_(base), ops_(ops) {}

    // Walks this table, then the base chain.
    const Op* find(std::string_view name) const;

    // Wraps a member function taking nothing, a Value, a text, a number or
    // a Table, with or without a result, into a table entry.
    template <class C, class R>
    static Op method(R (C::*f)()) {
        return {[f](Object& o, const Value&) { return result([&] { return (static_cast<C&>(o).*f)(); }); },
                &acceptsNothing};
    }
    template <class C, class R>
    static Op method(R (C::*f)() const) {
        return {[f](Object& o, const Value&) { return result([&] { return (static_cast<C&>(o).*f)(); }); },
                &acceptsNothing};
    }
    template <class C, class R, class A>
    static Op method(R (C::*f)(A)) {
        return {[f](Object& o, const Value& v) {
                    return result([&] { return (static_cast<C&>(o).*f)(Param<A>::get(v)); });
                },
                &Param<A>::accepts};
    }
    template <class C, class R, class A>
    static Op method(R (C::*f)(A) const) {
        return {[f](Object& o, const Value& v) {
                    return result([&] { return (static_cast<C&>(o).*f)(Param<A>::get(v)); });
                },
                &Param<A>::accepts};
    }

private:
    static bool acceptsNothing(const Value& v) { return v.isNone(); }
    static bool acceptsInt(const Value& v);

    // Loose reads for calls that do not check (callByName), and the type
    // test for those that do (callExact).
    template <class A>
    struct Param;
    template <class G>
    static Value result(G g) {
        if constexpr (std::is_void_v<decltype(g())>) {
            g();
            return Value();
        } else {
            return Value(g());
        }
    }

    const CallTable* base_;
    std::map<std::string, Op, std::less<>> ops_;
};

template <>
struct CallTable::Param<const Value&> {
    static bool accepts(const Value&) { return true; }
    static const Value& get(const Value& v) { return v; }
};
template <>
struct CallTable::Param<const std::string&> {
    static bool accepts(const Value& v) { return v.isText(); }
    static std::string get(const Value& v) { return v.text(); }
};
template <>
struct CallTable::Param<std::string> : CallTable::Param<const std::string&> {};
template <>
struct CallTable::Param<int> {
    static bool accepts(const Value& v) { return acceptsInt(v); }
    static int get(const Value& v) { return static_cast<int>(v.number()); }
};
template <>
struct CallTable::Param<float> {
    static bool accepts(const Value& v) { return v.isNumber(); }
    static float get(const Value& v) { return static_cast<float>(v.number()); }
};
template <>
struct CallTable::Param<const Table&> {
    static bool accepts(const Value& v) { return v.isTable() && v.table(); }
    static Table get(const Value& v) {
        auto t = v.table();
        return t ? *t : Table{};
    }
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

// Calls `name` on `target` only when the operation takes `arg` as it is
// (no argument, a number, a whole number, a text, a table); gives the
// operation's result, or nothing (and fills `error`) when there is no such
// operation or the argument does not suit it.
std::optional<Value> callExact(Object* target, std::string_view name, const Value& arg = {},
                               std::string* error = nullptr);

}  // namespace engine
