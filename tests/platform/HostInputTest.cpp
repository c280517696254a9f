#include <nlohmann/json.hpp>

#include "engine/base/Utf8.h"
#include "support/GameDataFixture.h"

// What the native host hands the game is outside input: it is checked where
// it enters, and nothing it stores can break a later run.
namespace {

using duolink::AndroidInterface;

class HostInputTest : public GameDataFixture {
protected:
    void deliver(const std::string& name, const std::string& text) {
        engine::NativeHost::deliver(name, text);
    }
};

TEST_F(HostInputTest, InvalidUtf8IsStoredValidAndTheSnapshotNeverThrows) {
    boot();
    gd().RegisterAutomationState();
    deliver("BackUserNameData", "ann\xff\xfe@example.org");
    EXPECT_EQ(gd().UserEmails, "ann\xEF\xBF\xBD\xEF\xBF\xBD@example.org");
    EXPECT_TRUE(engine::isValidUtf8(prefs().getString("UserEmails")));

    // A value an older build stored as raw bytes.
    prefs().setString("PhoneName", "bad\xc3(");
    nlohmann::json state = nlohmann::json::object();
    engine::Automation::fillState(state);
    std::string dumped;
    ASSERT_NO_THROW(dumped = state.dump());
    EXPECT_EQ(state["prefs"]["PhoneName"], "bad\xEF\xBF\xBD(");
}

}  // namespace

namespace {

TEST_F(HostInputTest, OnlyAWebAddressWithAHostBecomesTheSyncServer) {
    boot();
    const std::string configured = gd().ServerHost;
    for (const char* refused : {"file:///tmp/reply.json#http://", "http://", "http:///path", "junk http://x",
                                "http://sync.example.org:18080/", "http://user@sync.example.org/",
                                "http://sync.example.org/?http://", "ftp://sync.example.org/"}) {
        deliver("BackUmengData", refused);
        EXPECT_EQ(gd().ServerHost, configured) << refused;
        EXPECT_FALSE(prefs().has("ServerHost")) << refused;
    }
    for (const char* taken : {"http://moved.example.org/", "https://secure.example.org/"}) {
        deliver("BackUmengData", taken);
        EXPECT_EQ(gd().ServerHost, taken);
        EXPECT_EQ(prefs().getString("ServerHost"), taken);
    }
    // A base an older build stored unchecked is not used at the next start.
    prefs().setString("ServerHost", "file:///tmp/reply.json#http://");
    restart();
    EXPECT_EQ(gd().ServerHost, configured);
}

}  // namespace

namespace {

TEST_F(HostInputTest, ValuesBeyondWhatTheirFieldNeedsAreRefused) {
    boot();
    loadLevels(20);
    const std::string huge(16 << 20, 'a');
    deliver("BackUserNameData", huge + "@example.org");
    deliver("BackUmengData", "http://" + huge + ".example.org/");
    EXPECT_EQ(gd().UserEmails, "");
    EXPECT_FALSE(prefs().has("UserEmails"));
    EXPECT_FALSE(prefs().has("ServerHost"));

    // Three million bad entries: refused with one line, not one per entry.
    std::string table = "1";
    for (int i = 0; i < 3000000; ++i) table += "|x";
    logLines.clear();
    deliver("LoadScoreDataCallBack", table);
    EXPECT_FALSE(prefs().has("levelScoreString"));
    EXPECT_LE(logLines.size(), 2u);

    // A table of a sound length with some bad entries is read, with one line.
    std::string mixed = "5|x|7|y|0|0|z";
    logLines.clear();
    deliver("LoadScoreDataCallBack", mixed);
    // Merged into the list, which is what is saved: bad entries read as 0.
    std::string merged = "5|0|7";
    for (int k = 4; k <= 20; ++k) merged += "|0";
    EXPECT_EQ(prefs().getString("levelScoreString"), merged);
    EXPECT_EQ(gd().getScoreOflevel(3), 7);
    EXPECT_EQ(logLines.size(), 1u);
}

}  // namespace
