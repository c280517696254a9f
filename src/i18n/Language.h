#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace duolink::i18n {

// A language the game has a catalogue for, by its gettext code, with its
// name as its speakers write it.
struct Language {
    std::string code;
    std::string name;
};

// English (the source texts) first, then every built-in catalogue.
const std::vector<Language>& languages();
bool isLanguage(std::string_view code);

// The language a locale name ("de_AT.UTF-8@euro", "pt_BR", "zh") asks for,
// or empty when the game has none for it. "C" and "POSIX" mean English.
std::string matchLocale(std::string_view locale);

// The desktop's language as gettext finds it: the first entry of LANGUAGE's
// list the game speaks, else LC_ALL, LC_MESSAGES, then LANG; English when
// none names a language of the game.
std::string desktopLanguage(const std::function<const char*(const char*)>& env);
std::string desktopLanguage();

// The language texts are shown in from now on; an unknown code is English.
void setLanguage(const std::string& code);
const std::string& language();

// The translation of an English source text in the current language; the
// text itself when the catalogue has none.
std::string tr(const std::string& msgid);
// ngettext: the form of a text with a count that `n` takes in the current
// language, by its catalogue's plural rule; English's (`singular` for 1,
// else `plural`) when the catalogue has no such entry.
std::string ntr(const std::string& singular, const std::string& plural, unsigned long n);
// `text` with its first "%s" replaced by `value` (a count as it is shown).
std::string fill(std::string text, const std::string& value);
// Marks a text for the catalogue where it is translated later, when shown.
constexpr const char* mark(const char* msgid) { return msgid; }

// Every character the language's texts use (its translations and the names
// of all languages, for the language switch), sorted, without ASCII.
std::vector<char32_t> languageCharacters(const std::string& code);

}  // namespace duolink::i18n
