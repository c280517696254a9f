/*
 * Decodes and checks the raw text that clients send: form bodies, percent-escapes, UTF-8, counts
 * and level tables. Form::parse splits a body into fields and decodes each one; the other checks
 * then work on the decoded values. The functions share no state and report bad input through their
 * return value, with a reason in `error` where they take one. Level tables are counts joined by
 * '|', and both functions that walk them read each entry with parseCount.
 */
#include "Forms.h"

#include <charconv>

namespace dlserver {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Returns false on a cut-off or non-hex escape, and `out` may then hold the part decoded so far.
bool urlDecode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both hex digits must exist: in "%4" i is 0 and the size is 2, so 0 + 2 >= 2 refuses
            // it. "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= in.size()) return false;
            int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// A space becomes "%20", not '+'; urlDecode reads either. Bytes are taken as unsigned so that c >>
// 4 stays within the 16 hex digits.
std::string urlEncode(std::string_view in) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : in) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// An empty body is a valid form with no fields. Splitting comes before decoding, so an escaped
// "%26" or "%3D" stays part of its value instead of cutting it.
std::optional<Form> Form::parse(std::string_view body, std::string& error) {
    Form form;
    if (body.empty()) return form;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view part = body.substr(start, end - start);
        start = end + 1;
        // Stray separators are skipped: "a=1&&b=2&" gives two fields.
        if (part.empty()) {
            if (end == body.size()) break;
            continue;
        }
        if (form.fields_.size() == Limits::maxFields) {
            error = "more than " + std::to_string(Limits::maxFields) + " fields";
            return std::nullopt;
        }
        // Only the first '=' splits, so "a=b=c" has the value "b=c". Without any '=', the whole
        // part is the name and the value is empty.
        size_t eq = part.find('=');
        std::string name, value;
        if (!urlDecode(part.substr(0, eq), name) ||
            (eq != std::string_view::npos && !urlDecode(part.substr(eq + 1), value))) {
            error = "malformed %-escape";
            return std::nullopt;
        }
        if (name.empty()) {
            error = "a field without a name";
            return std::nullopt;
        }
        // Names are compared after decoding, so "a" and "%61" count as the same field. Refusing
        // repeats means get() never has to choose between two values.
        if (form.has(name)) {
            error = "field \"" + name + "\" sent twice";
            return std::nullopt;
        }
        form.fields_.emplace_back(std::move(name), std::move(value));
        if (end == body.size()) break;
    }
    return form;
}

// The pointer leads into the form's own storage and is valid only while the form lives unchanged.
const std::string* Form::get(std::string_view name) const {
    for (auto& [n, v] : fields_)
        if (n == name) return &v;
    return nullptr;
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t len;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // This must come before the loop, which would otherwise read past the end of a sequence
        // cut short.
        if (i + len > text.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 130, then 8364,
            // which is U+20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::optional<std::int64_t> parseCount(std::string_view text, std::int64_t max) {
    // The largest int64 has 19 digits; a 19-digit number above it makes from_chars report an error
    // below. Leading zeros are allowed but count towards the 19.
    if (text.empty() || text.size() > 19) return std::nullopt;
    // from_chars would accept a minus sign, so anything but digits is refused first.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v > max) return std::nullopt;
    return v;
}

bool isLevelTable(std::string_view text, std::string& error) {
    if (text.empty()) {
        error = "empty level table";
        return false;
    }
    size_t entries = 0, start = 0;
    while (true) {
        size_t end = text.find('|', start);
        if (end == std::string_view::npos) end = text.size();
        if (++entries > Limits::maxLevelEntries) {
            error = "more than " + std::to_string(Limits::maxLevelEntries) + " levels";
            return false;
        }
        // Empty entries fail here, so "3||1" and a trailing '|' are both refused.
        if (!parseCount(text.substr(start, end - start))) {
            error = "entry " + std::to_string(entries) + " is not a count";
            return false;
        }
        if (end == text.size()) return true;
        start = end + 1;
    }
}

// Gives the 1-based number of the level after the last entry of at least 1: "3|2|0" returns 3, and
// "1|0|1" returns 4 despite the gap. An empty table or one of zeros gives -1. Entries that are not
// counts are passed over but still take up a position.
int levelReach(std::string_view text) {
    int reach = -1, index = 0;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find('|', start);
        if (end == std::string_view::npos) end = text.size();
        auto v = parseCount(text.substr(start, end - start));
        if (v && *v >= 1) reach = index + 2;
        ++index;
        if (end == text.size()) break;
        start = end + 1;
    }
    return reach;
}

}  // namespace dlserver
