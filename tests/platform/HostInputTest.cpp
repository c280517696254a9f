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
