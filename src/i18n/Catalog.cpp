#include "i18n/Catalog.h"

#include <cstdint>

namespace duolink::i18n {
namespace {

constexpr std::uint32_t kMagic = 0x950412de, kSwapped = 0xde120495;

}  // namespace

bool Catalog::load(std::string_view mo) {
    messages_.clear();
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
        return swap ? (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24) : v;
    };
    const size_t count = word(8), originals = word(12), translations = word(16);
    // Each table entry is a length and an offset; every string must lie
    // inside the file.
    auto text = [&](size_t table, size_t i, std::string_view& out) {
        const size_t at = table + 8 * i;
        if (at + 8 > mo.size() || at < table) return false;
        const size_t len = word(at), off = word(at + 4);
        if (off > mo.size() || len > mo.size() - off) return false;
        out = mo.substr(off, len);
        return true;
    };
    if (count > mo.size() / 8) return false;
    for (size_t i = 0; i < count; ++i) {
        std::string_view id, str;
        if (!text(originals, i, id) || !text(translations, i, str)) {
            messages_.clear();
            return false;
        }
        if (id.empty()) continue;  // the header
        // A plural entry holds its forms separated by NULs: keep the first.
        id = id.substr(0, id.find('\0'));
        str = str.substr(0, str.find('\0'));
        if (!str.empty()) messages_.emplace(std::string(id), std::string(str));
    }
    return true;
}

const std::string* Catalog::find(const std::string& msgid) const {
    auto it = messages_.find(msgid);
    return it == messages_.end() ? nullptr : &it->second;
}

}  // namespace duolink::i18n
