#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "i18n/Plural.h"

namespace duolink::i18n {

// One language's messages, read from a compiled gettext catalogue (.mo).
// Entries with an empty translation are left out, so a missing string reads
// as its English source. A plural entry is found by its singular msgid; its
// forms are picked by the header's Plural-Forms rule.
class Catalog {
public:
    // Reads the bytes of a .mo file of either byte order. False (and an
    // empty catalogue) when the bytes are not one, or an entry points
    // outside them.
    bool load(std::string_view mo);

    // The translation of `msgid` (a plural entry's first form), or null when
    // there is none.
    const std::string* find(const std::string& msgid) const;
    // The form of plural entry `msgid` that `n` takes, or null when the
    // catalogue has none (or that form is empty).
    const std::string* findPlural(const std::string& msgid, unsigned long n) const;
    const PluralRule& pluralRule() const { return rule_; }
    size_t size() const { return messages_.size(); }
    const std::unordered_map<std::string, std::string>& messages() const { return messages_; }

    const std::unordered_map<std::string, std::vector<std::string>>& plurals() const { return plurals_; }

private:
    std::unordered_map<std::string, std::string> messages_;
    std::unordered_map<std::string, std::vector<std::string>> plurals_;
    PluralRule rule_;
};

}  // namespace duolink::i18n
