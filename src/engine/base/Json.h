#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Read-only view of parsed JSON. A missing key or position, an index into a
// non-container, or a failed parse all give an invalid value, so index chains
// need no checks in between: `doc["a"][2]["b"].asInt(0)`.
//
// Loose reads (`asInt`, `asDouble`, `asText`, `asBool`) convert what they
// sensibly can and give the fallback otherwise: `asInt` truncates a number
// toward zero (clamped to int range) and accepts a text that is a whole
// decimal integer ("12", " -3 "), because servers send numbers as text.
// Strict reads (`tryInt` ...) succeed only for the exact JSON type and leave
// `out` untouched otherwise; `tryInt` takes a number with no fractional part
// that fits an int (so 3 and 3.0 pass, 3.5, "3" and true do not).
class Json {
public:
    enum class Kind { Invalid, Null, Object, Array, Text, Number, Bool };

    Json() = default;

    // Never throws: a parse error gives an invalid value whose error() says why.
    // Nesting deeper than maxDepth is refused too, so hostile input cannot
    // exhaust the stack.
    static Json parse(std::string_view text);
    static constexpr int maxDepth = 256;

    // True when the value exists (parsed, and the key or position was there).
    bool ok() const { return node_ != nullptr; }
    // Why a parse failed; empty for a good parse and for a missing member.
    const std::string& error() const;

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isText() const { return kind() == Kind::Text; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isBool() const { return kind() == Kind::Bool; }
    // A number with no fractional part that fits an int.
    bool isInteger() const;

    Json operator[](const std::string& key) const;
    Json operator[](const char* key) const { return (*this)[std::string(key)]; }
    Json operator[](std::size_t index) const;
    Json operator[](int index) const { return index < 0 ? Json{} : (*this)[std::size_t(index)]; }
    // Elements of an array or members of an object; 0 for anything else.
    std::size_t count() const;
    bool has(const std::string& key) const;
    // Member names of an object, sorted; empty for anything else.
    std::vector<std::string> keys() const;

    int asInt(int fallback = 0) const;
    double asDouble(double fallback = 0) const;
    std::string asText(const std::string& fallback = {}) const;
    bool asBool(bool fallback = false) const;

    bool tryInt(int& out) const;
    bool tryDouble(double& out) const;
    bool tryText(std::string& out) const;
    bool tryBool(bool& out) const;

    // Compact JSON text of this value; empty for an invalid one.
    std::string dump() const;

private:
    Json(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node)
        : root_(std::move(root)), node_(node) {}

    std::shared_ptr<const nlohmann::json> root_;
    const nlohmann::json* node_ = nullptr;
    std::shared_ptr<const std::string> error_;
};

}  // namespace engine
