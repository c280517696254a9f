/*
 * Holds one value of a varying type, and tables that map text keys to such values. Constructors
 * pick the stored type, and the reading methods convert, fall back or give null. Copying a Value
 * copies text and lists, but a table stays shared between the copies.
 */
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace engine {

// Value needs this name for its shared_ptr; the full type must come later, because it stores
// Values itself.
struct Table;

// A loosely typed value as parameter tables and calls by name carry them.
// `std::any` carries framework types the platform does not know (a shared
// Point, say); a shared_ptr inside it keeps identity across copies.
struct Value {
    using Storage = std::variant<std::monostate, double, bool, std::string, Vec3, Ref<Object>,
                                 std::shared_ptr<Table>, std::vector<Value>, std::any>;
    Storage v;

    Value() = default;
    Value(double d) : v(d) {}
    Value(float d) : v(double(d)) {}
    Value(int i) : v(double(i)) {}
    Value(long i) : v(double(i)) {}
    Value(bool b) : v(b) {}
    // Without this overload a string literal would pick the bool constructor, since pointer to
    // bool is a built-in conversion.
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(Vec3 p) : v(p) {}
    Value(Vec2 p) : v(Vec3{p.x, p.y, 0}) {}
    // A null pointer still makes isObject() true, while object() then gives null.
    Value(Object* o) : v(Ref<Object>(o)) {}
    Value(Ref<Object> o) : v(std::move(o)) {}
    Value(std::shared_ptr<Table> t) : v(std::move(t)) {}
    Value(std::vector<Value> list) : v(std::move(list)) {}
    Value(std::any a) : v(std::move(a)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(v); }
    bool isNumber() const { return std::holds_alternative<double>(v); }
    bool isBool() const { return std::holds_alternative<bool>(v); }
    bool isText() const { return std::holds_alternative<std::string>(v); }
    bool isVector() const { return std::holds_alternative<Vec3>(v); }
    bool isObject() const { return std::holds_alternative<Ref<Object>>(v); }
    bool isTable() const { return std::holds_alternative<std::shared_ptr<Table>>(v); }
    bool isList() const { return std::holds_alternative<std::vector<Value>>(v); }
    bool isAny() const { return std::holds_alternative<std::any>(v); }

    // Loose reads: a wrong type gives the fallback.
    double number(double fallback = 0) const;
    bool boolean(bool fallback = false) const;
    std::string text(const std::string& fallback = {}) const;
    Vec3 vector(Vec3 fallback = {}) const;
    Object* object() const;
    // Null for a dead target as well as for a wrong type.
    template <class T>
    T* objectAs() const { return dynamic_cast<T*>(object()); }
    std::shared_ptr<Table> table() const;
    // Points into this Value, so it must not be kept past a new assignment.
    const std::vector<Value>* list() const { return std::get_if<std::vector<Value>>(&v); }
    template <class T>
    const T* anyAs() const {
        // any_cast needs the exact stored type: a shared_ptr to a derived class is not found as
        // one to its base.
        auto a = std::get_if<std::any>(&v);
        return a ? std::any_cast<T>(a) : nullptr;
    }
};

// Text keys to loose values; the argument tables of tweens and pages.
struct Table {
    std::map<std::string, Value> entries;

    Table() = default;
    // A key given twice keeps its first entry, unlike set(), which overwrites.
    Table(std::initializer_list<std::pair<const std::string, Value>> init) : entries(init) {}

    bool has(const std::string& k) const { return entries.count(k) != 0; }
    const Value* find(const std::string& k) const {
        auto it = entries.find(k);
        return it == entries.end() ? nullptr : &it->second;
    }
    // A missing key and a key holding none look alike here; has() or find() tells them apart.
    Value get(const std::string& k) const {
        auto p = find(k);
        return p ? *p : Value{};
    }
    void set(const std::string& k, Value v) { entries[k] = std::move(v); }
    void erase(const std::string& k) { entries.erase(k); }
    size_t size() const { return entries.size(); }
};

}  // namespace engine
