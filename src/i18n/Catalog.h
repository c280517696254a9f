#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace duolink::i18n {

// One language's messages, read from a compiled gettext catalogue (.mo).
// Entries with an empty translation are left out, so a missing string reads
// as its English source. Only the singular form of an entry is kept: the
// game's texts have no plurals.
class Catalog {
public:
    // Reads the bytes of a .mo file of either byte order. False (and an
    // empty catalogue) when the bytes are not one, or an entry points
    // outside them.
    bool load(std::string_view mo);

    // The translation of `msgid`, or null when there is none.
    const std::string* find(const std::string& msgid) const;
    size_t size() const { return messages_.size(); }
    const std::unordered_map<std::string, std::string>& messages() const { return messages_; }

private:
    std::unordered_map<std::string, std::string> messages_;
};

}  // namespace duolink::i18n
