/*
 * Cuts a web address into scheme, user, host, port and rest, then judges it by those parts.
 * isWebUrl() builds on splitUrl(), and isServerBase() narrows isWebUrl(). The parts are views into
 * the caller's text, which must outlive them.
 */
#include "engine/base/Url.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// b must already be lower case, because the characters of a alone are lowered.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == y;
           });
}

// Brackets and colons allow IPv6 literals; bytes from 0x80 up allow host names in UTF-8.
bool hostChar(char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '[' || c == ']' || c == ':' || u >= 0x80;
}

}  // namespace

bool splitUrl(std::string_view url, UrlParts& out) {
    out = UrlParts{};
    auto sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0) return false;
    out.scheme = url.substr(0, sep);
    std::string_view rest = url.substr(sep + 3);
    auto end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    out.rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    // The last @ ends the user part, so "a@b@c" has the user "a@b" and the host "c".
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        out.hasUserinfo = true;
        out.userinfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
    }
    // A port follows the last ':' outside an IPv6 literal's brackets.
    auto colon = authority.rfind(':');
    auto bracket = authority.rfind(']');
    // In "[::1]:8080" the last colon follows the bracket and starts the port; in "[::1]" it does
    // not.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        out.hasPort = true;
        out.port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
    }
    out.host = authority;
    return !out.host.empty() && std::all_of(out.host.begin(), out.host.end(), hostChar);
}

bool isWebUrl(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7f;
        }))
        return false;
    UrlParts p;
    if (!splitUrl(url, p)) return false;
    if (!equalsNoCase(p.scheme, "http") && !equalsNoCase(p.scheme, "https")) return false;
    // A colon after the host must be followed by one to five digits.
    if (p.hasPort && (p.port.empty() || p.port.size() > 5 ||
                      !std::all_of(p.port.begin(), p.port.end(), [](char c) { return c >= '0' && c <= '9'; })))
        return false;
    return true;
}

bool isServerBase(std::string_view url) {
    UrlParts p;
    return isWebUrl(url) && splitUrl(url, p) && !p.hasPort && !p.hasUserinfo &&
           p.rest.find_first_of("?#") == std::string_view::npos;
}

}  // namespace engine
