/*
 * Sends real HTTP requests to a running server and checks both the replies and what the storage
 * holds afterwards. The requests use the ports and form builders of ServerFixture, while `store`
 * reads and changes the same data directly. The tests cover the exchanges as the game uses them, a
 * long table of bad requests that must leave the stored rows untouched, the methods the sync ports
 * accept, and the limits of the content folder.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ServerFixture.h"

namespace {

using namespace servertest;
namespace fs = std::filesystem;
using nlohmann::json;

// Builds a level list by adding n - 1 zeros to `first`: table("1", 3) is "1|0|0". n is the number
// of entries only when `first` holds a single one.
std::string table(const std::string& first, int n) {
    std::string s = first;
    for (int i = 1; i < n; ++i) s += "|0";
    return s;
}

class ExchangeTest : public ServerFixture {};

TEST_F(ExchangeTest, TheFourExchangesAnswerWhatTheGameReads) {
    // First fetch of an unknown device: a valid empty copy and the gems.
    auto a = post(progressPort(), fetchForm());
    ASSERT_EQ(a.status, 200) << a.body;
    // Compared as parsed JSON, so the order of members does not matter but their types do: the
    // score is a string and Gems a number.
    EXPECT_EQ(a.json, json::parse(R"({"state":"success","type":2,"iosid":"","score":"0","LevelStarString":"",
                                     "LevelScoreString":"","Gems":5})"));
    // A first reply can be lost: until the device uploads, a fetch gets the
    // same grant back, even when the setting has changed since.
    store->changeSettings([](auto& s) { s["Gems"] = "9"; });
    auto again = post(progressPort(), fetchForm());
    // The grant of 5 was fixed by the activating fetch, so the setting of 9 does not reach this
    // device.
    EXPECT_EQ(again.json["Gems"], 5) << again.body;

    store->changeSettings([](auto& s) { s["iosid"] = "rate-9"; });
    auto up = post(progressPort(), uploadForm("dev-1", "500", table("1", 20), table("500", 20)));
    ASSERT_EQ(up.status, 200) << up.body;
    EXPECT_EQ(up.json, json::parse(R"({"state":"success","iosid":"rate-9"})"));

    // After an upload the device is known to be activated: the game adds
    // "Gems" wherever the word appears, so it is gone for good.
    auto back = post(progressPort(), fetchForm());
    // Searches the raw text and not just the members, since the word must not appear anywhere in
    // the reply.
    EXPECT_EQ(back.body.find("Gems"), std::string::npos) << back.body;
    EXPECT_EQ(back.json["score"], "500");
    EXPECT_EQ(back.json["LevelStarString"], table("1", 20));
    EXPECT_EQ(back.json["LevelScoreString"], table("500", 20));
    EXPECT_EQ(back.json["iosid"], "rate-9");

    // Settings are stored as text, yet the configuration reply has to give CongfigVersion and the
    // flags as numbers.
    store->changeSettings([](auto& s) {
        s["IAd_Show"] = "0";
        s["FlowAppInfo"] = "Play Pairgrove";
        s["FlowTuiIcon"] = "flow-1";
        s["FlowTuiAppleId"] = "com.maker.other";
        s["CongfigVersion"] = "3";
    });
    auto conf = post(configPort(), configForm());
    ASSERT_EQ(conf.status, 200) << conf.body;
    // Settings that were never stored appear with their defaults. updateVer is still 1 because
    // changeSettings was called directly; it is the admin command that raises it.
    EXPECT_EQ(conf.json, json::parse(R"({"state":"success","type":1,"CongfigVersion":3,"updateVer":1,
        "iosid":"rate-9","Submit_Cha":1,"InAdShow":0,"IAd_Show":0,"IAd_Unit":"","TuiRate":0,"TuiIcon":"",
        "TuiAppId":"","FlowAppInfo":"Play Pairgrove","FlowTuiIcon":"flow-1","FlowTuiAppleId":"com.maker.other"})"));

    auto st = post(statsPort(), statsForm());
    ASSERT_EQ(st.status, 200) << st.body;
    // The same press again has to raise the count of the existing row, not add a second one.
    post(statsPort(), statsForm());
    auto presses = store->presses();
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].presses, 2);
    EXPECT_EQ(presses[0].package, "com.promo.app");
    EXPECT_EQ(presses[0].kind, 2);
}

TEST_F(ExchangeTest, BadRequestsChangeNothingAndTheServerKeepsAnswering) {
    ASSERT_EQ(post(progressPort(), uploadForm("dev-1", "500", table("1", 20), table("500", 20))).status, 200);
    post(statsPort(), statsForm());
    // Taken after one upload and one press, so there are rows that a bad request could damage.
    const std::string before = store->dump();

    // Takes the form by value, so the caller's copy stays whole for the next case.
    auto without = [](Fields f, const std::string& name) {
        std::erase_if(f, [&](auto& p) { return p.first == name; });
        return f;
    };
    // Changes fields already in the form and adds none; a misspelt name would leave the request
    // valid.
    auto with = [](Fields f, const std::string& name, const std::string& value) {
        for (auto& p : f)
            if (p.first == name) p.second = value;
        return f;
    };
    // A valid upload that beats the stored 500, so a case that slipped through would show in the
    // dump. "1|1" already holds two entries, and 18 zeros bring each list to 20.
    Fields up = uploadForm("dev-1", "900", table("1|1", 19), table("900|900", 19));
    std::string manyFields = encode(up);
    // Adds 22 unknown fields to a form that is otherwise valid, so their number is what gets
    // refused.
    for (int i = 0; i < 22; ++i) manyFields += "&extra" + std::to_string(i) + "=1";
    std::string longTable = "1";
    // One entry before the loop and 1000 from it make 1001 levels.
    for (int i = 1; i < 1001; ++i) longTable += "|1";

    // Most cases spoil one field of a valid form. The escape case keeps the text up to the "%7" of
    // the first "%7C", and 2147483648 is one more than a signed 32-bit number can hold.
    struct Case {
        const char* what;
        int port;  // 0 progress, 1 configuration, 2 statistics
        std::string body;
        // The error_type expected in the reply: 1 for a bad request, 2 for a synctype the port
        // does not serve, 3 for a body that is too large. With 0 the checks on the JSON would be
        // skipped.
        int errorType;
    } cases[] = {
        // Truncated forms.
        {"fetch without Emails", 0, encode(without(fetchForm(), "Emails")), 1},
        {"upload without lScoreString", 0, encode(without(up, "lScoreString")), 1},
        {"upload without gems", 0, encode(without(up, "gems")), 1},
        {"upload cut inside an escape", 0, encode(up).substr(0, encode(up).find("%7C") + 2), 1},
        {"configuration without ver", 1, encode(without(configForm(), "ver")), 1},
        {"statistics without packinfo", 2, encode(without(statsForm(), "packinfo")), 1},
        {"empty body", 0, "", 1},
        // Oversized fields.
        {"long phone id", 0, encode(with(up, "phoneId", std::string(129, 'a'))), 1},
        {"long name", 0, encode(with(up, "PName", std::string(257, 'n'))), 1},
        {"long ratio", 0, encode(with(fetchForm(), "Ratio", std::string(33, '1'))), 1},
        {"long package", 2, encode(with(statsForm(), "packinfo", std::string(257, 'p'))), 1},
        {"too many levels", 0, encode(with(up, "lStarString", longTable)), 1},
        {"too many fields", 0, manyFields, 1},
        // Wrong types.
        {"appId not a number", 0, encode(with(up, "appId", "seventy")), 1},
        {"appId zero", 1, encode(with(configForm(), "appId", "0")), 1},
        {"negative score", 0, encode(with(up, "score", "-5")), 1},
        {"score with exponent", 0, encode(with(up, "score", "1e3")), 1},
        {"score past 32 bits", 0, encode(with(up, "score", "2147483648")), 1},
        {"empty gems", 0, encode(with(up, "gems", "")), 1},
        {"unknown phone type", 0, encode(with(up, "phoneType", "windows")), 1},
        {"ver not a number", 1, encode(with(configForm(), "ver", "latest")), 1},
        {"unknown promotion kind", 2, encode(with(statsForm(), "adType", "3")), 1},
        {"isvalid not a number", 2, encode(with(statsForm(), "isvalid", "yes")), 1},
        {"name not UTF-8", 0, encode(with(up, "PName", "\xC3\x28")), 1},
        {"name with a line break", 0, encode(with(up, "PName", "Ann\nEvil: 1")), 1},
        {"phone id with a slash", 0, encode(with(up, "phoneId", "../../dev")), 1},
        {"a field twice", 0, encode(up) + "&score=1", 1},
        // Malformed level strings.
        {"empty entry", 0, encode(with(up, "lStarString", "1||0|0|0|0")), 1},
        {"trailing bar", 0, encode(with(up, "lStarString", "1|0|0|0|0|")), 1},
        {"leading bar", 0, encode(with(up, "lScoreString", "|1|0|0|0|0")), 1},
        {"letter entry", 0, encode(with(up, "lScoreString", "1|a|0|0|0|0")), 1},
        {"negative entry", 0, encode(with(up, "lScoreString", "1|-1|0|0|0|0")), 1},
        {"entry past 32 bits", 0, encode(with(up, "lScoreString", "99999999999|0|0|0|0|0")), 1},
        {"spaces", 0, encode(with(up, "lStarString", "1 |0|0|0|0|0")), 1},
        {"empty list", 0, encode(with(up, "lStarString", "")), 1},
        // Unknown synctype.
        {"branddata on the progress port", 0, encode(with(up, "synctype", "branddata")), 2},
        {"updatedata on the configuration port", 1, encode(with(configForm(), "synctype", "updatedata")), 2},
        {"unknown synctype", 0, encode(with(fetchForm(), "synctype", "dropall")), 2},
        {"no synctype", 0, encode(without(fetchForm(), "synctype")), 1},
        {"synctype on the statistics port", 2, encode(statsForm()) + "&synctype=updatedata", 2},
        // Too large for the server.
        {"oversized body", 0, encode(with(up, "Emails", std::string(20000, 'e'))), 3},
    };
    for (auto& c : cases) {
        int port = c.port == 0 ? progressPort() : c.port == 1 ? configPort() : statsPort();
        auto a = post(port, c.body);
        // The fault lies with the request, so the status must be a 4xx; a 5xx would mean that bad
        // input reached something that failed.
        EXPECT_GE(a.status, 400) << c.what;
        EXPECT_LT(a.status, 500) << c.what;
        if (c.errorType > 0) {
            EXPECT_EQ(a.json.value("state", ""), "error") << c.what << ": " << a.body;
            // value() returns the given default for a missing member, so a reply without
            // error_type shows up as 0 and fails the comparison.
            EXPECT_EQ(a.json.value("error_type", 0), c.errorType) << c.what << ": " << a.body;
            EXPECT_FALSE(a.json.value("message", "").empty()) << c.what;
        }
        // Compared after each case, so a stored change is reported with the case that caused it.
        EXPECT_EQ(store->dump(), before) << c.what;
    }
    EXPECT_FALSE(logged.empty()) << "refusals are logged";

    // Broken connections: a body shorter than announced, then garbage.
    auto raw = [&](const std::string& bytes) {
        // A plain socket, because an HTTP client library would not send requests as malformed as
        // these.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(progressPort()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // An ASSERT inside a lambda leaves only the lambda: the failure is recorded, but the test
        // itself goes on.
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        ::shutdown(fd, SHUT_WR);
        char buf[512];
        // Reads until the server closes the connection or it breaks, so the dump below is not
        // taken while the request is still being handled. The sending side is shut down first,
        // which tells the server that no more bytes will come.
        while (::recv(fd, buf, sizeof buf, 0) > 0) {
        }
        ::close(fd);
    };
    std::string body = encode(up);
    // Announces 100 bytes more than it sends. The form itself is complete and valid, so storing it
    // would mean that the length was ignored.
    raw("POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
        std::to_string(body.size() + 100) + "\r\n\r\n" + body);
    raw("\x16\x03\x01 not http at all\r\n\r\n");
    // Twenty nines do not fit in 64 bits, so the length cannot be read as a number without
    // overflowing.
    raw("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999\r\n\r\n");
    EXPECT_EQ(store->dump(), before);

    // Still answering, and a good upload still lands.
    auto good = post(progressPort(), up);
    EXPECT_EQ(good.status, 200) << good.body;
    // 900 replaces the 500 uploaded at the start.
    EXPECT_EQ(store->devices("dev-1")[0].score, 900);
    EXPECT_EQ(post(configPort(), configForm()).status, 200);
}

TEST_F(ExchangeTest, OnlyPostsAreServedOnTheSyncPorts) {
    httplib::Client c("127.0.0.1", progressPort());
    // The path is not /healthz, the one target these ports answer for GET.
    auto r = c.Get("/?synctype=updatedata&appId=75");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 405);
    EXPECT_EQ(nlohmann::json::parse(r->body)["state"], "error");
    // Query fields are not form fields.
    auto q = c.Post("/?synctype=updatedata&appId=75&phoneType=android&phoneId=q", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(q);
    // The body is empty, so the exchange finds no fields, although the query holds a complete
    // fetch.
    EXPECT_EQ(q->status, 400);
    // A refused fetch must not create the device's row either.
    EXPECT_TRUE(store->devices("q").empty());
}

TEST_F(ExchangeTest, TheContentPortServesOnlyItsFolder) {
    // The content folder lies next to the database in the backend's folder, so one step up from it
    // leads to files that must not be served.
    fs::path content = backend.dir.path() / "content";
    fs::create_directories(content / "GameConfig/Hollowmere");
    fs::create_directories(content / "images/icon");
    std::ofstream(content / "GameConfig/Hollowmere/levels.txt") << R"({"NORMAL":[{"id":1}]})";
    std::ofstream(content / "images/icon/flow-1.png") << "\x89PNG fake";
    std::ofstream(backend.dir.path() / "secret.txt") << "outside";
    // The link has an allowed name inside the folder but points outside it, so checking the
    // requested path alone would not stop it.
    fs::create_symlink(backend.dir.path() / "secret.txt", content / "images/icon/link.png");

    httplib::Client c("127.0.0.1", contentPort());
    auto levels = c.Get("/GameConfig/Hollowmere/levels.txt");
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->status, 200);
    EXPECT_EQ(levels->body, R"({"NORMAL":[{"id":1}]})");
    auto icon = c.Get("/images/icon/flow-1.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");

    // From the content folder "/../server.db" leads to the real database, and so does the encoded
    // path: images, then two steps up. The others are a missing file, the link, a folder, a hidden
    // name, the root and a doubled slash.
    for (const char* path : {"/images/icon/missing.png", "/../server.db", "/images/%2e%2e/%2e%2e/server.db",
                             "/images/icon/link.png", "/images", "/.hidden", "/", "/images//icon/flow-1.png"}) {
        auto r = c.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
        // Looks for the text of secret.txt, in case a 404 carried the file's contents after all.
        EXPECT_EQ(r->body.find("outside"), std::string::npos) << path;
    }
}

}  // namespace
