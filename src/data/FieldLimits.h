#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Log.h"

namespace duolink {

// What each stored text from outside (the sync server, the native host) can
// need. A longer value is refused whole: a cut id or address would be wrong.
struct FieldLimits {
    static constexpr std::size_t id = 255;           // store ids, ad units, icon names
    static constexpr std::size_t text = 1024;        // the banner's scrolling text
    static constexpr std::size_t address = 2048;     // the sync-server base
    static constexpr std::size_t email = 254;        // an account e-mail
    static constexpr std::size_t levelEntries = 10000;  // entries of a level table string

    // True when `value` fits; otherwise one log line naming the field.
    static bool fits(const std::string& value, std::size_t limit, const char* field) {
        if (value.size() <= limit) return true;
        engine::Log::warn("\"", field, "\" of ", value.size(), " bytes is longer than the ", limit,
                          " it can need; refused");
        return false;
    }
};

}  // namespace duolink
