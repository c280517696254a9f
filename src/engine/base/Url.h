#pragma once

#include <string_view>

namespace engine {

// Checks of addresses that come from outside (the command line, the host,
// a server reply), by their parts.
struct UrlParts {
    std::string_view scheme;  // lower-cased comparison is the caller's
    std::string_view userinfo;
    std::string_view host;
    std::string_view port;
    std::string_view rest;  // path, query and fragment
    bool hasPort = false;
    bool hasUserinfo = false;
};

// Splits "scheme://[user@]host[:port][/...]"; false when there is no
// "://" or no host.
bool splitUrl(std::string_view url, UrlParts& out);
// An absolute http or https address with a host, and no spaces or control
// characters anywhere.
bool isWebUrl(std::string_view url);
// A sync-server base: a web address without user, port, query or fragment
// (the game appends its own ports to it).
bool isServerBase(std::string_view url);

}  // namespace engine
