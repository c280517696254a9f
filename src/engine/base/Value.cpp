/*
 * Reads a Value loosely: numbers and booleans convert into each other, while other mismatches give
 * the fallback or null.
 */
#include "engine/base/Value.h"

#include <cstdlib>

namespace engine {

double Value::number(double fallback) const {
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return fallback;
}

bool Value::boolean(bool fallback) const {
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto d = std::get_if<double>(&v)) return *d != 0;
    return fallback;
}

std::string Value::text(const std::string& fallback) const {
    // Text is not made from numbers: a Value holding 5 gives the fallback.
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return fallback;
}

Vec3 Value::vector(Vec3 fallback) const {
    if (auto p = std::get_if<Vec3>(&v)) return *p;
    return fallback;
}

Object* Value::object() const {
    // Null can mean another type, a null reference or a target already destroyed.
    if (auto r = std::get_if<Ref<Object>>(&v)) return r->get();
    return nullptr;
}

std::shared_ptr<Table> Value::table() const {
    if (auto t = std::get_if<std::shared_ptr<Table>>(&v)) return *t;
    return nullptr;
}

}  // namespace engine
