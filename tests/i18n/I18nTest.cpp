/*
 * Checks the path from a .mo file's bytes to the text shown: reading the catalogue, choosing a
 * plural form, matching a locale to a language, and translating through tr and ntr. Catalogue
 * tests build their files in memory with moFile, so they can vary the byte order and damage single
 * bytes. The language tests use the built-in catalogues instead. setLanguage changes a state that
 * tr and ntr read, so those tests share a fixture that puts English back after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/host/DesktopHost.h"
#include "i18n/Catalog.h"
#include "i18n/Language.h"
#include "i18n/Plural.h"

using namespace duolink::i18n;
using engine::decodeUtf8;
using engine::encodeUtf8;

namespace {

// A .mo file of one byte order holding `entries` (the header first, as
// msgfmt writes it).
std::string moFile(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian = false) {
    // Appends v as four bytes in the chosen order: 0x950412de comes out as de 12 04 95 in
    // little-endian and 95 04 12 de in big-endian.
    auto word = [&](std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    // The header is seven words, 28 bytes, followed by the two tables with 8 bytes per entry. With
    // one entry the originals' table is at 28, the translations' at 36 and the text at 44.
    const std::uint32_t ids = 28, strs = ids + 8 * n;
    // Offset in the file where the next string will start. It runs on through both loops, so it
    // has to grow exactly as data does.
    std::uint32_t at = strs + 8 * n;
    std::string head, tables, data;
    // The words are the magic number, revision, entry count, the offsets of the two tables, and an
    // empty hash table's size and offset.
    word(head, 0x950412de);
    word(head, 0);
    word(head, n);
    word(head, ids);
    word(head, strs);
    word(head, 0);
    word(head, 0);
    std::string idTable, strTable;
    for (const auto& [id, str] : entries) {
        // The length leaves out the closing NUL, though the offset steps over it. NULs inside a
        // plural entry do count.
        word(idTable, static_cast<std::uint32_t>(id.size()));
        word(idTable, at);
        data += id + '\0';
        at += static_cast<std::uint32_t>(id.size() + 1);
    }
    for (const auto& [id, str] : entries) {
        word(strTable, static_cast<std::uint32_t>(str.size()));
        word(strTable, at);
        data += str + '\0';
        at += static_cast<std::uint32_t>(str.size() + 1);
    }
    return head + idTable + strTable + data;
}

class LanguageTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so a language left set cannot spill into the next test.
    void TearDown() override { setLanguage("en"); }
};

}  // namespace

TEST(CatalogTest, ReadsBothByteOrdersAndLeavesOutUntranslatedEntries) {
    // The plural entry passes its lengths because a plain C string would stop at the first NUL: 8
    // + 1 + 5 = 14 bytes for the original and 9 + 1 + 6 = 16 for the translation.
    const std::vector<std::pair<std::string, std::string>> entries{
        {"", "Content-Type: text/plain; charset=UTF-8\n"},
        {"Classic", "Klassisch"},
        {"Endless", ""},
        {std::string("One tile\0Tiles", 14), std::string("Ein Stein\0Steine", 16)},
    };
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        Catalog c;
        ASSERT_TRUE(c.load(moFile(entries, big)));
        ASSERT_NE(c.find("Classic"), nullptr);
        EXPECT_EQ(*c.find("Classic"), "Klassisch");
        EXPECT_EQ(c.find("Endless"), nullptr) << "an empty translation is English";
        EXPECT_EQ(c.find(""), nullptr) << "the header is no message";
        ASSERT_NE(c.find("One tile"), nullptr);
        EXPECT_EQ(*c.find("One tile"), "Ein Stein");
        // Only "Classic" and "One tile" count; the header and the untranslated entry are left out.
        EXPECT_EQ(c.size(), 2u);
    }
}

TEST(CatalogTest, PluralEntriesTakeTheFormTheHeadersRuleGives) {
    const std::string header =
        "Content-Type: text/plain; charset=UTF-8\n"
        "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
        "n%100>=20) ? 1 : 2);\n";
    Catalog c;
    // Cyrillic letters take two bytes, so each form is 15 bytes and the explicit length of 32
    // takes in both NULs. What follows the second one is a third form with no text.
    ASSERT_TRUE(c.load(moFile({{"", header},
                               {std::string("%s tile\0%s tiles", 16), std::string("%s плитка\0%s плитки\0", 32)}})));
    EXPECT_EQ(c.pluralRule().forms(), 3);
    ASSERT_NE(c.findPlural("%s tile", 21), nullptr);
    // 21 ends in 1 and is not 11, so it takes form 0; 3 takes form 1, and 5 falls through to form
    // 2.
    EXPECT_EQ(*c.findPlural("%s tile", 21), "%s плитка");
    EXPECT_EQ(*c.findPlural("%s tile", 3), "%s плитки");
    EXPECT_EQ(c.findPlural("%s tile", 5), nullptr) << "an empty form is English";
    EXPECT_EQ(c.findPlural("%s tiles", 2), nullptr) << "found by the singular";
    ASSERT_NE(c.find("%s tile"), nullptr);
    EXPECT_EQ(*c.find("%s tile"), "%s плитка");
}

TEST(PluralRuleTest, HeadersThatDoNotReadAsARuleAreRefused) {
    EXPECT_EQ(PluralRule::fromHeader("Plural-Forms: nplurals=1; plural=0;\n")->index(7), 0u);
    EXPECT_EQ(PluralRule::fromHeader("Language: fr\nPlural-Forms: nplurals=2; plural=(n > 1);")->index(0), 0u);
    // Both expressions are well formed; they have to be refused for their nesting and their
    // length.
    const std::string deep = std::string(200, '(') + "n" + std::string(200, ')');
    std::string chain = "n";
    for (int i = 0; i < 400; ++i) chain += "+n";
    for (const std::string& bad : std::vector<std::string>{"Language: de\n", "Plural-Forms: plural=n!=1;", "Plural-Forms: nplurals=2;",
                                  "Plural-Forms: nplurals=x; plural=n!=1;", "Plural-Forms: nplurals=2; plural=n !;",
                                  "Plural-Forms: nplurals=2; plural=(n;", "Plural-Forms: nplurals=2; plural=n ? 1;",
                                  "Plural-Forms: nplurals=2; plural=m != 1;", "Plural-Forms: nplurals=0; plural=0;",
                                  "Plural-Forms: nplurals=2; plural=" + deep + ";",
                                  "Plural-Forms: nplurals=2; plural=" + chain + ";"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PluralRule::fromHeader(bad).has_value());
    }
    // Nothing a rule computes picks a form the catalogue lacks, or stops the game.
    EXPECT_EQ(PluralRule::parse(2, "n + 5")->index(1), 0u);
    // Dividing by zero must not crash. At n = 1 the divisor is 0 and the result is form 0; in the
    // next line n % 0 counts as 0, so adding 2 gives form 2.
    EXPECT_EQ(PluralRule::parse(2, "n / (n - 1)")->index(1), 0u);
    EXPECT_EQ(PluralRule::parse(3, "n % 0 + 2")->index(4), 2u);
    EXPECT_EQ(PluralRule::parse(2, "!(n == 1) && !!n")->index(0), 0u);
    // A rule built without a header is the English one: 1 takes the singular, 0 the plural.
    EXPECT_EQ(PluralRule().index(1), 0u);
    EXPECT_EQ(PluralRule().index(0), 1u);
}

TEST(CatalogTest, RefusesWhatIsNotACatalogueOrPointsOutsideIt) {
    // One entry makes a file of 48 bytes: its length is at 28, its offset at 32, and the text "a"
    // and "b" at 44 and 46. The edits below rely on this layout and on little-endian order.
    const std::string good = moFile({{"a", "b"}});
    std::string offEnd = good;
    offEnd[32] = '\x7f';  // the first original's offset, far past the end
    std::string longLength = good;
    longLength[28] = '\x50';  // its length runs past the end
    std::string manyEntries = good;
    // The count fills bytes 8 to 11, so 0x10 in byte 10 adds 16 x 65536 and makes it 1048577.
    manyEntries[10] = '\x10';  // a count the tables cannot hold
    const std::map<std::string, std::string> cases{
        {"empty", ""},
        {"short", good.substr(0, 20)},
        {"bad magic", "\x01\x02\x03\x04" + good.substr(4)},
        {"offset past the end", offEnd},
        {"length past the end", longLength},
        {"count past the end", manyEntries},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Catalog c;
        EXPECT_FALSE(c.load(bytes));
        // A refused file must leave no entries behind from the part that was read.
        EXPECT_EQ(c.size(), 0u);
    }
}

TEST(LocaleTest, LocaleNamesPickTheGamesLanguages) {
    const std::map<std::string, std::string> cases{
        {"de_AT.UTF-8", "de"}, {"fr_CA", "fr"},        {"es_ES@euro", "es"}, {"ru_RU.KOI8-R", "ru"},
        {"pt_PT", "pt_BR"},    {"pt_BR.UTF-8", "pt_BR"}, {"zh_CN.UTF-8", "zh_CN"}, {"zh_SG", "zh_CN"},
        {"zh_TW.UTF-8", ""},   {"C", "en"},            {"POSIX", "en"},      {"C.UTF-8", "en"},
        {"en_GB", "en"},       {"ja_JP.UTF-8", ""},    {"", ""},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(matchLocale(locale), code) << locale;
}

TEST(LocaleTest, DesktopLanguageFollowsGettextsOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* language;
    };
    // The cases show the order: LANGUAGE's list first, then LC_ALL, LC_MESSAGES and LANG. A
    // LANGUAGE list with no known entry passes on to the locale variables.
    const Case cases[] = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "es_ES"}}, "es"},
        // LANGUAGE's list: the first entry the game speaks.
        {{{"LANGUAGE", "ja:zh_TW:ru"}, {"LANG", "de_DE"}}, "ru"},
        {{{"LANGUAGE", "ja"}, {"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        // The first locale variable set decides, even for a language the game lacks.
        {{{"LC_MESSAGES", "ja_JP"}, {"LANG", "de_DE"}}, "en"},
        {{{"LC_MESSAGES", "C"}, {"LANG", "de_DE"}}, "en"},
    };
    for (const Case& c : cases) {
        const std::string got =
            desktopLanguage([&](const char* name) -> const char* {
                // Answers as getenv does, with a null pointer for a variable that is not set. The
                // text belongs to c.env, which outlives the call.
                auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
            });
        EXPECT_EQ(got, c.language) << (c.env.empty() ? "(nothing set)" : c.env.begin()->second);
    }
}

TEST_F(LanguageTest, BuiltInCataloguesTranslateAndFallBackToEnglish) {
    EXPECT_EQ(tr("Classic"), "Classic") << "English shows the source text";
    setLanguage("de");
    EXPECT_EQ(language(), "de");
    EXPECT_EQ(tr("Classic"), "Klassisch");
    EXPECT_EQ(tr("A text no catalogue has"), "A text no catalogue has");
    // An unknown code does not keep the language set before; it goes back to English.
    setLanguage("xx");
    EXPECT_EQ(language(), "en");
    EXPECT_EQ(tr("Classic"), "Classic");
}

TEST_F(LanguageTest, EveryLanguageHasACatalogueAndItsCharacters) {
    for (const Language& l : languages()) {
        SCOPED_TRACE(l.code);
        EXPECT_EQ(matchLocale(l.code), l.code);
        // English shows the source text, so the checks that a translation differs from it cannot
        // hold there.
        if (l.code == "en") continue;
        setLanguage(l.code);
        EXPECT_NE(tr("Classic"), "Classic") << "the catalogue is built in";
        // The host's own toasts are in the catalogues too.
        for (const char* msgid : {engine::DesktopHost::kNoPage, engine::DesktopHost::kNoBrowser})
            EXPECT_NE(tr(msgid), msgid);
        // The list has to be sorted, as binary_search below depends on it.
        const std::vector<char32_t> chars = languageCharacters(l.code);
        for (char32_t c : decodeUtf8(tr("Classic")))
            if (c >= 0x80) {
                EXPECT_TRUE(std::binary_search(chars.begin(), chars.end(), c));
            }
    }
    // Every language's name can be drawn in every language, for the switch.
    const std::vector<char32_t> de = languageCharacters("de");
    for (char32_t c : decodeUtf8("简体中文Русский")) EXPECT_TRUE(std::binary_search(de.begin(), de.end(), c));
}

TEST_F(LanguageTest, CountsTakeTheirLanguagesPluralForm) {
    // Each list of words below runs parallel to these counts. They include the Russian exceptions:
    // 21 and 101 take the singular form, 11 and 111 do not.
    const std::vector<unsigned long> counts{0, 1, 2, 5, 11, 21, 22, 25, 101, 111};
    const std::map<std::string, std::vector<std::string>> expected{
        {"en", {"players", "player", "players", "players", "players", "players", "players", "players", "players",
                "players"}},
        {"ru", {"игроков", "игрок", "игрока", "игроков", "игроков", "игрок", "игрока", "игроков", "игрок",
                "игроков"}},
        // French counts 0 as one.
        {"fr", {"joueur", "joueur", "joueurs", "joueurs", "joueurs", "joueurs", "joueurs", "joueurs", "joueurs",
                "joueurs"}},
        {"de", {"Spieler", "Spieler", "Spieler", "Spieler", "Spieler", "Spieler", "Spieler", "Spieler", "Spieler",
                "Spieler"}},
        {"zh_CN", {"位玩家", "位玩家", "位玩家", "位玩家", "位玩家", "位玩家", "位玩家", "位玩家", "位玩家", "位玩家"}},
    };
    for (const auto& [code, words] : expected) {
        setLanguage(code);
        for (size_t i = 0; i < counts.size(); ++i) {
            SCOPED_TRACE(code + " " + std::to_string(counts[i]));
            // ntr picks the form for the count, and fill then puts the number in place of %s.
            const std::string shown = fill(ntr("%s player", "%s players", counts[i]), std::to_string(counts[i]));
            EXPECT_EQ(shown.substr(0, shown.find(' ')), std::to_string(counts[i]));
            // Skips the number and the spaces after it, so only the word is compared: "21 игрок"
            // leaves "игрок".
            EXPECT_EQ(shown.substr(shown.find_first_not_of(' ', shown.find(' '))), words[i]);
        }
    }
    // A text no catalogue has counts as English does.
    setLanguage("ru");
    // Russian is set, but its rule is not used for a text without a translation: 1 takes the first
    // text and 2 the second.
    EXPECT_EQ(ntr("one apple", "apples", 1), "one apple");
    EXPECT_EQ(ntr("one apple", "apples", 2), "apples");
}
