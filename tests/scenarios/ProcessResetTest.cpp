#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "board/BoardAutomation.h"
#include "data/Util.h"
#include "engine/base/Automation.h"
#include "engine/io/PlatformInfo.h"
#include "pages/PageAutomation.h"
#include "screens/ClassicAutomation.h"
#include "screens/DesktopKeys.h"
#include "support/ClassicFixture.h"

namespace {

using nlohmann::json;

// What survives duolink::resetProcessState shows as a difference between
// two plays of the same seeded round, one before and one after the reset.
class ProcessResetTest : public ClassicFixture {
protected:
    // Fresh data folder, fixed day clock and the executable's state keys,
    // so the two plays differ only by what the process kept.
    void fresh() {
        stop();
        testsupport::resetProcessState(2024);
        for (auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
        engine::Paths::setDataDir(dir.path());
        duolink::Util::SetClock([] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 4;
            t.tm_mday = 9;
            t.tm_hour = 10;
            return t;
        });
        duolink::GameData::RegisterAutomationState();
        duolink::registerBoardAutomation();
        duolink::registerPageAutomation();
        duolink::registerClassicAutomation();
        duolink::registerDesktopKeysAutomation();
        start();
    }
    // The menu, the map, level 1 and ten pairs of it, then the whole
    // snapshot, every display object's name and the picture.
    json playedRound() {
        fresh();
        openMap();
        playLevel(1);
        play();
        EXPECT_EQ(clearPairs(10), 10);
        run(0.5);
        json s;
        engine::Automation::fillState(s);
        s["objects"] = json::array();
        for (auto& root : scene->roots()) names(*root, s["objects"]);
        const engine::Image img = view->frame(*scene);
        s["picture"] = std::hash<std::string>{}(std::string(img.rgba.begin(), img.rgba.end()));
        return masked(s);
    }
    static void names(const engine::Node& n, json& out) {
        std::string line = n.name();
        for (auto* d : n.getComponents<DisplayObject>()) {
            line.append(1, ' ').append(d->name()).append(1, '#');
            line.append(std::to_string(d->objectId()));
        }
        out.push_back(line);
        for (auto& c : n.children()) names(*c, out);
    }
    // Each install draws its own device id.
    static json masked(json j) {
        if (j.is_string() && engine::PlatformInfo::isDeviceId(j.get<std::string>())) return "<device id>";
        if (j.is_structured())
            for (auto& v : j) v = masked(v);
        return j;
    }
};

TEST_F(ProcessResetTest, TheSameSeededRoundAfterAResetLeavesTheSameSnapshot) {
    const json first = playedRound();
    ASSERT_TRUE(first["board"].is_object()) << first.dump();
    const json second = playedRound();
    EXPECT_EQ(first.dump(1), second.dump(1));
}

}  // namespace
