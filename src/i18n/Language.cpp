/*
 * Chooses the language texts are shown in and translates them through the embedded catalogues. At
 * startup a caller can pass desktopLanguage's answer to setLanguage, which stores the code and its
 * catalogue in one shared Current. tr and ntr read that state on each call and return copies, so a
 * text fetched earlier does not change with the language.
 */
#include "i18n/Language.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/base/Log.h"
#include "i18n/Catalog.h"
#include "i18n/Embedded.h"
#include "engine/base/Utf8.h"

namespace duolink::i18n {
namespace {

// The catalogues are parsed together on the first call and not changed afterwards, so a returned
// pointer stays good while the map lives. Null means no catalogue has this code.
const Catalog* catalogFor(const std::string& code) {
    static const std::map<std::string, Catalog> catalogs = [] {
        std::map<std::string, Catalog> out;
        for (std::size_t i = 0; i < kEmbeddedCatalogCount; ++i) {
            const EmbeddedCatalog& e = kEmbeddedCatalogs[i];
            Catalog c;
            if (!c.load({reinterpret_cast<const char*>(e.data), e.size}))
                engine::Log::warn("i18n: the ", e.code, " catalogue is damaged; its texts show in English");
            // A damaged catalogue is stored too: load left it without messages, so lookups miss
            // and callers fall back to English.
            out.emplace(e.code, std::move(c));
        }
        return out;
    }();
    auto it = catalogs.find(code);
    return it == catalogs.end() ? nullptr : &it->second;
}

struct Current {
    std::string code = "en";
    const Catalog* catalog = nullptr;
};

// Until setLanguage is called the catalogue is null, and tr and ntr give the English texts.
Current& current() {
    static Current c;
    return c;
}

}  // namespace

const std::vector<Language>& languages() {
    static const std::vector<Language> list{
        {"en", "English"},       {"de", "Deutsch"},  {"fr", "Français"},
        {"es", "Español"},       {"ru", "Русский"},  {"pt_BR", "Português (Brasil)"},
        {"zh_CN", "简体中文"},
    };
    return list;
}

bool isLanguage(std::string_view code) {
    const auto& l = languages();
    return std::any_of(l.begin(), l.end(), [&](const Language& x) { return x.code == code; });
}

// For example, de_AT.UTF-8@euro is cut to de_AT and split into de and AT, and the result is de.
std::string matchLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty()) return {};
    if (locale == "C" || locale == "POSIX") return "en";
    const std::string_view lang = locale.substr(0, locale.find('_'));
    const std::string_view territory =
        locale.find('_') == std::string_view::npos ? std::string_view{} : locale.substr(locale.find('_') + 1);
    // pt_BR and zh_CN carry a territory in their codes, so the loop below, which compares the bare
    // language, could not find them.
    if (lang == "pt") return "pt_BR";  // the one Portuguese catalogue
    if (lang == "zh") {
        // Traditional script is not Simplified Chinese.
        if (territory == "TW" || territory == "HK" || territory == "MO") return {};
        return "zh_CN";
    }
    for (const Language& l : languages())
        if (l.code == lang) return l.code;
    return {};
}

std::string desktopLanguage(const std::function<const char*(const char*)>& env) {
    auto get = [&](const char* name) -> std::string_view {
        const char* v = env(name);
        return v ? std::string_view(v) : std::string_view{};
    };
    std::string_view list = get("LANGUAGE");
    // With LANGUAGE set to nl:de the result is de: nl matches no language here, so the search
    // moves past the colon. Empty entries are passed over in the same way.
    while (!list.empty()) {
        const size_t colon = list.find(':');
        const std::string code = matchLocale(list.substr(0, colon));
        if (!code.empty()) return code;
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string_view v = get(name);
        if (v.empty()) continue;
        // The first one set decides, as for the C library.
        const std::string code = matchLocale(v);
        // LC_ALL=nl_NL with LANG=de_DE gives English, because LANG is no longer looked at.
        return code.empty() ? "en" : code;
    }
    return "en";
}

std::string desktopLanguage() {
    return desktopLanguage([](const char* n) { return std::getenv(n); });
}

void setLanguage(const std::string& code) {
    Current& c = current();
    // The checked code is stored, so language() returns an entry of languages() even after an
    // unknown request.
    c.code = isLanguage(code) ? code : "en";
    c.catalog = catalogFor(c.code);
}

const std::string& language() { return current().code; }

std::string tr(const std::string& msgid) {
    const Catalog* c = current().catalog;
    if (const std::string* s = c ? c->find(msgid) : nullptr) return *s;
    return msgid;
}

std::string ntr(const std::string& singular, const std::string& plural, unsigned long n) {
    const Catalog* c = current().catalog;
    // findPlural also returns null for an empty form, so a half-translated entry falls back to
    // English for that count only.
    if (const std::string* s = c ? c->findPlural(singular, n) : nullptr) return *s;
    return n == 1 ? singular : plural;
}

std::string fill(std::string text, const std::string& value) {
    // The inserted value is not searched again, so a %s inside it stays as it is. A text without
    // %s comes back unchanged.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::vector<char32_t> languageCharacters(const std::string& code) {
    // The set removes repeats, such as a plural's first form that is in both maps, and yields the
    // characters in ascending order.
    std::set<char32_t> chars;
    auto add = [&](const std::string& s) {
        for (char32_t cp : engine::decodeUtf8(s))
            if (cp >= 0x80) chars.insert(cp);
    };
    if (const Catalog* c = catalogFor(code)) {
        for (const auto& [id, str] : c->messages()) add(str);
        for (const auto& [id, forms] : c->plurals())
            for (const std::string& f : forms) add(f);
    }
    for (const Language& l : languages()) add(l.name);
    return {chars.begin(), chars.end()};
}

}  // namespace duolink::i18n
