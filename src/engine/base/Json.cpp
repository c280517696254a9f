/*
 * Wraps nlohmann::json in small read-only views. parse() checks the nesting, builds the tree once
 * and returns a view of its root; indexing returns further views that share ownership of that tree
 * and point at a node inside it. A null node marks an invalid value, and the readers test for it
 * first. The loose readers then convert or fall back, while the strict ones report failure.
 */
#include "engine/base/Json.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Gives error() something to return by reference when there is no message.
const std::string& emptyText() {
    static const std::string s;
    return s;
}

// Container nesting of the text, counted outside strings; stops early once
// past the limit.
bool nestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside strings are not counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // Unbalanced closers can take depth below zero; judging the syntax is left to the
            // parser.
            --depth;
        }
    }
    return true;
}

int clampToInt(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

int clampToInt(double d) {
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined.
    if (d >= double(INT_MAX)) return INT_MAX;
    if (d <= double(INT_MIN)) return INT_MIN;
    return int(d);
}

std::string_view trimmed(std::string_view s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

}  // namespace

Json Json::parse(std::string_view text) {
    Json out;
    // Must come before the parse, since the point is to refuse deep text before a tree is built
    // from it.
    if (!nestingWithin(text, maxDepth)) {
        out.error_ = std::make_shared<const std::string>("nesting deeper than " + std::to_string(maxDepth));
        return out;
    }
    try {
        auto root = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
        // Taken before root is moved from. The tree stays where it is on the heap, so the pointer
        // remains valid while a view holds the shared root.
        const nlohmann::json* node = root.get();
        return Json(std::move(root), node);
    } catch (const nlohmann::json::exception& e) {
        out.error_ = std::make_shared<const std::string>(e.what());
    }
    return out;
}

const std::string& Json::error() const { return error_ ? *error_ : emptyText(); }

Json::Kind Json::kind() const {
    if (!node_) return Kind::Invalid;
    switch (node_->type()) {
        case nlohmann::json::value_t::null:
            return Kind::Null;
        case nlohmann::json::value_t::object:
            return Kind::Object;
        case nlohmann::json::value_t::array:
            return Kind::Array;
        case nlohmann::json::value_t::string:
            return Kind::Text;
        case nlohmann::json::value_t::boolean:
            return Kind::Bool;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return Kind::Number;
        // Covers the library's binary and discarded types, which have no Kind of their own.
        default:
            return Kind::Invalid;
    }
}

bool Json::isInteger() const {
    int v;
    return tryInt(v);
}

Json Json::operator[](const std::string& key) const {
    if (!node_ || !node_->is_object()) return {};
    auto it = node_->find(key);
    // A missing member gives a default view without an error text, so error() stays empty and only
    // ok() tells.
    if (it == node_->end()) return {};
    // Passing root_ along lets a member view outlive the view it was taken from.
    return Json(root_, &*it);
}

Json Json::operator[](std::size_t index) const {
    if (!node_ || !node_->is_array() || index >= node_->size()) return {};
    return Json(root_, &(*node_)[index]);
}

std::size_t Json::count() const {
    if (!node_ || !(node_->is_array() || node_->is_object())) return 0;
    return node_->size();
}

// True for a member whose value is null as well, since the key exists.
bool Json::has(const std::string& key) const { return node_ && node_->is_object() && node_->contains(key); }

std::vector<std::string> Json::keys() const {
    std::vector<std::string> out;
    if (!node_ || !node_->is_object()) return out;
    for (auto it = node_->begin(); it != node_->end(); ++it) out.push_back(it.key());
    return out;
}

int Json::asInt(int fallback) const {
    if (!node_) return fallback;
    // The library's is_number_integer() is also true for unsigned numbers, so those are excluded
    // here and handled below, where values above the signed range are read correctly.
    if (node_->is_number_integer() && !node_->is_number_unsigned())
        return clampToInt(node_->get<long long>());
    if (node_->is_number_unsigned()) {
        auto u = node_->get<unsigned long long>();
        // Compared as unsigned before narrowing: 3000000000 gives INT_MAX rather than a wrapped
        // value.
        return u > (unsigned long long)INT_MAX ? INT_MAX : int(u);
    }
    // Truncation goes toward zero, so -3.7 gives -3, and 1e300 is clamped to INT_MAX.
    if (node_->is_number_float()) return clampToInt(std::trunc(node_->get<double>()));
    if (node_->is_string()) {
        auto s = trimmed(node_->get_ref<const std::string&>());
        long long v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole trimmed text must be consumed, so "12px" gives the fallback, as does "+5",
        // because from_chars takes no plus sign. "3000000000" is clamped, but digits beyond long
        // long are an error and also give the fallback.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return clampToInt(v);
    }
    return fallback;
}

double Json::asDouble(double fallback) const {
    if (!node_) return fallback;
    if (node_->is_number()) return node_->get<double>();
    if (node_->is_string()) {
        auto s = trimmed(node_->get_ref<const std::string&>());
        double v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // from_chars accepts "inf" and "nan", so the finite check sends those to the fallback.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty() && std::isfinite(v)) return v;
    }
    return fallback;
}

std::string Json::asText(const std::string& fallback) const {
    if (!node_) return fallback;
    if (node_->is_string()) return node_->get<std::string>();
    // Scalars become their JSON spelling, such as 12 or true; null, arrays and objects give the
    // fallback.
    if (node_->is_number() || node_->is_boolean()) return node_->dump();
    return fallback;
}

bool Json::asBool(bool fallback) const {
    if (!node_) return fallback;
    if (node_->is_boolean()) return node_->get<bool>();
    // Any number other than zero counts as true. Text is not converted, so "true" gives the
    // fallback.
    if (node_->is_number()) return node_->get<double>() != 0;
    return fallback;
}

bool Json::tryInt(int& out) const {
    if (!node_) return false;
    // Tested before the integer case, which would also match unsigned numbers and read a value
    // above the long long range wrongly.
    if (node_->is_number_unsigned()) {
        auto u = node_->get<unsigned long long>();
        if (u > (unsigned long long)INT_MAX) return false;
        out = int(u);
        return true;
    }
    if (node_->is_number_integer()) {
        auto v = node_->get<long long>();
        if (v < INT_MIN || v > INT_MAX) return false;
        out = int(v);
        return true;
    }
    if (node_->is_number_float()) {
        double d = node_->get<double>();
        // Both limits are exact as doubles, so 2147483647.0 passes and 2147483648.0 fails before
        // the cast could overflow.
        if (d != std::trunc(d) || d < double(INT_MIN) || d > double(INT_MAX)) return false;
        out = int(d);
        return true;
    }
    return false;
}

bool Json::tryDouble(double& out) const {
    if (!node_ || !node_->is_number()) return false;
    out = node_->get<double>();
    return true;
}

bool Json::tryText(std::string& out) const {
    if (!node_ || !node_->is_string()) return false;
    out = node_->get<std::string>();
    return true;
}

bool Json::tryBool(bool& out) const {
    if (!node_ || !node_->is_boolean()) return false;
    out = node_->get<bool>();
    return true;
}

std::string Json::dump() const {
    if (!node_) return {};
    // An indent of -1 keeps the text on one line. The replace handler substitutes invalid UTF-8,
    // which the library's default handler would answer with an exception.
    return node_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
