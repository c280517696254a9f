/*
 * Defines the fixed table of configuration keys and reads or checks values against it. No values
 * are stored here: text and count take the caller's map of stored values and fall back to the
 * table's defaults. validate is a separate step that neither reader calls, so a caller has to run
 * it before storing a value.
 */
#include "Settings.h"

#include "Forms.h"

namespace dlserver {

const std::vector<Setting>& Settings::all() {
    using K = Setting::Kind;
    // Built on first use and not changed afterwards, so the pointers find hands out stay valid
    // while the server runs.
    static const std::vector<Setting> list = {
        {"updateVer", K::Count, "1", 0, INT32_MAX, "configuration version; raised by every change below"},
        {"CongfigVersion", K::Count, "0", 0, INT32_MAX, "announced level-file version; raised by levels publish"},
        {"Gems", K::Count, "5", 0, 100000, "gems granted once, at a device's first progress fetch"},
        {"iosid", K::Text, "", 0, 0, "store id the game's rating prompt opens"},
        {"Submit_Cha", K::Count, "1", 1, INT32_MAX, "upload interval value the game stores"},
        {"InAdShow", K::Count, "0", 0, INT32_MAX, "interstitial switch the game stores"},
        {"IAd_Show", K::Count, "1", 0, 1, "banner-ad switch (0 off, 1 on)"},
        {"IAd_Unit", K::Text, "", 0, 0, "banner-ad unit id"},
        {"TuiRate", K::Count, "0", 0, 10, "chance in tenths that a page offers the recommended app"},
        {"TuiIcon", K::Name, "", 0, 0, "recommended app: icon name under images/icon/ (without .png)"},
        {"TuiAppId", K::Name, "", 0, 0, "recommended app: store id"},
        {"FlowAppInfo", K::Text, "", 0, 0, "cross-promotion banner: scrolling text"},
        {"FlowTuiIcon", K::Name, "", 0, 0, "cross-promotion banner: icon name under images/icon/ (without .png)"},
        {"FlowTuiAppleId", K::Name, "", 0, 0, "cross-promotion banner: store id"},
    };
    return list;
}

const Setting* Settings::find(const std::string& key) {
    for (auto& s : all())
        if (key == s.key) return &s;
    return nullptr;
}

bool Settings::validate(const Setting& s, const std::string& value, std::string& error) {
    switch (s.kind) {
        case Setting::Kind::Count: {
            // The parse limit is the widest possible, leaving the decision to the entry's own
            // range: 2 for IAd_Show fails against its max of 1.
            auto v = parseCount(value, INT64_MAX);
            if (!v || *v < s.min || *v > s.max) {
                error = std::string(s.key) + " takes a whole number from " + std::to_string(s.min) + " to " +
                        std::to_string(s.max);
                return false;
            }
            return true;
        }
        case Setting::Kind::Text:
            // The limit counts bytes, so text in a multi-byte script reaches it with fewer
            // characters.
            if (value.size() > Limits::maxTextLength || !isValidUtf8(value)) {
                error = std::string(s.key) + " takes UTF-8 text of at most " + std::to_string(Limits::maxTextLength) +
                        " bytes";
                return false;
            }
            // The game shows these texts; a line break or an escape would
            // reach its screen and the operator's terminal.
            for (unsigned char c : value)
                if (c < 0x20 || c == 0x7F) {
                    error = std::string(s.key) + " takes text without control characters";
                    return false;
                }
            return true;
        case Setting::Kind::Name:
            // Names become file names and store links on the device.
            if (value.size() > 128) {
                error = std::string(s.key) + " takes at most 128 characters";
                return false;
            }
            // A slash is not in the set, so a name stays a single path component.
            for (char c : value)
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-')) {
                    error = std::string(s.key) + " takes letters, digits, '.', '_' and '-' only";
                    return false;
                }
            // Also rules out '.' and '..', which pass the character test above. An empty name is
            // accepted.
            if (!value.empty() && value[0] == '.') {
                error = std::string(s.key) + " must not start with '.'";
                return false;
            }
            return true;
    }
    // Reached only if kind holds a value outside the enum, since each case above returns.
    return false;
}

// A stored value wins even when it is empty; the default is for absent keys only, and an unknown
// key reads as empty.
std::string Settings::text(const std::map<std::string, std::string>& stored, const std::string& key) {
    auto it = stored.find(key);
    if (it != stored.end()) return it->second;
    const Setting* s = find(key);
    return s ? s->fallback : "";
}

std::int64_t Settings::count(const std::map<std::string, std::string>& stored, const std::string& key) {
    const Setting* s = find(key);
    auto v = parseCount(text(stored, key), INT64_MAX);
    if (v) return *v;
    // Used when the text does not parse. The default is dereferenced unchecked, so it must itself
    // be a number: ask only for Count keys, or for unknown ones, which give 0.
    return s ? *parseCount(s->fallback, INT64_MAX) : 0;
}

}  // namespace dlserver
