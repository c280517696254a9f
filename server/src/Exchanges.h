#pragma once

#include <string>
#include <string_view>

#include "Storage.h"

namespace dlserver {

struct Reply {
    int status = 200;
    std::string body;
    // Why a request was refused, for the log; empty on success.
    std::string refusal;
};

// The three sync exchanges, from the posted form body to the JSON reply.
// Every field is checked before anything is stored; a refused request
// changes nothing and gets {"state":"error","error_type":N,"message":...}.
class Exchanges {
public:
    // error_type codes of refused requests.
    static constexpr int kBadRequest = 1;
    static constexpr int kUnknownSynctype = 2;
    static constexpr int kTooLarge = 3;
    static constexpr int kStorage = 4;

    explicit Exchanges(Storage& storage) : storage_(storage) {}

    // Port 7538: a fetch (no progress fields) or an upload.
    Reply progress(std::string_view body);
    // Port 7539.
    Reply configuration(std::string_view body);
    // Port 7540.
    Reply statistics(std::string_view body);

    static Reply error(int status, int type, const std::string& message);

private:
    Storage& storage_;
};

}  // namespace dlserver
