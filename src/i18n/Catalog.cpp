/*
 * Parses a .mo file into two maps, one for single translations and one for plural forms, and
 * answers lookups from them. load checks the header, then walks the table of originals and the
 * table of translations side by side, copying the strings, so the input bytes need not outlive the
 * call. The entry with the empty msgid supplies the plural rule that findPlural uses later.
 */
#include "i18n/Catalog.h"

#include <cstdint>

namespace duolink::i18n {
namespace {

constexpr std::uint32_t kMagic = 0x950412de, kSwapped = 0xde120495;

}  // namespace

bool Catalog::load(std::string_view mo) {
    messages_.clear();
    plurals_.clear();
    rule_ = PluralRule();
    if (mo.size() < 28) return false;
    auto raw = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(mo[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(mo[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(mo[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(mo[at + 3])) << 24;
    };
    const std::uint32_t magic = raw(0);
    if (magic != kMagic && magic != kSwapped) return false;
    const bool swap = magic == kSwapped;
    auto word = [&](size_t at) {
        std::uint32_t v = raw(at);
        // Reverses the four bytes when the file has the other order: a raw 0x01000000 becomes 1.
        return swap ? (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24) : v;
    };
    const size_t count = word(8), originals = word(12), translations = word(16);
    // Each table entry is a length and an offset; every string must lie
    // inside the file.
    auto text = [&](size_t table, size_t i, std::string_view& out) {
        const size_t at = table + 8 * i;
        // The second test catches a table position that wrapped around.
        if (at + 8 > mo.size() || at < table) return false;
        const size_t len = word(at), off = word(at + 4);
        // The offset is checked first so that the subtraction cannot wrap below zero.
        if (off > mo.size() || len > mo.size() - off) return false;
        out = mo.substr(off, len);
        return true;
    };
    // An entry takes 8 bytes in each table, so a larger count cannot fit and is refused before the
    // loop.
    if (count > mo.size() / 8) return false;
    for (size_t i = 0; i < count; ++i) {
        std::string_view id, str;
        if (!text(originals, i, id) || !text(translations, i, str)) {
            messages_.clear();
            plurals_.clear();
            return false;
        }
        if (id.empty()) {
            // The header; without a readable rule, English's.
            rule_ = PluralRule::fromHeader(str).value_or(PluralRule());
            continue;
        }
        // A plural entry: "singular\0plural" and its forms separated by NULs.
        const size_t nul = id.find('\0');
        if (nul != std::string_view::npos) {
            std::vector<std::string> forms;
            // Cuts the translation at each NUL: Tag, NUL, Tage gives two forms, and an empty
            // string gives one empty form. So forms has at least one element, and front() below is
            // valid.
            for (size_t at = 0;;) {
                const size_t end = str.find('\0', at);
                forms.emplace_back(str.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
                if (end == std::string_view::npos) break;
                at = end + 1;
            }
            id = id.substr(0, nul);
            if (!forms.front().empty()) messages_.emplace(std::string(id), forms.front());
            plurals_.emplace(std::string(id), std::move(forms));
            continue;
        }
        if (!str.empty()) messages_.emplace(std::string(id), std::string(str));
    }
    return true;
}

const std::string* Catalog::find(const std::string& msgid) const {
    auto it = messages_.find(msgid);
    return it == messages_.end() ? nullptr : &it->second;
}

const std::string* Catalog::findPlural(const std::string& msgid, unsigned long n) const {
    auto it = plurals_.find(msgid);
    if (it == plurals_.end()) return nullptr;
    const unsigned long i = rule_.index(n);
    // Loading does not compare an entry's number of forms with the count in the header, so the
    // index is checked here before use.
    if (i >= it->second.size() || it->second[i].empty()) return nullptr;
    return &it->second[i];
}

}  // namespace duolink::i18n
