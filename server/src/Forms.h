#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dlserver {

// Bounds on what a request may carry. The HTTP layer caps whole bodies; these
// cap each field, so no stored row grows without limit.
struct Limits {
    static constexpr size_t maxFields = 32;
    static constexpr size_t maxIdLength = 128;      // phoneId
    static constexpr size_t maxTextLength = 256;    // PName, Emails
    static constexpr size_t maxStoreIdLength = 128; // packinfo
    static constexpr size_t maxRatioLength = 32;    // "1200x720"
    static constexpr size_t maxLevelEntries = 1000; // entries of a level table string
    static constexpr size_t maxBody = 16 * 1024;
};

// An url-encoded form body, its fields in the order sent.
class Form {
public:
    // Fails with a reason on a bad %-escape, a field without a name, a name
    // sent twice or more than Limits::maxFields fields.
    static std::optional<Form> parse(std::string_view body, std::string& error);

    const std::string* get(std::string_view name) const;
    bool has(std::string_view name) const { return get(name) != nullptr; }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// Percent-decoding of one form component ('+' is a space); false on a
// malformed escape.
bool urlDecode(std::string_view in, std::string& out);
std::string urlEncode(std::string_view in);

bool isValidUtf8(std::string_view text);

// A decimal integer of digits only (no sign, no spaces) within [0, max].
std::optional<std::int64_t> parseCount(std::string_view text, std::int64_t max = INT32_MAX);

// The saved form of a level list: decimal integers joined by "|", no empty
// entry, at most Limits::maxLevelEntries entries, each a 32-bit count.
bool isLevelTable(std::string_view text, std::string& error);

// 2 + the zero-based index of the last entry that is at least 1; -1 when no
// entry is (the game's reading of how far a list reaches).
int levelReach(std::string_view text);

}  // namespace dlserver
