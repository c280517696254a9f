/*
 * Finds an installed font file for a family and weight through fontconfig and remembers the
 * answer. findFontFile looks in its cache first and calls match only for a new pair. The result
 * also tells whether the family itself was found or a substitute took its place.
 */
#include "content/art/FontLookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace duolink::content {
namespace {

struct Found {
    std::string file;
    bool exact = false;
};

Found match(const std::string& family, int weight) {
    Found found;
    // A private configuration, destroyed after use: fontconfig's shared one
    // keeps allocations that leak checkers cannot trace.
    FcConfig* config = FcInitLoadConfigAndFonts();
    // Without a configuration the result is an empty path and not exact.
    if (!config) return found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* best = FcFontMatch(config, pattern, &result);
    if (best && result == FcResultMatch) {
        FcChar8* file = nullptr;
        FcChar8* matched = nullptr;
        std::error_code ec;
        if (FcPatternGetString(best, FC_FILE, 0, &file) == FcResultMatch && file &&
            std::filesystem::is_regular_file(reinterpret_cast<const char*>(file), ec)) {
            // The string belongs to best, so it is copied before best is destroyed.
            found.file = reinterpret_cast<const char*>(file);
            // FcFontMatch picks the closest font even when the family is absent, so the name is
            // compared, ignoring case.
            found.exact = FcPatternGetString(best, FC_FAMILY, 0, &matched) == FcResultMatch &&
                          strcasecmp(reinterpret_cast<const char*>(matched), family.c_str()) == 0;
        }
    }
    if (best) FcPatternDestroy(best);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

}  // namespace

std::string findFontFile(const std::string& family, int weight, bool* exact) {
    // Loading the configuration costs milliseconds; installed fonts do not
    // change while the game runs.
    static std::map<std::pair<std::string, int>, Found> cache;
    auto key = std::make_pair(family, weight);
    auto it = cache.find(key);
    // Failed lookups are stored too, so a missing font is searched for once.
    if (it == cache.end()) it = cache.emplace(key, match(family, weight)).first;
    if (exact) *exact = it->second.exact;
    return it->second.file;
}

}  // namespace duolink::content
