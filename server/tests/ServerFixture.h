/*
 * Runs a sync server inside the test process and gives tests the forms and the HTTP client to
 * drive it. A form is an ordered list of pairs, which encode() turns into a body and post() sends
 * to one of the bound ports. Ports are known only once SetUp() has started the server, so the port
 * getters ask the server on each call. Derived fixtures set options in their constructors, because
 * SetUp() passes them on.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "Backends.h"
#include "Forms.h"
#include "SyncServer.h"

namespace servertest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The separator is written only once there is text before it, so two pairs give "a=1&b=2" and an
// empty list gives an empty body.
inline std::string encode(const Fields& fields) {
    std::string out;
    for (auto& [k, v] : fields) {
        if (!out.empty()) out += '&';
        out += dlserver::urlEncode(k) + "=" + dlserver::urlEncode(v);
    }
    return out;
}

// The forms the game posts (same fields, same order).
inline Fields fetchForm(const std::string& phoneId = "dev-1") {
    return {{"synctype", "updatedata"}, {"appId", "75"},    {"phoneType", "android"}, {"phoneId", phoneId},
            {"Ratio", "1200x720"},      {"PName", "Ann"},   {"Emails", "ann@example.org"}};
}
inline Fields uploadForm(const std::string& phoneId, const std::string& score, const std::string& stars,
                         const std::string& scores) {
    return {{"synctype", "updatedata"}, {"appId", "75"},         {"phoneType", "android"},
            {"phoneId", phoneId},       {"gems", "7"},           {"score", score},
            {"lStarString", stars},     {"lScoreString", scores}, {"Ratio", "1200x720"},
            {"PName", "Ann"},           {"Emails", "ann@example.org"}};
}
inline Fields configForm() {
    return {{"synctype", "branddata"}, {"appId", "75"}, {"phoneType", "android"}, {"ver", "0"}};
}
inline Fields statsForm(const std::string& package = "com.promo.app") {
    return {{"appId", "75"},       {"phoneType", "android"}, {"phoneId", "dev-1"},
            {"packinfo", package}, {"adType", "2"},          {"isvalid", "2"}};
}

// The server in this process on free loopback ports, over SQLite.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The store must exist before served() is called, since the default returns a reference to
        // it. Calling the virtual here rather than in a constructor lets an override take effect.
        store = backend.open();
        server = std::make_unique<dlserver::SyncServer>(
            served(), dlserver::Content(backend.dir.path() / "content"),
            [this](const std::string& l) {
                std::lock_guard<std::mutex> lock(logMutex);
                logged.push_back(l);
            },
            options);
        // Port 0 lets the system pick a free port.
        dlserver::Ports any{0, 0, 0, 0};
        any.metrics = 0;
        std::string error;
        ASSERT_TRUE(server->start("127.0.0.1", any, error, 4)) << error;
    }
    // The storage the server is given (a test may put a wrapper between).
    virtual dlserver::Storage& served() { return *store; }
    // Returns a copy made under the lock, so a test can walk it while the server still logs.
    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(logMutex);
        return logged;
    }
    // The server must go first: its log callback uses logMutex and logged, which are declared
    // after it and would be destroyed before it.
    void TearDown() override { server.reset(); }

    // A status of 0 means no answer arrived at all.
    struct Answer {
        int status = 0;
        nlohmann::json json;
        std::string body;
    };
    Answer post(int port, const std::string& body, const char* type = "application/x-www-form-urlencoded") {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(5, 0);
        auto r = c.Post("/", body, type);
        Answer a;
        if (!r) return a;
        a.status = r->status;
        a.body = r->body;
        // The last argument turns exceptions off: a body that is not JSON gives a discarded value.
        a.json = nlohmann::json::parse(r->body, nullptr, false);
        return a;
    }
    Answer post(int port, const Fields& f) { return post(port, encode(f)); }
    int progressPort() const { return server->bound().progress; }
    int configPort() const { return server->bound().configuration; }
    int statsPort() const { return server->bound().statistics; }
    int contentPort() const { return server->bound().content; }

    SqliteBackend backend;
    std::unique_ptr<dlserver::Storage> store;
    std::unique_ptr<dlserver::SyncServer> server;
    dlserver::ServerOptions options;
    std::mutex logMutex;
    std::vector<std::string> logged;
};

}  // namespace servertest
